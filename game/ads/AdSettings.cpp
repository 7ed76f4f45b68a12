/*
 * Loads ad settings from a JSON file and copies them onto the ad components. LoadAdSettings starts
 * from the defaults and hands each key to ReadField, whose readers return a reason on failure or
 * an empty string on success. The first failure ends the load, with path and key put before the
 * reason. ApplyAdSettings is a separate step, so a caller can check ok() first.
 */
#include "game/ads/AdSettings.h"

#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "game/ads/AdController.h"
#include "game/ads/AdManager.h"

namespace game {

namespace {

using Json = nlohmann::json;

// Reads one field; returns the reason it is wrong, or empty.
std::string ReadId(const Json& value, std::string& out) {
    if (!value.is_string()) return "must be a string";
    out = value.get<std::string>();
    if (out.empty()) return "must not be empty";
    return {};
}

std::string ReadList(const Json& value, std::vector<int>& out) {
    if (!value.is_array())
        return "must be a list of rotation codes (1 AdMob, 2 ironSource, 3 Luma, 4 Facebook)";
    // Drops the default codes; otherwise a file's [4] would give 1, 2, 3, 4. An empty array is
    // accepted and leaves that rotation without slots.
    out.clear();
    for (std::size_t i = 0; i < value.size(); ++i) {
        const Json& code = value[i];
        // The type test must come first, as get throws on a string. Comparing as long long rejects
        // 4294967297, which a plain cast to int could turn into 1. Unknown codes such as 9 pass
        // here, and AdManager skips them.
        if (!code.is_number_integer() || code.get<long long>() < std::numeric_limits<int>::min() ||
            code.get<long long>() > std::numeric_limits<int>::max())
            return "entry " + std::to_string(i) + " must be a whole number";
        out.push_back(code.get<int>());
    }
    return {};
}

std::string ReadDelay(const Json& value, int& out) {
    if (!value.is_number_integer()) return "must be a whole number of seconds";
    const long long seconds = value.get<long long>();
    // Zero is allowed and means no wait between interstitials.
    if (seconds < 0 || seconds > std::numeric_limits<int>::max()) return "must be 0 or more";
    out = static_cast<int>(seconds);
    return {};
}

// Keys must match letter for letter, case included. A new setting needs a line here and a place in
// the message below.
std::string ReadField(const std::string& key, const Json& value, AdSettings& s) {
    if (key == "AdmobInterstialID") return ReadId(value, s.AdmobInterstialID);
    if (key == "AdmobRewardedID") return ReadId(value, s.AdmobRewardedID);
    if (key == "IronSourceID") return ReadId(value, s.IronSourceID);
    if (key == "FacebookInterstitialID") return ReadId(value, s.FacebookInterstitialID);
    if (key == "FacebookRewardedID") return ReadId(value, s.FacebookRewardedID);
    if (key == "LumaID") return ReadId(value, s.LumaID);
    if (key == "RotationAdsList") return ReadList(value, s.RotationAdsList);
    if (key == "RotationVideoAdsList") return ReadList(value, s.RotationVideoAdsList);
    if (key == "AdDelay") return ReadDelay(value, s.AdDelay);
    return "unknown setting (known: AdmobInterstialID, AdmobRewardedID, IronSourceID, "
           "FacebookInterstitialID, FacebookRewardedID, LumaID, RotationAdsList, "
           "RotationVideoAdsList, AdDelay)";
}

}  // namespace

AdSettingsResult LoadAdSettings(const std::string& path) {
    AdSettingsResult result;
    std::ifstream file(path);
    if (!file) {
        result.error = path + ": cannot be opened";
        return result;
    }
    Json document;
    try {
        document = Json::parse(file);
    } catch (const Json::parse_error& e) {
        // The library's text starts with its own tag in brackets; the rest says where and why.
        const std::string what = e.what();
        // Turns "[json.exception.parse_error.101] parse error at..." into "parse error at..."; the
        // 2 skips the bracket and the space.
        const std::size_t tagEnd = what.find("] ");
        result.error = path + ": not valid JSON: " +
                       (tagEnd == std::string::npos ? what : what.substr(tagEnd + 2));
        return result;
    }
    // Valid JSON such as [] or 5 is refused here, while {} passes and keeps every default.
    if (!document.is_object()) {
        result.error = path + ": must hold one JSON object of settings";
        return result;
    }
    // The library keeps keys sorted by default, so with two bad fields the alphabetically first is
    // reported, whatever their order in the file.
    for (const auto& [key, value] : document.items()) {
        const std::string reason = ReadField(key, value, result.settings);
        if (!reason.empty()) {
            // Fields read before the failure stay in result.settings, so the settings are complete
            // only when ok() is true.
            result.error = path + ": " + key + ": " + reason;
            return result;
        }
    }
    return result;
}

// Only copies values. The enabled flags and counts follow from the lists when SetInitialAdIndex
// next runs.
void ApplyAdSettings(const AdSettings& settings, AdManager& manager, AdController& controller) {
    controller.AdmobInterstialID = settings.AdmobInterstialID;
    controller.AdmobRewardedID = settings.AdmobRewardedID;
    controller.IronSourceID = settings.IronSourceID;
    controller.FacebookInterstitialID = settings.FacebookInterstitialID;
    controller.FacebookRewardedID = settings.FacebookRewardedID;
    controller.LumaID = settings.LumaID;
    manager.RotationAdsList = settings.RotationAdsList;
    manager.RotationVideoAdsList = settings.RotationVideoAdsList;
    manager.AdDelay = settings.AdDelay;
}

}  // namespace game
