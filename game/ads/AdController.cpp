/*
 * Requests and shows interstitial and rewarded ads from several networks, and falls back to
 * another network when one fails. Request and Show look up a network's row for the ad kind and act
 * through its functions, while the per-kind fields, reached by member pointers, remember the last
 * network requested, the request count and the last failed show. A failed load moves on through
 * RequestOtherInLoadFailCase, a show that is not ready through ShowOther. Each rewarded show is
 * recorded when it starts, and its close event ends that record and hands the result to AdManager.
 */
#include "game/ads/AdController.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/Engine.h"
#include "game/ads/AdManager.h"

namespace game {

engine::Ref<AdController> AdController::Instance;

void AdController::Awake() {
    Instance = this;
}

void AdController::OnEnable() {
    log().Error("---------- AdController OnEnable");
    SubscribeIronSourceInterstitialEvents();
}

void AdController::Start() {
    log().Error("---------- AdController Start");
    adnet::Networks& n = networks();
    n.admob().Initialize(Bind(&AdController::HandleInitCompleteAction));
    // The listener is added before Initialize so that it is in place for whatever Luma reports
    // while initializing; OnDestroy removes it again.
    n.luma().AddListener(*this);
    n.luma().Initialize(LumaID, testMode);
    n.ironSource().Init(IronSourceID, {adnet::ironsource::AdUnit::RewardedVideo});
    n.ironSource().Init(IronSourceID, {adnet::ironsource::AdUnit::Interstitial});
    // Unlike the interstitial subscription this one keeps no flag, so a second call would attach
    // each handler twice. It belongs in Start, not in OnEnable.
    SubscribeIronSourceRewardedEvents();
}

void AdController::Update() {
    AdManager* manager = AdManager::Instance.get();
    // Each flag stands for one request. It is cleared even when no manager exists, so the request
    // is not carried over to a later frame.
    if (ReadyToRequestNextRewardVideoAd) {
        log().Info("---------- Requesting reward video again from update");
        if (manager) manager->RequestRewardVideo();
        ReadyToRequestNextRewardVideoAd = false;
    }
    if (ReadyToRequestNextInterstitialAd) {
        log().Info("---------- Requesting Interstitial Ad again from update");
        if (manager) manager->RequestAd();
        ReadyToRequestNextInterstitialAd = false;
    }
}

void AdController::OnApplicationPause(bool isPaused) {
    networks().ironSource().OnApplicationPause(isPaused);
}

void AdController::OnDestroy() {
    log().Error("---------- AdController OnDestroy");
    // The networks may be going in the same teardown; never create them again here.
    if (adnet::Networks* n = networks_.get()) n->luma().RemoveListener(*this);
    if (FacebookInterstitialAd) FacebookInterstitialAd->Dispose();
    if (FacebookRewardedVideoAd) FacebookRewardedVideoAd->Dispose();
}

// --- Either kind, driven by the table ---

namespace {

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

}  // namespace

void AdController::Request(adnet::AdKind kind, AdType type) {
    const AdKindRow& row = AdNetworkOf(type).of(kind);
    const AdKindFields& fields = AdKindFieldsOf(kind);
    log().Write(row.requestLevel, row.requestLine);
    // A kept ad that is still ready ends the request here, before the requested network and the
    // count change, so it uses up none of the request limit.
    if (row.keepsReadyAd && row.ready(*this)) {
        if (!row.readyAlreadyLine.empty()) log().Info(row.readyAlreadyLine);
        return;
    }
    // Both fields are written before the load, because RequestOtherInLoadFailCase reads them and a
    // load could fail before it returns.
    this->*fields.requested = type;
    ++(this->*fields.requestCount);
    row.load(*this);
}

// Every direct rewarded show clears IsVideoRewarded, so a video closed without its reward never
// pays out from an earlier video's flag.
void AdController::Show(adnet::AdKind kind, AdType type) {
    const AdKindRow& row = AdNetworkOf(type).of(kind);
    const bool ready = row.ready(*this);
    log().Info(std::string(row.showLine) + (row.showLineTellsReady ? BoolText(ready) : ""));
    // Cleared before readiness decides the path, so a fallback video started through ShowOther
    // below begins without a reward too; ShowOther does not clear it itself.
    if (kind == adnet::AdKind::Rewarded) IsVideoRewarded = false;
    if (ready) {
        if (row.readyLine) log().Info(row.readyLine(*this));
        row.show(*this);
        return;
    }
    log().Info(row.notReadyLine);
    // ShowOther reads this field to know which network to skip, so it has to be set first.
    this->*AdKindFieldsOf(kind).failedShow = type;
    ShowOther(kind);
}

// The order is the table's whatever the rotation; only the network that just failed is skipped.
void AdController::ShowOther(adnet::AdKind kind) {
    const AdKindFields& fields = AdKindFieldsOf(kind);
    const AdType failed = this->*fields.failedShow;
    log().Info(std::string(fields.fallBackLine) + std::string(AdTypeName(failed)));
    // The first enabled and ready network wins. If the second of three failed, the first is tried,
    // then the third. Unlike Show, this path honours the enabled flag, and it tests that before
    // asking the network whether it is ready.
    for (const AdNetworkRow& network : AdNetworks()) {
        const AdKindRow& row = network.of(kind);
        if (network.type == failed || !(this->*row.enabled) || !row.ready(*this)) continue;
        if (!row.fallBackLine.empty()) log().Info(row.fallBackLine);
        row.show(*this);
        return;
    }
    if (!fields.nothingReadyLine.empty()) log().Info(fields.nothingReadyLine);
}

void AdController::RequestOtherInLoadFailCase(adnet::AdKind kind) {
    const AdKindFields& fields = AdKindFieldsOf(kind);
    // The count limits the chain of retries. With a limit of 3 and a count starting at 0, the
    // first request makes it 1 and two failures may each start another; the third failure finds 3
    // and stops.
    if (this->*fields.requestCount >= this->*fields.requestable) return;
    const AdType failed = this->*fields.requested;
    if (!AdNetworkOf(failed).of(kind).requestable()) return;
    const auto networks = AdNetworks();
    const std::size_t from = static_cast<std::size_t>(
        std::find_if(networks.begin(), networks.end(),
                     [failed](const AdNetworkRow& n) { return n.type == failed; }) -
        networks.begin());
    // Walks the table in a circle from the network after the failed one and stops short of it.
    // With four networks and a failure at index 2, the order is 3, 0, 1. Request then records the
    // new network, so a further failure continues from there.
    for (std::size_t step = 1; step < networks.size(); ++step) {
        const AdNetworkRow& next = networks[(from + step) % networks.size()];
        if (next.of(kind).requestable() && IsEnabled(kind, next.type)) {
            Request(kind, next.type);
            return;
        }
    }
}

bool AdController::IsEnabled(adnet::AdKind kind, AdType type) const {
    // The row holds a pointer to a member, not a value, so a changed flag counts from the next
    // call.
    return this->*AdNetworkOf(type).of(kind).enabled;
}

// Looked up on first use, so that whichever of OnEnable and Start comes first finds the networks.
adnet::Networks& AdController::networks() {
    if (!networks_) networks_ = &adnet::Networks::Of(engine());
    return *networks_;
}

engine::Log& AdController::log() {
    return engine().log();
}

// Subscribed once: a disabled and re-enabled controller must not handle each event twice.
void AdController::SubscribeIronSourceInterstitialEvents() {
    // The exchange sets the flag and returns its old value, so only the first call goes on to
    // subscribe.
    if (std::exchange(ironSourceInterstitialSubscribed_, true)) return;
    adnet::ironsource::Agent& agent = networks().ironSource();
    agent.InterstitialReady += Bind(&AdController::InterstitialAdReadyEvent);
    agent.InterstitialLoadFailed += Bind(&AdController::InterstitialAdLoadFailedEvent);
    agent.InterstitialShowSucceeded += Bind(&AdController::InterstitialAdShowSucceededEvent);
    agent.InterstitialShowFailed += Bind(&AdController::InterstitialAdShowFailedEvent);
    agent.InterstitialClicked += Bind(&AdController::InterstitialAdClickedEvent);
    agent.InterstitialOpened += Bind(&AdController::InterstitialAdOpenedEvent);
    agent.InterstitialClosed += Bind(&AdController::InterstitialAdClosedEvent);
}

void AdController::SubscribeIronSourceRewardedEvents() {
    adnet::ironsource::Agent& agent = networks().ironSource();
    agent.RewardedOpened += Bind(&AdController::RewardedVideoAdOpenedEvent);
    agent.RewardedClicked += Bind(&AdController::RewardedVideoAdClickedEvent);
    agent.RewardedClosed += Bind(&AdController::RewardedVideoAdClosedEvent);
    agent.RewardedAvailabilityChanged += Bind(&AdController::RewardedVideoAvailabilityChangedEvent);
    agent.RewardedStarted += Bind(&AdController::RewardedVideoAdStartedEvent);
    agent.RewardedEnded += Bind(&AdController::RewardedVideoAdEndedEvent);
    agent.RewardedRewarded += Bind(&AdController::RewardedVideoAdRewardedEvent);
    agent.RewardedShowFailed += Bind(&AdController::RewardedVideoAdShowFailedEvent);
}

// The callback holds the ad weakly, so an ad that stores it is not kept alive by its own callback.
// If the controller is gone nothing runs; if only the ad is gone the method gets null and must
// cope with it. The locked pointer lives until the call ends, so the ad cannot vanish during it.
std::function<void()> AdController::BindAd(void (AdController::*method)(const PlacementAd*),
                                           const std::shared_ptr<PlacementAd>& ad) {
    return [self = engine::Ref<AdController>(this), method, weak = std::weak_ptr(ad)] {
        if (AdController* c = self.get()) (c->*method)(weak.lock().get());
    };
}

// Keeps one show per network, replacing any earlier one. The token ties the later reward to the
// manager's request at this moment, and is 0 without a manager. A null ad means that events of
// this network are not matched to a particular ad.
void AdController::StartRewardedShow(AdType network, const void* ad) {
    const AdManager* manager = AdManager::Instance.get();
    rewardedShows_[static_cast<std::size_t>(Index(network))] =
        RewardedShow{manager ? manager->rewardRequestToken() : 0, ad};
}

const AdController::RewardedShow* AdController::ShowAwaiting(AdType network, const void* ad,
                                                             std::string_view event) {
    const std::optional<RewardedShow>& show =
        rewardedShows_[static_cast<std::size_t>(Index(network))];
    // A show recorded with an ad accepts only events of that same ad, so a late event of a
    // replaced ad is dropped. The returned pointer refers into the slot and dies with
    // EndRewardedShow.
    if (show && (!show->ad || show->ad == ad)) return &*show;
    log().Info("------- Dropped a stray " + std::string(event) + " event of " +
               std::string(AdTypeName(network)));
    return nullptr;
}

void AdController::EndRewardedShow(AdType network) {
    rewardedShows_[static_cast<std::size_t>(Index(network))].reset();
}

void AdController::RewardedShowClosed(AdType network, const void* ad,
                                      std::string_view exceptionLine) {
    const RewardedShow* show = ShowAwaiting(network, ad, "closed");
    if (!show) return;
    // The token is copied because ending the show destroys the record. Ending it before the
    // hand-over means a repeated close event finds no show and cannot pay twice, and a show
    // started by the page's callback is not wiped afterwards.
    const int token = show->token;
    EndRewardedShow(network);
    HandOverReward(token, exceptionLine);
}

// The manager is told of a video closed without its reward as well, with IsVideoRewarded false.
void AdController::HandOverReward(int token, std::string_view exceptionLine) {
    AdManager* manager = AdManager::Instance.get();
    if (!manager) return;
    // The next preload is asked for even when the page's callback failed, so that one faulty
    // callback does not leave the rotation without a video.
    Guarded(exceptionLine, [&] { manager->VideoWatchedSuccessfully(IsVideoRewarded, token); });
    Guarded(exceptionLine, [&] { manager->RequestRewardVideo(); });
}

// Logs whatever the step throws and returns normally, so the caller's next step still runs. The
// second handler catches what does not derive from std::exception.
void AdController::Guarded(std::string_view exceptionLine, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        log().Error(std::string(exceptionLine) + e.what());
    } catch (...) {
        log().Error(std::string(exceptionLine) + "unknown exception");
    }
}

bool AdController::IsLumaReady(std::string_view placementId) {
    adnet::luma::Ads& luma = networks().luma();
    // Readiness is asked only once Luma is initialized.
    return luma.IsInitialized() && luma.IsReady(placementId);
}

void AdController::HandleInitCompleteAction(const adnet::admob::InitializationStatus& /*status*/) {
    log().Info("------- Handle Init Complete");
}

void AdController::OnLumaAdsReady(const std::string& placementId) {
    log().Info("---------- OnLumaAdsReady placementID=" + placementId);
}

// Only logs, without the message; no other network is requested from here.
void AdController::OnLumaAdsDidError(const std::string& /*message*/) {
    log().Info("-------- OnLumaAdsDidError");
}

void AdController::OnLumaAdsDidStart(const std::string& /*placementId*/) {
    log().Info("-------- OnLumaAdsDidStart");
}

void AdController::ValidateIronSource() {
    networks().ironSource().ValidateIntegration();
}

}  // namespace game
