// The rewarded side of AdController: preloads, shows with their fall-back chain, the
// load-failure chain, reward tracking and the hand-back of the result to the manager.
#include <optional>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "game/ads/AdController.h"
#include "game/ads/AdManager.h"

namespace game {

namespace {

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

// Whole amounts without decimals: 10, 2.5.
std::string AmountText(double amount) {
    std::ostringstream text;
    text << amount;
    return text.str();
}

}  // namespace

// --- Preloads ---

void AdController::RequestAdmobRewardedAd() {
    log().Error("-------- RequestAdmob RewardedAd");
    if (AdmobRewardedAd && AdmobRewardedAd->IsLoaded()) return;
    CurrentRewardAdType_Request = AdType::Admob;
    ++RequestRewardedLoopCheckCount;
    AdmobRewardedAd = networks().admob().CreateRewardedAd(AdmobRewardedID);
    AdmobRewardedAd->OnLoaded += Bind(&AdController::HandleRewardedAdLoaded);
    AdmobRewardedAd->OnFailedToLoad += Bind(&AdController::HandleRewardedAdFailedToLoad);
    AdmobRewardedAd->OnOpening += Bind(&AdController::HandleRewardedAdOpening);
    AdmobRewardedAd->OnFailedToShow += Bind(&AdController::HandleRewardedAdFailedToShow);
    AdmobRewardedAd->OnEarnedReward += Bind(&AdController::HandleUserEarnedReward);
    AdmobRewardedAd->OnClosed += Bind(&AdController::HandleRewardedAdClosed);
    AdmobRewardedAd->LoadAd(adnet::admob::AdRequest{});
}

void AdController::RequestFacebookRewardedVideo() {
    log().Info("--------- Request Facebook Rewarded Video");
    CurrentRewardAdType_Request = AdType::Facebook;
    ++RequestRewardedLoopCheckCount;
    auto ad = networks().facebook().CreateRewardedVideoAd(FacebookRewardedID);
    FacebookRewardedVideoAd = ad;
    // The loaded ad, if any, went with the object it replaced.
    IsFacebookRewardLoaded = false;
    ad->Register(gameObject());
    ad->onLoaded = Bind(&AdController::FacebookRewardLoaded);
    ad->onFailedToLoad = Bind(&AdController::FacebookRewardFailed);
    ad->onImpression = Bind(&AdController::FacebookRewardImpression);
    ad->onClick = Bind(&AdController::FacebookRewardClicked);
    ad->onRewardValidated = BindAd(&AdController::FacebookRewardValidated, ad);
    ad->onRewardNotValidated = Bind(&AdController::FacebookRewardNotValidated);
    ad->onClosed = BindAd(&AdController::FacebookRewardClosed, ad);
    ad->onActivityDestroyed = BindAd(&AdController::FacebookRewardActivityDestroyed, ad);
    ad->LoadAd();
}

// Only AdMob and Facebook load on request; each is tried at most once per RequestRewardVideo.
void AdController::RequestOtherRewardAdInLoadFailCase() {
    if (RequestRewardedLoopCheckCount >= possibleRewardedRequestTypeCount) return;
    if (CurrentRewardAdType_Request == AdType::Facebook && IsEnableAdmobReward)
        RequestAdmobRewardedAd();
    else if (CurrentRewardAdType_Request == AdType::Admob && IsEnableFacebookReward)
        RequestFacebookRewardedVideo();
}

// --- Shows ---
// Every direct show clears IsVideoRewarded, so a video closed without its reward never pays
// out from an earlier video's flag. Each network's show call starts the show its events must
// belong to.

namespace {

const void* Identity(const adnet::facebook::PlacementAd* ad) {
    return ad;
}

}  // namespace

void AdController::ShowAdmobRewardedAd() {
    log().Info("--------- Show Admob RewardedAd");
    IsVideoRewarded = false;
    if (AdmobRewardedAd && AdmobRewardedAd->IsLoaded()) {
        StartRewardedShow(AdType::Admob, AdmobRewardedAd.get());
        AdmobRewardedAd->Show();
        return;
    }
    log().Info("------- Admob Reward not ready try for other Reward");
    CurrentRewardAdType_Show = AdType::Admob;
    ShowOtherRewardAd();
}

bool AdController::IsIronSourceRewardedVideoAvailable() {
    return networks().ironSource().IsRewardedVideoAvailable();
}

void AdController::ShowIronSourceRewardedVideo() {
    const bool available = IsIronSourceRewardedVideoAvailable();
    log().Info(std::string("--------- ShowIronSourceRewarded video is available=") +
               BoolText(available));
    IsVideoRewarded = false;
    if (available) {
        StartRewardedShow(AdType::IronSource);
        networks().ironSource().ShowRewardedVideo();
        return;
    }
    log().Info("------- Ironsource Reward not ready try for other reward");
    CurrentRewardAdType_Show = AdType::IronSource;
    ShowOtherRewardAd();
}

void AdController::ShowFacebookRewardedVideo() {
    log().Info("-------- Show Facebook Reward");
    IsVideoRewarded = false;
    if (IsFacebookRewardLoaded && FacebookRewardedVideoAd) {
        ShowFacebookReward();
        return;
    }
    log().Info("------- Facebook Reward not ready try for other Reward");
    CurrentRewardAdType_Show = AdType::Facebook;
    ShowOtherRewardAd();
}

void AdController::ShowLumaRewardedVideo() {
    log().Info("-------- Show Luma Rewarded Video");
    IsVideoRewarded = false;
    if (IsLumaReady(myPlacementId)) {
        log().Info("------- Luma Reward ready, Show placementID=" + myPlacementId);
        StartRewardedShow(AdType::Luma);
        networks().luma().Show(myPlacementId);
        return;
    }
    log().Info("------- Luma Reward not ready try for other Reward");
    CurrentRewardAdType_Show = AdType::Luma;
    ShowOtherRewardAd();
}

// Tries AdMob, ironSource, Facebook and Luma in this order, whatever the rotation, skipping the
// network that just failed and those not in the rewarded rotation.
void AdController::ShowOtherRewardAd() {
    const AdType failed = CurrentRewardAdType_Show;
    log().Info("--------- ShowOtherRewardAd currentType=" + std::string(AdTypeName(failed)));
    if (failed != AdType::Admob && IsEnableAdmobReward && AdmobRewardedAd &&
        AdmobRewardedAd->IsLoaded()) {
        StartRewardedShow(AdType::Admob, AdmobRewardedAd.get());
        AdmobRewardedAd->Show();
        return;
    }
    if (failed != AdType::IronSource && IsEnableIronSourceReward &&
        IsIronSourceRewardedVideoAvailable()) {
        log().Info("------ Admob Reward not ready, Show IronSource Reward");
        StartRewardedShow(AdType::IronSource);
        networks().ironSource().ShowRewardedVideo();
        return;
    }
    if (failed != AdType::Facebook && IsEnableFacebookReward && IsFacebookRewardLoaded &&
        FacebookRewardedVideoAd) {
        log().Info("------ Admob and Ironsource Reward not ready, Show Facebook Reward");
        ShowFacebookReward();
        return;
    }
    if (failed != AdType::Luma && IsEnableLumaReward && IsLumaReady(myPlacementId)) {
        log().Info("------ Admob Ironsource and Facebook Reward not ready, Show Luma Reward");
        StartRewardedShow(AdType::Luma);
        networks().luma().Show(myPlacementId);
    }
}

// A refused Facebook show says so at once and sends no event: its show is over then.
void AdController::ShowFacebookReward() {
    StartRewardedShow(AdType::Facebook, Identity(FacebookRewardedVideoAd.get()));
    if (!FacebookRewardedVideoAd->Show()) EndRewardedShow(AdType::Facebook);
    IsFacebookRewardLoaded = false;
}

// --- AdMob rewarded events ---

void AdController::HandleRewardedAdLoaded(const adnet::admob::RewardedAd& /*sender*/,
                                          const adnet::admob::AdEventArgs& /*args*/) {
    log().Info("---------- HandleRewardedAdLoaded event received");
}

void AdController::HandleRewardedAdFailedToLoad(
    const adnet::admob::RewardedAd& /*sender*/,
    const adnet::admob::AdFailedToLoadEventArgs& error) {
    log().Info("------------ HandleRewardedAdFailedToLoad event received with message: " +
               error.Message);
    RequestOtherRewardAdInLoadFailCase();
}

void AdController::HandleRewardedAdOpening(const adnet::admob::RewardedAd& /*sender*/,
                                           const adnet::admob::AdEventArgs& /*args*/) {
    log().Info("-------- HandleRewardedAdOpening event received");
}

void AdController::HandleRewardedAdFailedToShow(const adnet::admob::RewardedAd& sender,
                                                const adnet::admob::AdErrorEventArgs& error) {
    log().Info("---------- HandleRewardedAdFailedToShow event received with message: " +
               error.Message);
    if (ShowAwaiting(AdType::Admob, &sender, "failed to show")) EndRewardedShow(AdType::Admob);
}

void AdController::HandleUserEarnedReward(const adnet::admob::RewardedAd& sender,
                                          const adnet::admob::Reward& reward) {
    log().Info("--------- HandleRewardedAdRewarded event received for " +
               AmountText(reward.Amount) + " " + reward.Type);
    if (ShowAwaiting(AdType::Admob, &sender, "earned reward")) IsVideoRewarded = true;
}

void AdController::HandleRewardedAdClosed(const adnet::admob::RewardedAd& sender,
                                          const adnet::admob::AdEventArgs& /*args*/) {
    log().Info("--------- HandleRewardedAdClosed event received");
    RewardedShowClosed(AdType::Admob, &sender, "------- Admob Exception e=");
}

// --- ironSource rewarded events ---

void AdController::RewardedVideoAdOpenedEvent() {
    log().Info("--------- IronSource Rewarded video opened event");
}

void AdController::RewardedVideoAdClickedEvent(const adnet::ironsource::Placement& /*placement*/) {}

void AdController::RewardedVideoAdClosedEvent() {
    log().Info("--------- IronSource Rewarded video closed event");
    RewardedShowClosed(AdType::IronSource, nullptr, "------- IronSource Exception e=");
}

void AdController::RewardedVideoAvailabilityChangedEvent(bool /*available*/) {}

void AdController::RewardedVideoAdRewardedEvent(const adnet::ironsource::Placement& /*placement*/) {
    log().Info("--------- IronSource Rewarded video rewarded event");
    if (ShowAwaiting(AdType::IronSource, nullptr, "rewarded")) IsVideoRewarded = true;
}

void AdController::RewardedVideoAdShowFailedEvent(const adnet::ironsource::Error& /*error*/) {
    log().Info("--------- IronSource Rewarded video show failed event");
    if (ShowAwaiting(AdType::IronSource, nullptr, "show failed"))
        EndRewardedShow(AdType::IronSource);
}

void AdController::RewardedVideoAdStartedEvent() {
    log().Info("--------- IronSource Rewarded video Ad started event");
}

void AdController::RewardedVideoAdEndedEvent() {
    log().Info("--------- IronSource Rewarded video Ad Ended event");
}

// --- Facebook rewarded callbacks ---

void AdController::FacebookRewardLoaded() {
    log().Info("-------FB RewardedVideo ad loaded.");
    IsFacebookRewardLoaded = true;
    IsFacebookRewardDidClose = false;
}

void AdController::FacebookRewardFailed(const std::string& error) {
    log().Info("-------FB RewardedVideo ad failed to load with error: " + error);
    RequestOtherRewardAdInLoadFailCase();
}

void AdController::FacebookRewardImpression() {
    log().Info("-------FB RewardedVideo ad logged impression.");
}

void AdController::FacebookRewardClicked() {
    log().Info("-------FB RewardedVideo ad clicked.");
}

void AdController::FacebookRewardValidated(const PlacementAd* ad) {
    log().Info("-------FB Rewarded video ad validated by server");
    if (ShowAwaiting(AdType::Facebook, Identity(ad), "reward validated")) IsVideoRewarded = true;
}

void AdController::FacebookRewardNotValidated() {
    log().Info("-------FB Rewarded video ad not validated, or no response from server");
}

void AdController::FacebookRewardClosed(const PlacementAd* ad) {
    log().Info("-------FB Rewarded video ad did close.");
    IsFacebookRewardDidClose = true;
    // Only the ad that closed goes; a newer one requested meanwhile stays.
    if (FacebookRewardedVideoAd && FacebookRewardedVideoAd.get() == ad)
        FacebookRewardedVideoAd->Dispose();
    RewardedShowClosed(AdType::Facebook, Identity(ad), "------- FB reward Exception e=");
}

void AdController::FacebookRewardActivityDestroyed(const PlacementAd* ad) {
    if (IsFacebookRewardDidClose) return;
    log().Info("-------FB Rewarded video activity destroyed without being closed first.");
    log().Info("-------FB Game should resume. User should not get a reward.");
    if (ShowAwaiting(AdType::Facebook, Identity(ad), "activity destroyed"))
        EndRewardedShow(AdType::Facebook);
}

// --- The Luma network's finish, of either kind ---

void AdController::OnLumaAdsDidFinish(const std::string& placementId,
                                      adnet::luma::ShowResult result) {
    log().Info("------- OnLumaAds Did Finish placementID=" + placementId);
    const bool rewardedPlacement = placementId == myPlacementId;
    std::optional<int> token;
    if (rewardedPlacement) {
        const RewardedShow* show = ShowAwaiting(AdType::Luma, nullptr, "finish");
        if (!show) return;
        token = show->token;
        EndRewardedShow(AdType::Luma);
    }
    switch (result) {
        case adnet::luma::ShowResult::Failed:
            log().Warning("The ad did not finish due to an error.");
            break;
        case adnet::luma::ShowResult::Skipped:
            log().Info("------- OnLumaAds Did Finish showresult is skipped");
            break;
        case adnet::luma::ShowResult::Finished:
            log().Info("------- OnLumaAds Did Finish showresult is finished");
            if (rewardedPlacement) {
                IsVideoRewarded = true;
                // The reward is handed over at once; a failing callback must not keep the
                // next preload from being flagged below.
                try {
                    if (AdManager* manager = AdManager::Instance.get())
                        manager->VideoWatchedSuccessfully(true, *token);
                } catch (const std::exception& e) {
                    log().Error(std::string("------- Luma Exception e=") + e.what());
                } catch (...) {
                    log().Error("------- Luma Exception e=unknown exception");
                }
            }
            break;
    }
    if (rewardedPlacement) {
        log().Info("------- Luma ad finished Requesting Next reward ad");
        ReadyToRequestNextRewardVideoAd = true;
    } else {
        log().Info("------- Luma ad finished Requesting Next Interstitial ad");
        ReadyToRequestNextInterstitialAd = true;
    }
}

}  // namespace game
