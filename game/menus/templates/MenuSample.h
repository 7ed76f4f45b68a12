#pragma once

#include "engine/Ref.h"
#include "engine/Ui.h"
#include "game/ads/AdManager.h"
#include "game/menus/templates/TemplatePage.h"

namespace game {

// The template menu in "MenuSample": leads to the level selection, pays template coins for a
// rewarded video and carries one test button per network operation of the ad controller.
class MenuSample : public TemplatePage {
public:
    static engine::Ref<MenuSample> Instance;

    // Template coins paid for a watched rewarded video, into "MyAdCoins".
    static constexpr int RewardCoins = 1000;

    engine::Ref<engine::Text> CoinsTxt;  // the template coin count, set after a paid video

    void Awake() override;
    void Start() override;

    // Reports the menu, then shows it.
    void Open();
    void PlayClick();
    // Asks the ad manager for a rewarded video; a watched one pays RewardCoins.
    void GetReward();

    // Test buttons: each calls one ad controller operation directly, bypassing the rotation.
    void RequestAdmobInterstitial();
    void ShowAdmobInterstitial();
    void RequestAdmobRewarded();
    void ShowAdmobRewarded();
    void ShowLumaInterstitialAd();
    void ShowLumaRewardedAd();
    void ValidateIronsource();
    void RequestIronsourceInterstitial();
    void ShowIronsourceInterstitial();
    void ShowIronsourceRewarded();
    void ThrowUncaughtException();
    void LogCaughtException();

private:
    RewardVideoCallback MakeRewardCallback();

    RewardVideoCallback rewardCallback_;  // created on first use, reused by later presses
};

}  // namespace game
