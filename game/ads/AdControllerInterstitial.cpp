// The interstitial side of AdController: the operations by network, which run the table-driven
// procedures of AdController.cpp, and the networks' interstitial events.
#include <string>

#include "engine/Engine.h"
#include "game/ads/AdController.h"
#include "game/ads/AdManager.h"

namespace game {

namespace {

// Each request and show below passes this kind to a shared procedure, so an operation named after
// a network only picks the AdType. Results come back later through the event handlers: a failed
// load tries another network, and a close from AdMob, ironSource or Facebook makes the manager
// preload again.
constexpr adnet::AdKind kInterstitial = adnet::AdKind::Interstitial;

}  // namespace

// --- Preloads and shows, by network ---

void AdController::RequestAdmobInterstitial() {
    Request(kInterstitial, AdType::Admob);
}

void AdController::RequestIronSourceInterstitialAd() {
    Request(kInterstitial, AdType::IronSource);
}

void AdController::RequestFacebookInterstitial() {
    Request(kInterstitial, AdType::Facebook);
}

void AdController::RequestOtherInterstitialAdInLoadFailCase() {
    RequestOtherInLoadFailCase(kInterstitial);
}

void AdController::ShowAdmobInterstitial() {
    Show(kInterstitial, AdType::Admob);
}

// Asks the SDK on each call instead of keeping a flag, so the answer holds only for that moment.
bool AdController::IsIronSourceInterstitialAdAvailable() {
    return networks().ironSource().IsInterstitialReady();
}

void AdController::ShowIronSourceInterstitialAd() {
    Show(kInterstitial, AdType::IronSource);
}

void AdController::ShowFacebookInterstitial() {
    Show(kInterstitial, AdType::Facebook);
}

// The end of this ad arrives in OnLumaAdsDidFinish, which serves both kinds and flags the next
// interstitial preload instead of calling RequestAd itself.
void AdController::ShowLumaInterstitialAd() {
    Show(kInterstitial, AdType::Luma);
}

void AdController::ShowOtherInterstitialAd() {
    ShowOther(kInterstitial);
}

// --- AdMob interstitial events ---

void AdController::HandleOnAdLoaded(const adnet::admob::InterstitialAd& /*sender*/,
                                    const adnet::admob::AdEventArgs& /*args*/) {
    log().Info("-------- Admob HandleAdLoaded event received");
}

void AdController::HandleOnAdFailedToLoad(const adnet::admob::InterstitialAd& /*sender*/,
                                          const adnet::admob::AdFailedToLoadEventArgs& args) {
    log().Info("--------- HandleFailedToReceiveAd event received with message: " + args.Message);
    // The chain is bounded by a count that RequestAd sets back to 0. With two loadable networks in
    // the rotation, possibleInterstitialRequestTypeCount is 2, so two networks that keep failing
    // cannot request each other forever.
    RequestOtherInterstitialAdInLoadFailCase();
}

void AdController::HandleOnAdOpened(const adnet::admob::InterstitialAd& /*sender*/,
                                    const adnet::admob::AdEventArgs& /*args*/) {
    log().Info("----------- HandleAdOpened event received");
}

void AdController::HandleOnAdClosed(const adnet::admob::InterstitialAd& sender,
                                    const adnet::admob::AdEventArgs& /*args*/) {
    log().Info("----------- HandleAdClosed event received");
    // Only the ad that closed goes; a newer one requested meanwhile stays.
    if (AdmobInterstitialAd.get() == &sender) {
        AdmobInterstitialAd->Destroy();
        // Dropping this reference may free the ad that sender refers to, so sender must not be
        // used from here on.
        AdmobInterstitialAd.reset();
    }
    // ShowAd moves the rotation on after starting a show, so a close that arrives later preloads
    // the next slot: in a list of three, an ad shown from index 0 leaves the index at 1, and one
    // from index 2 wraps to 0. This runs even when an older ad closed.
    if (AdManager* manager = AdManager::Instance.get()) manager->RequestAd();
}

void AdController::HandleOnAdLeavingApplication(const adnet::admob::InterstitialAd& /*sender*/,
                                                const adnet::admob::AdEventArgs& /*args*/) {
    log().Info("---------HandleAdLeavingApplication event received");
}

// --- ironSource interstitial events ---

void AdController::InterstitialAdReadyEvent() {
    log().Info("---------- Ironsource Interstitial ad ready event");
}

void AdController::InterstitialAdLoadFailedEvent(const adnet::ironsource::Error& /*error*/) {
    log().Info("--------- IronSource Interstitial AdLoad Failed Event");
    RequestOtherInterstitialAdInLoadFailCase();
}

void AdController::InterstitialAdShowSucceededEvent() {
    log().Info("---------- Ironsource Interstitial ad show succeeded event");
}

void AdController::InterstitialAdShowFailedEvent(const adnet::ironsource::Error& error) {
    log().Info("---------- Ironsource Interstitial ad show failed event error=" +
               error.description);
}

void AdController::InterstitialAdClickedEvent() {
    log().Info("---------- Ironsource Interstitial ad clicked event");
}

void AdController::InterstitialAdOpenedEvent() {
    log().Info("---------- Ironsource Interstitial ad opened event");
}

void AdController::InterstitialAdClosedEvent() {
    log().Info("---------- Ironsource Interstitial ad closed event");
    // ironSource interstitials have no ad object here to release, so only the next preload is due.
    if (AdManager* manager = AdManager::Instance.get()) manager->RequestAd();
}

// --- Facebook interstitial callbacks ---

void AdController::FacebookInterstitialLoaded() {
    log().Info("-------FB Interstitial ad loaded.");
    IsFacebookInterstitialLoaded = true;
    // Re-arms FacebookInterstitialActivityDestroyed, which stays silent once a close has been
    // seen.
    IsFacebookInterstitialDidClose = false;
}

void AdController::FacebookInterstitialFailed(const std::string& error) {
    log().Info("-------FB Interstitial ad failed to load with error: " + error);
    RequestOtherInterstitialAdInLoadFailCase();
}

void AdController::FacebookInterstitialImpression() {
    log().Info("-------FB Interstitial ad logged impression.");
}

void AdController::FacebookInterstitialClicked() {
    log().Info("-------FB Interstitial ad clicked.");
}

// The ad is matched by address. The test for an empty FacebookInterstitialAd keeps a null ad from
// matching an empty pointer, which would then be dereferenced. Unlike the AdMob close, this one
// leaves the disposed object in its field.
void AdController::FacebookInterstitialClosed(const PlacementAd* ad) {
    log().Info("-------FB Interstitial ad did close.");
    IsFacebookInterstitialDidClose = true;
    // Only the ad that closed goes; a newer one requested meanwhile stays.
    if (FacebookInterstitialAd && FacebookInterstitialAd.get() == ad)
        FacebookInterstitialAd->Dispose();
    if (AdManager* manager = AdManager::Instance.get()) manager->RequestAd();
}

// A normal close sets the flag first and ends this early; otherwise the event is only logged.
void AdController::FacebookInterstitialActivityDestroyed() {
    if (IsFacebookInterstitialDidClose) return;
    log().Info("-------FB Interstitial activity destroyed without being closed first.");
    log().Info("Game should resume.");
}

}  // namespace game
