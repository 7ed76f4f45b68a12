#include "game/menus/templates/MenuSample.h"

#include <climits>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/prefs/Prefs.h"
#include "game/ads/AdController.h"
#include "game/flow/Keys.h"
#include "game/menus/templates/LevelSelectionSample.h"

namespace game {

namespace {

// Adds the reward to the stored template coins and returns the new count; a count that would
// pass the largest int stays there.
int PayRewardCoins(engine::Prefs& prefs) {
    const int stored = prefs.GetInt(keys::MyAdCoins, keys::MyAdCoinsDefault);
    const int coins =
        stored > INT_MAX - MenuSample::RewardCoins ? INT_MAX : stored + MenuSample::RewardCoins;
    prefs.SetInt(keys::MyAdCoins, coins);
    return coins;
}

AdController* Controller() {
    return AdController::Instance.get();
}

}  // namespace

engine::Ref<MenuSample> MenuSample::Instance;

void MenuSample::Awake() {
    Instance = this;
}

void MenuSample::Start() {
    engine().log().Error("------ MenuSample Start");
    Open();
}

void MenuSample::Open() {
    engine().log().Error("------ MenuSample Open");
    Report(PageType::Menu);
    Show();
}

void MenuSample::PlayClick() {
    Close();
    Published(LevelSelectionSample::Instance).Open();
}

void MenuSample::GetReward() {
    if (!AdManager::Instance) return;
    if (!rewardCallback_) rewardCallback_ = MakeRewardCallback();
    AdManager::Instance->ShowRewardVideoWithCallback(rewardCallback_);
}

// The ad manager outlives this page, so a video may end after the menu scene is gone: the
// coins are paid all the same, and the text is set only while the page lives.
RewardVideoCallback MenuSample::MakeRewardCallback() {
    return [e = &engine(), page = engine::Ref<MenuSample>(this)](bool rewarded) {
        if (!rewarded) return;
        const int coins = PayRewardCoins(e->prefs());
        if (page && page->CoinsTxt) page->CoinsTxt->text = "Coins:" + std::to_string(coins);
        e->log().Info("------ Menu Watched video successfully");
    };
}

void MenuSample::RequestAdmobInterstitial() {
    engine().log().Info("RequestAdmobInterstitial");
    if (AdController* c = Controller()) c->RequestAdmobInterstitial();
}

void MenuSample::ShowAdmobInterstitial() {
    engine().log().Info("ShowAdmobInterstitial");
    if (AdController* c = Controller()) c->ShowAdmobInterstitial();
}

void MenuSample::RequestAdmobRewarded() {
    engine().log().Info("RequestAdmobRewarded");
    if (AdController* c = Controller()) c->RequestAdmobRewardedAd();
}

void MenuSample::ShowAdmobRewarded() {
    engine().log().Info("ShowAdmobRewarded");
    if (AdController* c = Controller()) c->ShowAdmobRewardedAd();
}

void MenuSample::ShowLumaInterstitialAd() {
    if (AdController* c = Controller()) c->ShowLumaInterstitialAd();
}

void MenuSample::ShowLumaRewardedAd() {
    if (AdController* c = Controller()) c->ShowLumaRewardedVideo();
}

void MenuSample::ValidateIronsource() {
    if (AdController* c = Controller()) c->ValidateIronSource();
}

void MenuSample::RequestIronsourceInterstitial() {
    if (AdController* c = Controller()) c->RequestIronSourceInterstitialAd();
}

void MenuSample::ShowIronsourceInterstitial() {
    if (AdController* c = Controller()) c->ShowIronSourceInterstitialAd();
}

void MenuSample::ShowIronsourceRewarded() {
    if (AdController* c = Controller()) c->ShowIronSourceRewardedVideo();
}

// Only announces the crash: nothing is thrown, and the run goes on.
void MenuSample::ThrowUncaughtException() {
    engine().log().Info("Causing a platform crash.");
}

// Kept so that the menu has its full row of test buttons; there is nothing to log.
void MenuSample::LogCaughtException() {}

}  // namespace game
