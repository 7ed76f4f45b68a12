#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "adnet/AdMob.h"
#include "adnet/Facebook.h"
#include "adnet/IronSource.h"
#include "adnet/Luma.h"
#include "adnet/Networks.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/ads/AdNetworkTable.h"
#include "game/ads/AdSettings.h"
#include "game/ads/AdType.h"

namespace engine {
class Log;
}

namespace game {

// The ad network controller on the start-up object: it initialises the four networks, wires
// their events, preloads and shows ads on the network the rotation manager chose, falls back to
// the other networks when that one has nothing ready, and tells the manager when to preload the
// next ad. It publishes itself when created, before AdManager's creation step writes its flags.
//
// Loading, showing and both fall-back chains are one procedure each, for either kind of ad,
// driven by the table of networks (AdNetworkTable.h); the per-network operations below are
// the names the game calls them by.
class AdController : public engine::Component, private adnet::luma::Listener {
public:
    static engine::Ref<AdController> Instance;

    std::string AdmobInterstialID = AdSettings{}.AdmobInterstialID;  // AdMob interstitial unit
    std::string AdmobRewardedID = AdSettings{}.AdmobRewardedID;      // AdMob rewarded unit
    std::string IronSourceID = AdSettings{}.IronSourceID;            // ironSource app key
    std::string FacebookInterstitialID = AdSettings{}.FacebookInterstitialID;  // placement
    std::string FacebookRewardedID = AdSettings{}.FacebookRewardedID;          // placement
    std::shared_ptr<adnet::admob::InterstitialAd> AdmobInterstitialAd;
    std::shared_ptr<adnet::admob::RewardedAd> AdmobRewardedAd;
    std::string LumaID = AdSettings{}.LumaID;           // the Luma network's game id
    const std::string myPlacementId = "rewardedVideo";  // the Luma rewarded placement
    const bool testMode = true;                         // the Luma network runs in test mode
    std::shared_ptr<adnet::facebook::InterstitialAd> FacebookInterstitialAd;
    bool IsFacebookInterstitialLoaded = false;
    bool IsFacebookInterstitialDidClose = false;
    std::shared_ptr<adnet::facebook::RewardedVideoAd> FacebookRewardedVideoAd;
    bool IsFacebookRewardLoaded = false;
    bool IsFacebookRewardDidClose = false;
    // Networks in the rotation lists; written only by AdManager.
    bool IsEnableAdmobInterstitial = false;
    bool IsEnableAdmobReward = false;
    bool IsEnableLumaInterstitial = false;
    bool IsEnableLumaReward = false;
    bool IsEnableIronSourceInterstitial = false;
    bool IsEnableIronSourceReward = false;
    bool IsEnableFacebookInterstitial = false;
    bool IsEnableFacebookReward = false;
    bool IsVideoRewarded = false;                   // the one reward flag of all networks
    bool ReadyToRequestNextRewardVideoAd = false;   // the next frame asks for a rewarded preload
    bool ReadyToRequestNextInterstitialAd = false;  // the next frame asks for an interstitial one
    int possibleInterstitialRequestTypeCount = 0;   // networks needing explicit loads
    int possibleRewardedRequestTypeCount = 0;
    int RequestInterstitialLoopCheckCount = 0;  // loads since the manager's last RequestAd
    int RequestRewardedLoopCheckCount = 0;      // loads since its last RequestRewardVideo
    AdType CurrentInterstitialAdType_Request = AdType::Admob;
    AdType CurrentRewardAdType_Request = AdType::Admob;
    AdType CurrentInterstitialAdType_Show = AdType::Admob;
    AdType CurrentRewardAdType_Show = AdType::Admob;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool isPaused) override;
    void OnDestroy() override;

