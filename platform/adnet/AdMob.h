#pragma once

#include <functional>
#include <memory>
#include <string>

#include "adnet/Event.h"
#include "adnet/FullScreenAd.h"
#include "adnet/Initialisation.h"

namespace adnet {
class Networks;
}

// The AdMob-style network: initialise with a completion callback, then one ad object per ad
// unit and load, each with its own events.
namespace adnet::admob {

struct InitializationStatus {
    bool initialised = false;
    std::string description;
};
struct AdRequest {};  // the game sends empty requests
struct AdEventArgs {};
struct AdFailedToLoadEventArgs {
    std::string Message;
};
struct AdErrorEventArgs {
    std::string Message;
};
struct Reward {
    double Amount = 0;
    std::string Type;
};

class InterstitialAd;
class RewardedAd;

class MobileAds {
public:
    explicit MobileAds(Networks& hub) : hub_(hub) {}

    // Loads wait for the initialisation; `onComplete` comes when it has finished.
    void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    bool IsInitialized() const { return init_.ready(); }
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(std::string adUnitId);
    std::shared_ptr<RewardedAd> CreateRewardedAd(std::string adUnitId);

private:
    Networks& hub_;
    Initialisation init_;
};

// Create through MobileAds::CreateInterstitialAd. One load, one show; load again after it closed.
class InterstitialAd : public FullScreenAd {
public:
    InterstitialAd(Networks& hub, Initialisation& init, std::string adUnitId);

    const std::string& adUnitId() const { return adUnitId_; }
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return ready(); }
    // There is no show-failed event: a show that cannot happen does nothing.
    void Show() { RequestShow(); }
    // No more events; an ad on screen still goes away.
    void Destroy() { Discard(); }

    Event<const InterstitialAd&, const AdEventArgs&> OnLoaded;
    Event<const InterstitialAd&, const AdFailedToLoadEventArgs&> OnFailedToLoad;
    Event<const InterstitialAd&, const AdEventArgs&> OnOpening;
    Event<const InterstitialAd&, const AdEventArgs&> OnClosed;
    Event<const InterstitialAd&, const AdEventArgs&> OnLeavingApplication;  // after a click

private:
    bool RaiseLoaded() override { return OnLoaded.Raise(*this, {}); }
    bool RaiseLoadFailed(Failure failure) override;
    bool RaiseShowFailed(Failure) override { return false; }
    bool RaiseOpened() override { return OnOpening.Raise(*this, {}); }
    bool RaiseClicked() override { return OnLeavingApplication.Raise(*this, {}); }
    bool RaiseReward(bool) override { return false; }
    bool RaiseClosed(const ShowPlan&) override { return OnClosed.Raise(*this, {}); }
    bool RaiseActivityDestroyed() override { return false; }

    std::string adUnitId_;
};

// Create through MobileAds::CreateRewardedAd.
class RewardedAd : public FullScreenAd {
public:
    static constexpr double kRewardAmount = 10;
    static constexpr std::string_view kRewardType = "coins";

    RewardedAd(Networks& hub, Initialisation& init, std::string adUnitId);

    const std::string& adUnitId() const { return adUnitId_; }
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return ready(); }
    void Show() { RequestShow(); }
    void Destroy() { Discard(); }

    Event<const RewardedAd&, const AdEventArgs&> OnLoaded;
    Event<const RewardedAd&, const AdFailedToLoadEventArgs&> OnFailedToLoad;
    Event<const RewardedAd&, const AdEventArgs&> OnOpening;
    Event<const RewardedAd&, const AdErrorEventArgs&> OnFailedToShow;
    Event<const RewardedAd&, const Reward&> OnEarnedReward;
    Event<const RewardedAd&, const AdEventArgs&> OnClosed;

private:
    bool RaiseLoaded() override { return OnLoaded.Raise(*this, {}); }
    bool RaiseLoadFailed(Failure failure) override;
    bool RaiseShowFailed(Failure failure) override;
    bool RaiseOpened() override { return OnOpening.Raise(*this, {}); }
    bool RaiseClicked() override { return false; }
    bool RaiseReward(bool granted) override;
    bool RaiseClosed(const ShowPlan&) override { return OnClosed.Raise(*this, {}); }
    bool RaiseActivityDestroyed() override { return false; }

    std::string adUnitId_;
};

}  // namespace adnet::admob
