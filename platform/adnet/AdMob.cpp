/*
 * Gives the shared ad machinery its AdMob face. MobileAds runs one initialisation and hands it,
 * with the hub, to every ad it creates. The ads pass their load requests to FullScreenAd and
 * override its Raise methods, which turn failures and rewards into this network's own event
 * arguments.
 */
#include "adnet/AdMob.h"

#include "adnet/Networks.h"

namespace adnet::admob {

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    ++hub_.count(Network::AdMob).initialisations;
    // Holds its own copy of onComplete, since it runs after Initialize has returned. The result
    // tells whether there was a callback to call.
    const auto raise = [onComplete](bool ok) {
        if (!onComplete) return false;
        onComplete({ok, ok ? "initialised" : "initialisation failed"});
        return true;
    };
    if (init_.state() == Initialisation::State::NotStarted) {
        init_.Begin(hub_, Network::AdMob, raise);
        return;
    }
    // A second call gets its own completion once the first initialisation has finished.
    init_.WhenDone([this, raise](bool ok) {
        // Goes through the hub's schedule with no delay instead of calling onComplete straight
        // from here.
        Delivery done;
        done.raise = [raise, ok] { return raise(ok); };
        hub_.Schedule(0, std::move(done), Network::AdMob);
    });
}

std::shared_ptr<InterstitialAd> MobileAds::CreateInterstitialAd(std::string adUnitId) {
    return std::make_shared<InterstitialAd>(hub_, init_, std::move(adUnitId));
}

std::shared_ptr<RewardedAd> MobileAds::CreateRewardedAd(std::string adUnitId) {
    return std::make_shared<RewardedAd>(hub_, init_, std::move(adUnitId));
}

InterstitialAd::InterstitialAd(Networks& hub, Initialisation& init, std::string adUnitId)
    : FullScreenAd(hub, Network::AdMob, AdKind::Interstitial, &init),
      adUnitId_(std::move(adUnitId)) {}

void InterstitialAd::LoadAd(const AdRequest& /*request*/) {
    // An empty ad unit id goes along with the request as its failure; nullopt means no failure is
    // known beforehand.
    RequestLoad(false, adUnitId_.empty() ? std::optional(Failure::UnknownAdUnit) : std::nullopt);
}

bool InterstitialAd::RaiseLoadFailed(Failure failure) {
    return OnFailedToLoad.Raise(*this, {std::string(FailureText(failure))});
}

RewardedAd::RewardedAd(Networks& hub, Initialisation& init, std::string adUnitId)
    : FullScreenAd(hub, Network::AdMob, AdKind::Rewarded, &init), adUnitId_(std::move(adUnitId)) {}

void RewardedAd::LoadAd(const AdRequest& /*request*/) {
    RequestLoad(false, adUnitId_.empty() ? std::optional(Failure::UnknownAdUnit) : std::nullopt);
}

bool RewardedAd::RaiseLoadFailed(Failure failure) {
    return OnFailedToLoad.Raise(*this, {std::string(FailureText(failure))});
}

bool RewardedAd::RaiseShowFailed(Failure failure) {
    return OnFailedToShow.Raise(*this, {std::string(FailureText(failure))});
}

bool RewardedAd::RaiseReward(bool granted) {
    // A refused reward stops at the && and raises no event; a granted one carries 10 "coins".
    return granted && OnEarnedReward.Raise(*this, {kRewardAmount, std::string(kRewardType)});
}

}  // namespace adnet::admob
