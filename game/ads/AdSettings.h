#pragma once

#include <string>
#include <vector>

namespace game {

class AdController;
class AdManager;

// The start-up object's ad settings: network identifiers on the controller, rotation lists
// and the interstitial delay on the manager. The identifiers default to test values.
struct AdSettings {
    std::string AdmobInterstialID = "test-admob-interstitial";
    std::string AdmobRewardedID = "test-admob-rewarded";
    std::string IronSourceID = "test-ironsource-app-key";
    std::string FacebookInterstitialID = "test-facebook-interstitial";
    std::string FacebookRewardedID = "test-facebook-rewarded";
    std::string LumaID = "1234567";
    std::vector<int> RotationAdsList{1, 2, 3};       // rotation codes: 1 AdMob, 2 ironSource,
    std::vector<int> RotationVideoAdsList{1, 2, 3};  // 3 the Luma network, 4 Facebook
    int AdDelay = 30;                                // seconds, 0 to 2147483647
};

struct AdSettingsResult {
    AdSettings settings;
    std::string error;  // "FILE: FIELD: reason", empty when the file was read
    bool ok() const { return error.empty(); }
};

// Reads a JSON object whose keys are AdSettings' field names; keys left out keep their
// defaults. Unknown or repeated keys, wrong types, empty identifiers, rotation codes other than
// 1 to 4 and an AdDelay outside 0 to 2147483647 seconds are errors.
AdSettingsResult LoadAdSettings(const std::string& path);

// Writes the settings into the start-up object's components; call while building the scene.
void ApplyAdSettings(const AdSettings& settings, AdManager& manager, AdController& controller);

}  // namespace game
