// The interstitial side of AdController: preloads, shows with their fall-back chain, the
// load-failure chain and the networks' interstitial events.
#include <string>

#include "engine/Engine.h"
#include "game/ads/AdController.h"
#include "game/ads/AdManager.h"

namespace game {

namespace {

const char* BoolText(bool value) {
    return value ? "True" : "False";
}

}  // namespace

// --- Preloads ---

void AdController::RequestAdmobInterstitial() {
    log().Info("-------- Request Admob Interstitial");
    if (AdmobInterstitialAd && AdmobInterstitialAd->IsLoaded()) {
        log().Info("------ Admob Ad Ready Already(interstitial) so returning");
        return;
    }
    CurrentInterstitialAdType_Request = AdType::Admob;
    ++RequestInterstitialLoopCheckCount;
    AdmobInterstitialAd = networks().admob().CreateInterstitialAd(AdmobInterstialID);
    AdmobInterstitialAd->OnLoaded += Bind(&AdController::HandleOnAdLoaded);
    AdmobInterstitialAd->OnFailedToLoad += Bind(&AdController::HandleOnAdFailedToLoad);
    AdmobInterstitialAd->OnOpening += Bind(&AdController::HandleOnAdOpened);
    AdmobInterstitialAd->OnClosed += Bind(&AdController::HandleOnAdClosed);
    AdmobInterstitialAd->OnLeavingApplication += Bind(&AdController::HandleOnAdLeavingApplication);
    AdmobInterstitialAd->LoadAd(adnet::admob::AdRequest{});
}

void AdController::RequestIronSourceInterstitialAd() {
    log().Info("--------- Request IronSource Interstitial Ad");
    CurrentInterstitialAdType_Request = AdType::IronSource;
    ++RequestInterstitialLoopCheckCount;
    networks().ironSource().LoadInterstitial();
}

void AdController::RequestFacebookInterstitial() {
    log().Info("--------- Request Facebook Interstitial");
    CurrentInterstitialAdType_Request = AdType::Facebook;
    ++RequestInterstitialLoopCheckCount;
    auto ad = networks().facebook().CreateInterstitialAd(FacebookInterstitialID);
    FacebookInterstitialAd = ad;
    // The loaded ad, if any, went with the object it replaced.
    IsFacebookInterstitialLoaded = false;
    ad->Register(gameObject());
    ad->onLoaded = Bind(&AdController::FacebookInterstitialLoaded);
    ad->onFailedToLoad = Bind(&AdController::FacebookInterstitialFailed);
    ad->onImpression = Bind(&AdController::FacebookInterstitialImpression);
    ad->onClick = Bind(&AdController::FacebookInterstitialClicked);
    ad->onClosed = BindAd(&AdController::FacebookInterstitialClosed, ad);
    ad->onActivityDestroyed = Bind(&AdController::FacebookInterstitialActivityDestroyed);
    ad->LoadAd();
}

// Cycles AdMob, ironSource, Facebook from the failed network over the networks in the
// rotation, until as many loads as there are requestable networks were made.
void AdController::RequestOtherInterstitialAdInLoadFailCase() {
    if (RequestInterstitialLoopCheckCount >= possibleInterstitialRequestTypeCount) return;
    switch (CurrentInterstitialAdType_Request) {
        case AdType::Admob:
            if (IsEnableIronSourceInterstitial)
                RequestIronSourceInterstitialAd();
            else if (IsEnableFacebookInterstitial)
                RequestFacebookInterstitial();
            break;
        case AdType::IronSource:
            if (IsEnableFacebookInterstitial)
                RequestFacebookInterstitial();
            else if (IsEnableAdmobInterstitial)
                RequestAdmobInterstitial();
            break;
        case AdType::Facebook:
            if (IsEnableAdmobInterstitial)
                RequestAdmobInterstitial();
            else if (IsEnableIronSourceInterstitial)
                RequestIronSourceInterstitialAd();
            break;
        case AdType::Luma:
            break;
    }
}

// --- Shows ---

void AdController::ShowAdmobInterstitial() {
    log().Info("------ ShowAdmobInterstitial");
    if (AdmobInterstitialAd && AdmobInterstitialAd->IsLoaded()) {
        AdmobInterstitialAd->Show();
        return;
    }
    log().Info("------- Admob Interstitial not ready try for other interstitial");
    CurrentInterstitialAdType_Show = AdType::Admob;
    ShowOtherInterstitialAd();
}

bool AdController::IsIronSourceInterstitialAdAvailable() {
    return networks().ironSource().IsInterstitialReady();
}

void AdController::ShowIronSourceInterstitialAd() {
    const bool available = IsIronSourceInterstitialAdAvailable();
    log().Info(std::string("------- Show IronSource Interstitial is Available=") +
               BoolText(available));
    if (available) {
        networks().ironSource().ShowInterstitial();
        return;
    }
    log().Info("------- Ironsource Interstitial not ready try for other interstitial");
    CurrentInterstitialAdType_Show = AdType::IronSource;
    ShowOtherInterstitialAd();
}

void AdController::ShowFacebookInterstitial() {
    log().Info(std::string("-------- Show FacebookInterstitial IsFacebookInterstitialLoaded=") +
               BoolText(IsFacebookInterstitialLoaded));
    if (IsFacebookInterstitialLoaded && FacebookInterstitialAd) {
        FacebookInterstitialAd->Show();
        IsFacebookInterstitialLoaded = false;
        return;
    }
    log().Info("------- Facebook Interstitial not ready try for other interstitial");
    CurrentInterstitialAdType_Show = AdType::Facebook;
    ShowOtherInterstitialAd();
}

void AdController::ShowLumaInterstitialAd() {
    log().Info("------- Show Luma Interstitial Ad");
    if (IsLumaReady(adnet::luma::kDefaultPlacement)) {
        networks().luma().Show();
        return;
    }
    log().Info("------- Luma Interstitial not ready try for other interstitial");
    CurrentInterstitialAdType_Show = AdType::Luma;
    ShowOtherInterstitialAd();
}

// Tries AdMob, ironSource, Facebook and Luma in this order, whatever the rotation, skipping the
// network that just failed and those not in the interstitial rotation.
void AdController::ShowOtherInterstitialAd() {
    const AdType failed = CurrentInterstitialAdType_Show;
    log().Info("--------- ShowOtherInterstitial Ad currentType=" + std::string(AdTypeName(failed)));
    if (failed != AdType::Admob && IsEnableAdmobInterstitial && AdmobInterstitialAd &&
        AdmobInterstitialAd->IsLoaded()) {
        AdmobInterstitialAd->Show();
        return;
    }
    if (failed != AdType::IronSource && IsEnableIronSourceInterstitial &&
        IsIronSourceInterstitialAdAvailable()) {
        log().Info("------ Admob Interstitial not ready, Show IronSource Interstital");
        networks().ironSource().ShowInterstitial();
        return;
    }
    if (failed != AdType::Facebook && IsEnableFacebookInterstitial &&
        IsFacebookInterstitialLoaded && FacebookInterstitialAd) {
        log().Info("------ Admob and Ironsource Interstitial not ready, show Facebook Interstital");
        FacebookInterstitialAd->Show();
        IsFacebookInterstitialLoaded = false;
        return;
    }
    if (failed != AdType::Luma && IsEnableLumaInterstitial &&
        IsLumaReady(adnet::luma::kDefaultPlacement)) {
        log().Info(
            "------ Admob Ironsource and Facebook Interstitial not ready, show Luma Interstital");
        networks().luma().Show();
        return;
    }
    log().Info("------ Ads not ready to display");
}

// --- AdMob interstitial events ---

void AdController::HandleOnAdLoaded(const adnet::admob::InterstitialAd& /*sender*/,
                                    const adnet::admob::AdEventArgs& /*args*/) {
    log().Info("-------- Admob HandleAdLoaded event received");
}

void AdController::HandleOnAdFailedToLoad(const adnet::admob::InterstitialAd& /*sender*/,
                                          const adnet::admob::AdFailedToLoadEventArgs& args) {
    log().Info("--------- HandleFailedToReceiveAd event received with message: " + args.Message);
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
        AdmobInterstitialAd.reset();
    }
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
    if (AdManager* manager = AdManager::Instance.get()) manager->RequestAd();
}

// --- Facebook interstitial callbacks ---

void AdController::FacebookInterstitialLoaded() {
    log().Info("-------FB Interstitial ad loaded.");
    IsFacebookInterstitialLoaded = true;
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

void AdController::FacebookInterstitialClosed(const PlacementAd* ad) {
    log().Info("-------FB Interstitial ad did close.");
    IsFacebookInterstitialDidClose = true;
    // Only the ad that closed goes; a newer one requested meanwhile stays.
    if (FacebookInterstitialAd && FacebookInterstitialAd.get() == ad)
        FacebookInterstitialAd->Dispose();
    if (AdManager* manager = AdManager::Instance.get()) manager->RequestAd();
}

void AdController::FacebookInterstitialActivityDestroyed() {
    if (IsFacebookInterstitialDidClose) return;
    log().Info("-------FB Interstitial activity destroyed without being closed first.");
    log().Info("Game should resume.");
}

}  // namespace game
