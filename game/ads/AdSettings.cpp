/*
 * Reads the ad settings from a JSON file and copies them onto the manager and the controller.
 * LoadAdSettings parses the text and passes each key to ReadField, which picks the reader for that
 * setting. A reader returns an empty string on success or the reason for refusing the value, and
 * the first reason ends the load with the path and key put in front. Settings missing from the
 * file keep the values of a fresh AdSettings. Applying is a separate step without checks, so the
 * error has to be looked at first.
 */
#include "game/ads/AdSettings.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "game/ads/AdController.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdNetworkTable.h"
#include "game/json/JsonText.h"

namespace game {

namespace {

using Json = nlohmann::json;

// Reads one field; returns the reason it is wrong, or empty.
std::string ReadId(const Json& value, std::string& out) {
    // Tested before the get below, which throws on a value of another type.
    if (!value.is_string()) return "must be a string";
    out = value.get<std::string>();
    if (out.empty()) return "must not be empty";
    return {};
}

// A whole number within [min, max]. JSON holds numbers of any size; a non-negative one arrives
// unsigned and must be compared as such, or 2^64 - 1 would read as -1.
bool WholeInRange(const Json& value, std::int64_t min, std::int64_t max, std::int64_t& out) {
    // This test has to come first, because is_number_integer is also true for unsigned numbers.
    if (value.is_number_unsigned()) {
        const std::uint64_t number = value.get<std::uint64_t>();
        // Compared before the conversion to a signed type; max must not be negative, or the cast
        // would turn it into a huge limit.
        if (number > static_cast<std::uint64_t>(max)) return false;
        out = static_cast<std::int64_t>(number);
    } else if (value.is_number_integer()) {
        out = value.get<std::int64_t>();
    } else {
        // Numbers with a fraction part end here, even whole ones: 30.0 is stored as floating point
        // and is refused.
        return false;
    }
    return out >= min && out <= max;
}

std::string ReadList(const Json& value, std::vector<int>& out) {
    if (!value.is_array())
        return "must be a list of rotation codes (1 AdMob, 2 ironSource, 3 Luma, 4 Facebook)";
    // The file's list replaces the default one instead of extending it. An empty list is accepted,
    // and repeated codes are kept as separate slots.
    out.clear();
    for (std::size_t i = 0; i < value.size(); ++i) {
        std::int64_t code = 0;
        // The range check runs before the cast to int. Otherwise 4294967297 would wrap to 1 and
        // pass as AdMob's code.
        if (!WholeInRange(value[i], std::numeric_limits<int>::min(),
                          std::numeric_limits<int>::max(), code) ||
            !AdNetworkOfCode(static_cast<int>(code))) {
            // Entries count from 0, so [1, 7] reports entry 1.
            return "entry " + std::to_string(i) + " must be a rotation code from 1 to 4, got " +
                   value[i].dump();
        }
        out.push_back(static_cast<int>(code));
    }
    return {};
}

std::string ReadDelay(const Json& value, int& out) {
    constexpr int kMax = std::numeric_limits<int>::max();
    std::int64_t seconds = 0;
    if (!WholeInRange(value, 0, kMax, seconds)) {
        return "must be a whole number of seconds from 0 to " + std::to_string(kMax) + ", got " +
               value.dump();
    }
    out = static_cast<int>(seconds);
    return {};
}

// Keys must match exactly, including case and the spelling AdmobInterstialID. An unknown key is an
// error, so a mistyped name is reported instead of leaving the default in force unnoticed.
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
    std::string text;
    if (const std::string problem = json::ReadFile(path, text); !problem.empty()) {
        result.error = path + ": " + problem;
        return result;
    }
    Json document;
    json::ParseError error;
    // The pointer starts with a slash, which substr(1) drops: "/AdDelay" becomes "AdDelay: ". The
    // empty case is handled apart because substr(1) throws on an empty string.
    if (!json::Parse(text, document, error)) {
        // The settings are one flat object: a faulty key is a setting's name.
        const std::string where = error.pointer.empty() ? "" : error.pointer.substr(1) + ": ";
        result.error = path + ": " + where + error.reason;
        return result;
    }
    // items() would also walk an array, with the indexes as keys, and [1] would then be reported
    // as an unknown setting named 0.
    if (!document.is_object()) {
        result.error = path + ": must hold one JSON object of settings";
        return result;
    }
    // The JSON object keeps its keys sorted, so of two bad settings the one whose name sorts first
    // is reported, whatever their order in the file.
    for (const auto& [key, value] : document.items()) {
        const std::string reason = ReadField(key, value, result.settings);
        if (!reason.empty()) {
            // Settings read before the bad one stay in the result, so it is only partly filled
            // when error is set.
            result.error = path + ": " + key + ": " + reason;
            return result;
        }
    }
    return result;
}

// Copies values and nothing more: no ad is requested and no network flag is changed here.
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
