#pragma once

#include <functional>
#include <memory>
#include <string>

#include "adnet/FullScreenAd.h"
#include "engine/Object.h"
#include "engine/Ref.h"

namespace adnet {
class Networks;
}

// The Facebook-style network: no initialisation; one ad object per placement, registered with
// a scene object, with one callback per event. Callbacks run only while the registered object
// lives, so an ad that was never registered loads and shows but reports nothing.
namespace adnet::facebook {

class InterstitialAd;
class RewardedVideoAd;

class Audience {
public:
    explicit Audience(Networks& hub) : hub_(hub) {}
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(std::string placementId);
    std::shared_ptr<RewardedVideoAd> CreateRewardedVideoAd(std::string placementId);

private:
    Networks& hub_;
};

// What both Facebook ad objects share: placement, registration, load, show and dispose.
class PlacementAd : public FullScreenAd {
public:
    const std::string& placementId() const { return placementId_; }
    void Register(engine::Object& owner) { owner_ = &owner; }
    void LoadAd();
    // False when the ad is not loaded, the screen is taken or the show failed.
    bool Show() { return RequestShow(); }
    // No more callbacks; an ad on screen still goes away.
    void Dispose() { Discard(); }

    std::function<void()> onLoaded;
    std::function<void(const std::string& error)> onFailedToLoad;
    std::function<void()> onImpression;
    std::function<void()> onClick;
    std::function<void()> onClosed;
    std::function<void()> onActivityDestroyed;  // it went away without a close

protected:
    PlacementAd(Networks& hub, AdKind kind, std::string placementId);
    static bool Call(const std::function<void()>& callback);

private:
    bool RaiseLoaded() override { return Call(onLoaded); }
    bool RaiseLoadFailed(Failure failure) override;
    bool RaiseShowFailed(Failure) override { return false; }
    bool RaiseOpened() override { return Call(onImpression); }
    bool RaiseClicked() override { return Call(onClick); }
    bool RaiseClosed(const ShowPlan&) override { return Call(onClosed); }
    bool RaiseActivityDestroyed() override { return Call(onActivityDestroyed); }
    bool CanRaise() const override { return static_cast<bool>(owner_); }

    std::string placementId_;
    engine::Ref<engine::Object> owner_;
    bool warned_ = false;
};

// Create through Audience::CreateInterstitialAd.
class InterstitialAd : public PlacementAd {
public:
    InterstitialAd(Networks& hub, std::string placementId)
        : PlacementAd(hub, AdKind::Interstitial, std::move(placementId)) {}

private:
    bool RaiseReward(bool) override { return false; }
};

// Create through Audience::CreateRewardedVideoAd. The reward is checked by the network's
// server: validated, or not validated (no-reward).
class RewardedVideoAd : public PlacementAd {
public:
    RewardedVideoAd(Networks& hub, std::string placementId)
        : PlacementAd(hub, AdKind::Rewarded, std::move(placementId)) {}

    std::function<void()> onRewardValidated;
    std::function<void()> onRewardNotValidated;

private:
    bool RaiseReward(bool granted) override {
        return Call(granted ? onRewardValidated : onRewardNotValidated);
    }
};

}  // namespace adnet::facebook
