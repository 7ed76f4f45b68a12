// The rewarded side of AdController: the operations by network, which run the table-driven
// procedures of AdController.cpp, reward tracking, the networks' rewarded events and the
// hand-back of the result to the manager.
#include <optional>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "game/ads/AdController.h"
#include "game/ads/AdManager.h"

namespace game {

namespace {

// A rewarded show is recorded with the manager's request token when it starts. Reward events only
// set IsVideoRewarded, and the close that follows hands the flag to the manager under that token.
// Luma is the exception: its single finish event does both jobs. Events that match no recorded
// show are dropped, so a handler must check ShowAwaiting before it changes reward state.
constexpr adnet::AdKind kRewarded = adnet::AdKind::Rewarded;

// Whole amounts without decimals: 10, 2.5.
std::string AmountText(double amount) {
    std::ostringstream text;
    // Default stream formatting drops trailing zeros, where std::to_string would give 10.000000.
    // It keeps six significant digits, so 1234567 reads 1.23457e+06; use it for log text only.
    text << amount;
    return text.str();
}

// A Facebook ad as the show that awaits its events knows it.
const void* Identity(const adnet::facebook::PlacementAd* ad) {
    // Both sides of the comparison go through PlacementAd before becoming untyped. Converting a
    // derived pointer straight to void could give a different address for the same object under
    // some class layouts, and the show would then never match its events.
    return ad;
}

}  // namespace

// --- Preloads and shows, by network ---
// Each network's show starts the show its events must belong to (the table's show steps).

void AdController::RequestAdmobRewardedAd() {
    Request(kRewarded, AdType::Admob);
}

void AdController::RequestFacebookRewardedVideo() {
    Request(kRewarded, AdType::Facebook);
}

// Only AdMob and Facebook load on request; each is tried at most once per RequestRewardVideo.
void AdController::RequestOtherRewardAdInLoadFailCase() {
    RequestOtherInLoadFailCase(kRewarded);
}

void AdController::ShowAdmobRewardedAd() {
    Show(kRewarded, AdType::Admob);
}

// Reads the SDK's current state; RewardedVideoAvailabilityChangedEvent stores nothing, so there is
// no cached value to keep in step.
bool AdController::IsIronSourceRewardedVideoAvailable() {
    return networks().ironSource().IsRewardedVideoAvailable();
}

void AdController::ShowIronSourceRewardedVideo() {
    Show(kRewarded, AdType::IronSource);
}

void AdController::ShowFacebookRewardedVideo() {
    Show(kRewarded, AdType::Facebook);
}

void AdController::ShowLumaRewardedVideo() {
    Show(kRewarded, AdType::Luma);
}

void AdController::ShowOtherRewardAd() {
    ShowOther(kRewarded);
}

// A refused Facebook show says so at once and sends no event: its show is over then.
void AdController::ShowFacebookReward() {
    // Recorded before Show so that an event raised during that call already finds its show. The ad
    // must exist here, as the next line dereferences it without a test.
    StartRewardedShow(AdType::Facebook, Identity(FacebookRewardedVideoAd.get()));
    if (!FacebookRewardedVideoAd->Show()) EndRewardedShow(AdType::Facebook);
    // Cleared whether or not the show was accepted: a loaded ad gets one attempt, and
    // FacebookRewardLoaded must set the flag again before the next.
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
    // RequestRewardVideo resets the count that limits this chain, so each preload by the manager
    // starts with a full set of attempts.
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
    // Ends the show without a hand-over, so the game's callback is not called. A close that still
    // follows for this ad finds no show awaiting it and is dropped as a stray.
    if (ShowAwaiting(AdType::Admob, &sender, "failed to show")) EndRewardedShow(AdType::Admob);
}

void AdController::HandleUserEarnedReward(const adnet::admob::RewardedAd& sender,
                                          const adnet::admob::Reward& reward) {
    log().Info("--------- HandleRewardedAdRewarded event received for " +
               AmountText(reward.Amount) + " " + reward.Type);
    // Only notes the reward; the callback waits for the close. The reward must therefore arrive
    // while the show is still recorded, and a duplicate after the close changes nothing.
    if (ShowAwaiting(AdType::Admob, &sender, "earned reward")) IsVideoRewarded = true;
}

void AdController::HandleRewardedAdClosed(const adnet::admob::RewardedAd& sender,
                                          const adnet::admob::AdEventArgs& /*args*/) {
    log().Info("--------- HandleRewardedAdClosed event received");
    // The text is the log prefix for an exception thrown by the game's callback or by the request
    // for the next preload.
    RewardedShowClosed(AdType::Admob, &sender, "------- Admob Exception e=");
}

// --- ironSource rewarded events ---

void AdController::RewardedVideoAdOpenedEvent() {
    log().Info("--------- IronSource Rewarded video opened event");
}

void AdController::RewardedVideoAdClickedEvent(const adnet::ironsource::Placement& /*placement*/) {}

// With no ad object to compare, nullptr is passed and the match rests on the network alone. The
// token still guards the result: a show recorded under token 4 is dropped by the manager once its
// current request is 5.
void AdController::RewardedVideoAdClosedEvent() {
    log().Info("--------- IronSource Rewarded video closed event");
    RewardedShowClosed(AdType::IronSource, nullptr, "------- IronSource Exception e=");
}

void AdController::RewardedVideoAvailabilityChangedEvent(bool /*available*/) {}

void AdController::RewardedVideoAdRewardedEvent(const adnet::ironsource::Placement& /*placement*/) {
    log().Info("--------- IronSource Rewarded video rewarded event");
    if (ShowAwaiting(AdType::IronSource, nullptr, "rewarded")) IsVideoRewarded = true;
}

// As with AdMob, a failed show is closed without a result, so its token cannot be used by a later
// close.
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
    // Lets FacebookRewardActivityDestroyed act again for the newly loaded ad; after a close it
    // returns at once.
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
    // Facebook's reward counts only on the server's validation. FacebookRewardNotValidated leaves
    // the flag as it stands, and the close passes it on.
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
    // After Dispose the ad serves only as an address to match against the recorded show. An older
    // ad's close is dropped here even though the steps above have already run.
    RewardedShowClosed(AdType::Facebook, Identity(ad), "------- FB reward Exception e=");
}