    // --- Either kind, on the network of `type` ---
    // Preloads an ad, unless the network keeps one still ready; counts the request.
    void Request(adnet::AdKind kind, AdType type);
    // Shows the network's ad if it is ready, else runs the fall-back chain.
    void Show(adnet::AdKind kind, AdType type);
    // The fall-back chain: the first network in table order, other than the one whose show
    // just found nothing, that is in the rotation and has an ad ready.
    void ShowOther(adnet::AdKind kind);
    // The load-failure chain: the next network after the failed request's, cycling in table
    // order, that needs explicit loads and is in the rotation; at most as many requests as
    // there are such networks per preload of the manager.
    void RequestOtherInLoadFailCase(adnet::AdKind kind);
    bool IsEnabled(adnet::AdKind kind, AdType type) const;

    // --- Interstitials ---
    void RequestAdmobInterstitial();
    void ShowAdmobInterstitial();
    void HandleOnAdLoaded(const adnet::admob::InterstitialAd& sender,
                          const adnet::admob::AdEventArgs& args);
    void HandleOnAdFailedToLoad(const adnet::admob::InterstitialAd& sender,
                                const adnet::admob::AdFailedToLoadEventArgs& args);
    void HandleOnAdOpened(const adnet::admob::InterstitialAd& sender,
                          const adnet::admob::AdEventArgs& args);
    void HandleOnAdClosed(const adnet::admob::InterstitialAd& sender,
                          const adnet::admob::AdEventArgs& args);
    void HandleOnAdLeavingApplication(const adnet::admob::InterstitialAd& sender,
                                      const adnet::admob::AdEventArgs& args);
    void RequestIronSourceInterstitialAd();
    bool IsIronSourceInterstitialAdAvailable();
    void ShowIronSourceInterstitialAd();
    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(const adnet::ironsource::Error& error);
    void InterstitialAdShowSucceededEvent();
    void InterstitialAdShowFailedEvent(const adnet::ironsource::Error& error);
    void InterstitialAdClickedEvent();
    void InterstitialAdOpenedEvent();
    void InterstitialAdClosedEvent();
    void RequestFacebookInterstitial();
    void ShowFacebookInterstitial();
    void ShowLumaInterstitialAd();
    void ShowOtherInterstitialAd();
    void RequestOtherInterstitialAdInLoadFailCase();
    void HandleInitCompleteAction(const adnet::admob::InitializationStatus& status);
    void OnLumaAdsReady(const std::string& placementId);
    void OnLumaAdsDidError(const std::string& message);
    void OnLumaAdsDidStart(const std::string& placementId);
    void ValidateIronSource();

    // --- Rewarded videos ---
    void RequestAdmobRewardedAd();
    void ShowAdmobRewardedAd();
    void HandleRewardedAdLoaded(const adnet::admob::RewardedAd& sender,
                                const adnet::admob::AdEventArgs& args);
    void HandleRewardedAdFailedToLoad(const adnet::admob::RewardedAd& sender,
                                      const adnet::admob::AdFailedToLoadEventArgs& error);
    void HandleRewardedAdOpening(const adnet::admob::RewardedAd& sender,
                                 const adnet::admob::AdEventArgs& args);
    void HandleRewardedAdFailedToShow(const adnet::admob::RewardedAd& sender,
                                      const adnet::admob::AdErrorEventArgs& error);
    void HandleUserEarnedReward(const adnet::admob::RewardedAd& sender,
                                const adnet::admob::Reward& reward);
    void HandleRewardedAdClosed(const adnet::admob::RewardedAd& sender,
                                const adnet::admob::AdEventArgs& args);
    bool IsIronSourceRewardedVideoAvailable();
    void ShowIronSourceRewardedVideo();
    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdClickedEvent(const adnet::ironsource::Placement& placement);
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool available);
    void RewardedVideoAdRewardedEvent(const adnet::ironsource::Placement& placement);
    void RewardedVideoAdShowFailedEvent(const adnet::ironsource::Error& error);
    void RewardedVideoAdStartedEvent();
    void RewardedVideoAdEndedEvent();
    void RequestFacebookRewardedVideo();
    void ShowFacebookRewardedVideo();
    void ShowLumaRewardedVideo();
    void OnLumaAdsDidFinish(const std::string& placementId, adnet::luma::ShowResult result);
    void ShowOtherRewardAd();
    void RequestOtherRewardAdInLoadFailCase();

    // The networks this controller talks to.
    adnet::Networks& networks();

