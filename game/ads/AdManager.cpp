#include "game/ads/AdManager.h"

#include <cassert>
#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/Engine.h"
#include "engine/prefs/Prefs.h"
#include "game/ads/AdController.h"
#include "game/flow/Keys.h"
#include "game/flow/Scenes.h"

namespace game {

namespace {

// Interstitial attempts are compared in float seconds; this absorbs the rounding, far below
// one frame, so that an attempt exactly AdDelay after the previous one passes.
constexpr double kGateTolerance = 1e-3;

bool Inside(const std::vector<int>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size());
}

// The code of a slot that must exist; a slot outside its list is a failure of the request.
int CodeAt(const std::vector<int>& list, int index) {
    // The test comes before the cast below, since -1 cast to size_t would become a huge subscript.
    // RequestAd and RequestRewardVideo catch the exception and log it.
    if (!Inside(list, index))
        throw std::out_of_range("rotation index " + std::to_string(index) +
                                " is outside a list of " + std::to_string(list.size()));
    return list[static_cast<std::size_t>(index)];
}

// The code of a slot for a show; a slot outside its list (the list was changed under a
// running rotation) enables nothing, like an unknown code, and the rotation moves on.
int CodeOrNone(const std::vector<int>& list, int index) {
    return Inside(list, index) ? list[static_cast<std::size_t>(index)] : 0;
}

}  // namespace

engine::Ref<AdManager> AdManager::Instance;

void AdManager::Awake() {
    Instance = this;
    SetDefaultValues();
    if (LoadingPage) LoadingPage->SetActive(true);
}

void AdManager::OnEnable() {
    // The lambda holds a bare this, so the returned subscription is kept for OnDisable, which ends
    // the calls into this object.
    sceneLoadedSubscription_ = engine().SubscribeSceneLoaded(
        [this](const engine::Scene& scene, engine::LoadSceneMode mode) {
            OnSceneLoaded(scene, mode);
        });
}

void AdManager::OnDisable() {
    engine().UnsubscribeSceneLoaded(sceneLoadedSubscription_);
}

void AdManager::Start() {
    // Counted before the set-up below, because RequestAd writes SessionCount to the log.
    SessionCount = keys::CountLaunch(engine().prefs());
    SetInitialAdIndex(false);
    Invoke(&AdManager::LoadFirstScene, 3.0f);
}

void AdManager::LoadFirstScene() {
    engine().log().Error("------- LoadFirst scene");
    engine().LoadScene(scenes::MenuBuildIndex);
}

void AdManager::OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode /*mode*/) {
    // Scenes other than the menu leave the loading page as it is, and an unset page is tolerated.
    if (scene.buildIndex == scenes::MenuBuildIndex && LoadingPage) LoadingPage->SetActive(false);
}

// Looked up on each use and possibly null. RequestInterstitialFor and RequestRewardedFor
// dereference it untested, relying on their callers' check.
AdController* AdManager::controller() const {
    return AdController::Instance.get();
}

void AdManager::SetDefaultValues() {
    AdController* c = controller();
    assert(c && "AdController must publish itself before AdManager sets up the rotation");
    if (c) {
        for (adnet::AdKind kind : adnet::kAllKinds) {
            for (const AdNetworkRow& network : AdNetworks()) c->*network.of(kind).enabled = false;
            c->*AdKindFieldsOf(kind).requestable = 0;
        }
    }
    AdIndexAtRAdsList = -1;
    AdIndexAtVideoRAdsList = -1;
    // The first interstitial request after start passes the delay test at once.
    LastAdShownTime = -static_cast<float>(AdDelay);
}

void AdManager::SetInitialAdIndex(bool IsGotRemoteData) {
    engine().log().Info("------- SetInitialAdIndex");
    SetDefaultValues();
    if (AdController* c = controller()) {
        EnableNetworks(*c, adnet::AdKind::Interstitial, RotationAdsList);
        EnableNetworks(*c, adnet::AdKind::Rewarded, RotationVideoAdsList);
    }
    if (IsGotRemoteData) engine().log().Error("----- Set Initial AdIndex Got xml data");
    setNextInterstitialAdIndex();
    setNextVideoAdIndex();
    RequestAd();
    RequestRewardVideo();
}

// A network listed twice counts once; one that loads this kind by itself counts nothing.
void AdManager::EnableNetworks(AdController& c, adnet::AdKind kind, const std::vector<int>& list) {
    for (int code : list) {
        const AdNetworkRow* network = AdNetworkOfCode(code);
        if (!network) continue;
        const AdKindRow& row = network->of(kind);
        bool& enabled = c.*row.enabled;
        if (row.requestable() && !enabled) ++(c.*AdKindFieldsOf(kind).requestable);
        enabled = true;
    }
}

void AdManager::setNextInterstitialAdIndex() {
    ++AdIndexAtRAdsList;
    // With three slots the index runs 0, 1, 2, 0. Using >= also brings it back when the list has
    // been shortened. An empty list gives index 0 as well, which is why callers test for emptiness
    // and not only for -1.
    if (AdIndexAtRAdsList >= static_cast<int>(RotationAdsList.size())) AdIndexAtRAdsList = 0;
}

