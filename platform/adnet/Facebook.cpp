/*
 * Creates Facebook ads and passes their load outcomes to the callbacks set on each ad, while
 * FullScreenAd does the timing and counting.
 */
#include "adnet/Facebook.h"

#include "adnet/Networks.h"
#include "engine/Log.h"

namespace adnet::facebook {

std::shared_ptr<InterstitialAd> Audience::CreateInterstitialAd(std::string placementId) {
    return std::make_shared<InterstitialAd>(hub_, std::move(placementId));
}

std::shared_ptr<RewardedVideoAd> Audience::CreateRewardedVideoAd(std::string placementId) {
    return std::make_shared<RewardedVideoAd>(hub_, std::move(placementId));
}

PlacementAd::PlacementAd(Networks& hub, AdKind kind, std::string placementId)
    : FullScreenAd(hub, Network::Facebook, kind, nullptr), placementId_(std::move(placementId)) {}

void PlacementAd::LoadAd() {
    // Warns at most once per ad and loads anyway. The owner is looked up again when an event is
    // due, so registering before the load latency ends still brings the callback.
    if (!owner_ && !warned_ && hub()) {
        warned_ = true;
        hub()->log().Warning("adnet facebook: the ad for placement '" + placementId_ +
                             "' is not registered with a scene object; its callbacks will not run");
    }
    // An empty placement still counts as a load and fails only after the usual latency.
    RequestLoad(false, placementId_.empty() ? std::optional(Failure::UnknownAdUnit) : std::nullopt);
}

bool PlacementAd::Call(const std::function<void()>& callback) {
    if (!callback) return false;
    callback();
    return true;
}

bool PlacementAd::RaiseLoadFailed(Failure failure) {
    if (!onFailedToLoad) return false;
    onFailedToLoad(std::string(FailureText(failure)));
    return true;
}

}  // namespace adnet::facebook