private:
    using PlacementAd = adnet::facebook::PlacementAd;

    // The rows of AdNetworkTable.h; theirs are the per-network steps below.
    static const std::array<AdNetworkRow, adnet::kNetworkCount> kNetworkRows;
    static const std::array<AdKindFields, 2> kKindFields;
    friend std::span<const AdNetworkRow> AdNetworks();
    friend const AdKindFields& AdKindFieldsOf(adnet::AdKind kind);

    // The Luma network's listener events.
    void OnReady(const std::string& placementId) override { OnLumaAdsReady(placementId); }
    void OnError(const std::string& message) override { OnLumaAdsDidError(message); }
    void OnStart(const std::string& placementId) override { OnLumaAdsDidStart(placementId); }
    void OnFinish(const std::string& placementId, adnet::luma::ShowResult result) override {
        OnLumaAdsDidFinish(placementId, result);
    }

    // Facebook callbacks; `ad` is the object that reports.
    void FacebookInterstitialLoaded();
    void FacebookInterstitialFailed(const std::string& error);
    void FacebookInterstitialImpression();
    void FacebookInterstitialClicked();
    void FacebookInterstitialClosed(const PlacementAd* ad);
    void FacebookInterstitialActivityDestroyed();
    // Facebook rewarded callbacks.
    void FacebookRewardLoaded();
    void FacebookRewardFailed(const std::string& error);
    void FacebookRewardImpression();
    void FacebookRewardClicked();
    void FacebookRewardValidated(const PlacementAd* ad);
    void FacebookRewardNotValidated();
    void FacebookRewardClosed(const PlacementAd* ad);
    void FacebookRewardActivityDestroyed(const PlacementAd* ad);

    void SubscribeIronSourceInterstitialEvents();
    void SubscribeIronSourceRewardedEvents();

    // The rewarded show a network has on screen: the token of the request it serves (the
    // manager's) and, for networks with ad objects, the object that shows it. A reward or close
    // event that no show of its network awaits (a duplicate, or a late one of an earlier ad)
    // is a stray: it is logged and dropped, so that it never takes a later request's callback.
    struct RewardedShow {
        int token = 0;
        const void* ad = nullptr;
    };
    void StartRewardedShow(AdType network, const void* ad = nullptr);
    void ShowFacebookReward();
    // The show that an event of `network` from `ad` belongs to; none, after logging the stray
    // `event`, when no such show is on screen.
    const RewardedShow* ShowAwaiting(AdType network, const void* ad, std::string_view event);
    // The show is over: its result has been handed over, or none will come.
    void EndRewardedShow(AdType network);
    // Passes IsVideoRewarded to the manager for the request of `token` and asks for the next
    // rewarded preload; a failure of either is logged as `exceptionLine` and its message.
    void HandOverReward(int token, std::string_view exceptionLine);
    // Runs `step`; a failure is logged at error level as `exceptionLine` and its message.
    void Guarded(std::string_view exceptionLine, const std::function<void()>& step);
    // A close of `network`'s rewarded show: the hand-over, unless the close is a stray.
    void RewardedShowClosed(AdType network, const void* ad, std::string_view exceptionLine);
    bool IsLumaReady(std::string_view placementId);
    engine::Log& log();

    // A handler that does nothing once this controller is gone.
    template <class... Args>
    std::function<void(Args...)> Bind(void (AdController::*method)(Args...)) {
        return [self = engine::Ref<AdController>(this), method](Args... args) {
            if (AdController* c = self.get()) (c->*method)(args...);
        };
    }
    // A Facebook callback that tells the handler which ad object reported.
    std::function<void()> BindAd(void (AdController::*method)(const PlacementAd*),
                                 const std::shared_ptr<PlacementAd>& ad);

    engine::Ref<adnet::Networks> networks_;
    bool ironSourceInterstitialSubscribed_ = false;
    std::array<std::optional<RewardedShow>, adnet::kNetworkCount> rewardedShows_;  // by AdType
};

}  // namespace game