void AdManager::setNextVideoAdIndex() {
    ++AdIndexAtVideoRAdsList;
    if (AdIndexAtVideoRAdsList >= static_cast<int>(RotationVideoAdsList.size()))
        AdIndexAtVideoRAdsList = 0;
}

void AdManager::RequestAd() {
    engine().log().Info("--- Request AdWith Delay SessionCount=" + std::to_string(SessionCount));
    AdController* c = controller();
    if (!c) return;
    c->RequestInterstitialLoopCheckCount = 0;
    if (RotationAdsList.empty()) return;
    try {
        RequestFor(adnet::AdKind::Interstitial, CodeAt(RotationAdsList, AdIndexAtRAdsList));
    } catch (const std::exception& e) {
        engine().log().Info(std::string("Request Ad With Delay exception=") + e.what());
    }
}

// A network that loads by itself has a stand-by preloaded instead, so that its slot's show has
// a fall-back ready.
void AdManager::RequestFor(adnet::AdKind kind, int code) {
    const AdNetworkRow* network = AdNetworkOfCode(code);
    if (!network) return;
    AdController& c = *controller();
    const AdKindRow& row = network->of(kind);
    if (row.requestable()) {
        c.Request(kind, network->type);
        return;
    }
    for (AdType standBy : row.standBys) {
        if (c.IsEnabled(kind, standBy)) {
            c.Request(kind, standBy);
            return;
        }
    }
}

void AdManager::RequestRewardVideo() {
    engine().log().Info("Reward ad request 111");
    AdController* c = controller();
    if (!c) return;
    c->RequestRewardedLoopCheckCount = 0;
    if (RotationVideoAdsList.empty()) return;
    try {
        RequestFor(adnet::AdKind::Rewarded, CodeAt(RotationVideoAdsList, AdIndexAtVideoRAdsList));
    } catch (const std::exception& e) {
        engine().log().Info(std::string("Request Ad With Delay exception=") + e.what());
    }
}

bool AdManager::AdOnScreen(std::string_view operation) {
    AdController* c = controller();
    if (!c || c->networks().adsOnScreen() == 0) return false;
    engine().log().Info("------- An ad is on screen, " + std::string(operation) +
                        " request not taken");
    return true;
}

void AdManager::ShowAd() {
    if (AdOnScreen("ShowAd")) return;
    const double now = time().time;
    if (AdIndexAtRAdsList < 0 || RotationAdsList.empty() ||
        now + kGateTolerance < static_cast<double>(LastAdShownTime) + AdDelay) {
        engine().log().Error("------- Wait for addelay or Ads Not Activated");
        return;
    }
    AdController* c = controller();
    engine::Log& log = engine().log();
    if (const AdNetworkRow* network =
            AdNetworkOfCode(CodeOrNone(RotationAdsList, AdIndexAtRAdsList))) {
        log.Info(network->interstitial.managerShowLine);
        if (c) c->Show(adnet::AdKind::Interstitial, network->type);
    } else {
        log.Error("----------- Ads Not Activated");
    }
    // An attempt counts against the delay and moves the rotation on, shown or not.
    LastAdShownTime = static_cast<float>(now);
    setNextInterstitialAdIndex();
}

void AdManager::ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback) {
    // Taking it would hand the video on screen's result to this newer callback.
    if (AdOnScreen("ShowRewardVideoWithCallback")) return;
    engine::Log& log = engine().log();
    log.Info("------------ ShowRewardVideoWithCallback Ad ----------- AdIndexAtVideoRAdsList=" +
             std::to_string(AdIndexAtVideoRAdsList));
    RewardSuccessEvent = std::move(SuccessCallback);
    ++rewardRequestToken_;
    if (AdIndexAtVideoRAdsList < 0 || RotationVideoAdsList.empty()) return;
    AdController* c = controller();
    if (const AdNetworkRow* network =
            AdNetworkOfCode(CodeOrNone(RotationVideoAdsList, AdIndexAtVideoRAdsList))) {
        log.Info(network->rewarded.managerShowLine);
        if (c) c->Show(adnet::AdKind::Rewarded, network->type);
    }
    setNextVideoAdIndex();
}

void AdManager::VideoWatchedSuccessfully(bool isRewarded, int requestToken) {
    if (requestToken != rewardRequestToken_) {
        engine().log().Info("------- Dropped the result of an earlier rewarded show");
        return;
    }
    VideoWatchedSuccessfully(isRewarded);
}

// Passes on both outcomes, false included, to the page that asked for the video.
void AdManager::VideoWatchedSuccessfully(bool isRewarded) {
    // A second report for the same video finds the callback already taken and ends here; calling
    // an empty std::function would throw.
    if (!RewardSuccessEvent) return;
    // Taken before the call: a callback that throws is not called again by a later close, and
    // one that asks for another video keeps that newer callback pending.
    RewardVideoCallback callback = std::exchange(RewardSuccessEvent, nullptr);
    callback(isRewarded);
}

void AdManager::RunActions(PageType CurrentPage, int LvlNo, int /*score*/) {
    engine().log().Error("------- RunActions pageType=" + PageTypeName(CurrentPage) +
                         " Currentlevelnumber" + std::to_string(LvlNo));
}

void AdManager::ShowToast(const std::string& msg) {
    engine().log().Info("ShowToast msg=" + msg);
}

}  // namespace game
