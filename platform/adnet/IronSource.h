#pragma once

#include <memory>
#include <string>
#include <vector>

#include "adnet/Event.h"
#include "adnet/Initialisation.h"

namespace adnet {
class Networks;
}

// The ironSource-style network: one agent for the app, initialised with the app key per ad unit.
// The game loads interstitials; rewarded videos load by themselves once their unit is
// initialised and again after each show, and retry a failed load after the retry delay.
namespace adnet::ironsource {

enum class AdUnit { RewardedVideo, Interstitial };

struct Error {
    int code = 0;
    std::string description;
};

struct Placement {
    std::string name;
    std::string rewardName;
    int rewardAmount = 0;
};

class Agent {
public:
    explicit Agent(Networks& hub);
    ~Agent();
    Agent(const Agent&) = delete;
    Agent& operator=(const Agent&) = delete;

    // May be called once per ad unit; the first call starts the initialisation.
    void Init(const std::string& appKey, const std::vector<AdUnit>& adUnits);
    void LoadInterstitial();
    bool IsInterstitialReady() const;
    void ShowInterstitial();
    bool IsRewardedVideoAvailable() const;
    void ShowRewardedVideo();
    // Writes what the agent knows of its set-up to the log.
    void ValidateIntegration();
    void OnApplicationPause(bool isPaused);
    bool applicationPaused() const { return paused_; }

    Event<> InterstitialReady;
    Event<const Error&> InterstitialLoadFailed;
    Event<> InterstitialShowSucceeded;
    Event<const Error&> InterstitialShowFailed;
    Event<> InterstitialClicked;
    Event<> InterstitialOpened;
    Event<> InterstitialClosed;

    Event<> RewardedOpened;
    Event<const Placement&> RewardedClicked;
    Event<> RewardedClosed;
    Event<bool> RewardedAvailabilityChanged;
    Event<> RewardedStarted;
    Event<> RewardedEnded;
    Event<const Placement&> RewardedRewarded;
    Event<const Error&> RewardedShowFailed;

    static const Placement& RewardedPlacement();

private:
    class Interstitial;
    class RewardedVideo;

    Networks& hub_;
    Initialisation init_;
    std::string appKey_;
    bool interstitialUnit_ = false;
    bool rewardedUnit_ = false;
    bool paused_ = false;
    std::shared_ptr<Interstitial> interstitial_;
    std::shared_ptr<RewardedVideo> rewarded_;
};

}  // namespace adnet::ironsource