void AdController::FacebookRewardActivityDestroyed(const PlacementAd* ad) {
    if (IsFacebookRewardDidClose) return;
    log().Info("-------FB Rewarded video activity destroyed without being closed first.");
    log().Info("-------FB Game should resume. User should not get a reward.");
    // The recorded show ends with no hand-over, as no reward is due. Matching by ad keeps the late
    // destruction of an older activity from ending a newer show.
    if (ShowAwaiting(AdType::Facebook, Identity(ad), "activity destroyed"))
        EndRewardedShow(AdType::Facebook);
}

// --- The Luma network's finish, of either kind ---

void AdController::OnLumaAdsDidFinish(const std::string& placementId,
                                      adnet::luma::ShowResult result) {
    log().Info("------- OnLumaAds Did Finish placementID=" + placementId);
    // Both kinds finish here, so the placement decides: anything other than myPlacementId is
    // treated as an interstitial, which has no recorded show and no token.
    const bool rewardedPlacement = placementId == myPlacementId;
    std::optional<int> token;
    if (rewardedPlacement) {
        const RewardedShow* show = ShowAwaiting(AdType::Luma, nullptr, "finish");
        // A stray finish leaves before the preload flags below, so a duplicate asks for nothing.
        if (!show) return;
        // Copied out because show points at the controller's own record, which the next call ends;
        // reading the token through it afterwards would be invalid.
        token = show->token;
        // Ended before the callback runs, whatever the result, so that a new Luma show started
        // from inside the callback does not have its record erased on return.
        EndRewardedShow(AdType::Luma);
    }
    // Only Finished reaches the manager. After Failed or Skipped the pending callback is not
    // called, and it stays with the manager until a newer request replaces it.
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
                Guarded("------- Luma Exception e=", [&] {
                    if (AdManager* manager = AdManager::Instance.get())
                        manager->VideoWatchedSuccessfully(true, *token);
                });
            }
            break;
    }
    // Reached after each of the three results, so a failed or skipped ad is also followed by a
    // preload. Setting a flag leaves the request itself to the next frame, outside this SDK event.
    if (rewardedPlacement) {
        log().Info("------- Luma ad finished Requesting Next reward ad");
        ReadyToRequestNextRewardVideoAd = true;
    } else {
        log().Info("------- Luma ad finished Requesting Next Interstitial ad");
        ReadyToRequestNextInterstitialAd = true;
    }
}

}  // namespace game
