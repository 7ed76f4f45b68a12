/*
 * Gives the game one agent whose events report on an interstitial and a rewarded ad. The game's
 * calls go down through RequestLoad and RequestShow of the shared FullScreenAd base, and the
 * overridden Raise methods bring results back as the agent's events. Both ads are given the
 * agent's single init_. An interstitial loads when the game asks, while the rewarded ad keeps
 * itself going through its load and show hooks and the hub's delivery queue.
 */
#include "adnet/IronSource.h"

#include "adnet/FullScreenAd.h"
#include "adnet/Networks.h"
#include "engine/Log.h"

namespace adnet::ironsource {

namespace {

Error ErrorOf(Failure failure) {
    return {FailureCode(failure), std::string(FailureText(failure))};
}

}  // namespace

class Agent::Interstitial : public FullScreenAd {
public:
    Interstitial(Networks& hub, Agent& agent)
        : FullScreenAd(hub, Network::IronSource, AdKind::Interstitial, &agent.init_),
          agent_(agent) {}
    // A load asked for before Init has listed the interstitial unit is still requested, but
    // carries NotInitialised as its failure.
    void Load(bool unitReady) {
        RequestLoad(false, unitReady ? std::nullopt : std::optional(Failure::NotInitialised));
    }
    bool Show() { return RequestShow(); }

private:
    bool RaiseLoaded() override { return agent_.InterstitialReady.Raise(); }
    bool RaiseLoadFailed(Failure f) override {
        return agent_.InterstitialLoadFailed.Raise(ErrorOf(f));
    }
    bool RaiseShowFailed(Failure f) override {
        return agent_.InterstitialShowFailed.Raise(ErrorOf(f));
    }
    bool RaiseOpened() override { return agent_.InterstitialOpened.Raise(); }
    bool RaiseStarted() override { return agent_.InterstitialShowSucceeded.Raise(); }
    bool RaiseClicked() override { return agent_.InterstitialClicked.Raise(); }
    bool RaiseReward(bool) override { return false; }
    bool RaiseClosed(const ShowPlan&) override { return agent_.InterstitialClosed.Raise(); }
    bool RaiseActivityDestroyed() override { return false; }

    Agent& agent_;
};

class Agent::RewardedVideo : public FullScreenAd {
public:
    RewardedVideo(Networks& hub, Agent& agent)
        : FullScreenAd(hub, Network::IronSource, AdKind::Rewarded, &agent.init_), agent_(agent) {}
    void Load() { RequestLoad(true); }
    bool Show() { return RequestShow(); }

private:
    bool RaiseLoaded() override { return agent_.RewardedAvailabilityChanged.Raise(true); }
    bool RaiseLoadFailed(Failure) override { return false; }
    bool RaiseShowFailed(Failure f) override { return agent_.RewardedShowFailed.Raise(ErrorOf(f)); }
    bool RaiseOpened() override { return agent_.RewardedOpened.Raise(); }
    bool RaiseStarted() override { return agent_.RewardedStarted.Raise(); }
    bool RaiseClicked() override { return agent_.RewardedClicked.Raise(RewardedPlacement()); }
    bool RaiseEnded() override { return agent_.RewardedEnded.Raise(); }
    // A refused reward stops at the && and returns false, so RewardedRewarded is not raised.
    bool RaiseReward(bool granted) override {
        return granted && agent_.RewardedRewarded.Raise(RewardedPlacement());
    }
    bool RaiseClosed(const ShowPlan&) override { return agent_.RewardedClosed.Raise(); }
    bool RaiseActivityDestroyed() override { return false; }

    // Queues another attempt after the retry delay, unless the initialisation itself has failed;
    // then no new attempt is queued.
    void OnLoadFailed() override {
        if (agent_.init_.state() == Initialisation::State::Failed) return;
        LoadLater(hub()->of(Network::IronSource).retryDelay);
    }
    // Availability goes false through the queue with no delay, so handlers hear of it in a
    // LateUpdate pass and not inside the show call.
    void OnShowAccepted() override {
        Delivery gone;
        gone.raise = [&agent = agent_] { return agent.RewardedAvailabilityChanged.Raise(false); };
        hub()->Schedule(0, std::move(gone), Network::IronSource, AdKind::Rewarded);
    }
    void OnShowEnded() override { Load(); }

    void LoadLater(double delay) {
        Delivery reload;
        // The queue holds a weak reference, so a waiting reload does not keep the ad alive and
        // does nothing once it is gone.
        reload.change = [weak = weak_from_this()] {
            if (const auto self = weak.lock()) static_cast<RewardedVideo&>(*self).Load();
        };
        hub()->Schedule(delay, std::move(reload));
    }

    Agent& agent_;
};

Agent::Agent(Networks& hub)
    : hub_(hub),
      interstitial_(std::make_shared<Interstitial>(hub, *this)),
      rewarded_(std::make_shared<RewardedVideo>(hub, *this)) {}

Agent::~Agent() = default;

// A function-local static, so the reference handed to handlers stays valid after the event.
const Placement& Agent::RewardedPlacement() {
    static const Placement placement{"rewarded", "coins", 10};
    return placement;
}

void Agent::Init(const std::string& appKey, const std::vector<AdUnit>& adUnits) {
    ++hub_.count(Network::IronSource).initialisations;
    if (appKey.empty()) {
        hub_.log().Error("adnet ironsource: Init needs an application key; nothing initialised");
        return;
    }
    // The first key stays: Init with "a" and then "b" leaves "a".
    if (appKey_.empty()) appKey_ = appKey;
    init_.Begin(hub_, Network::IronSource);
    for (AdUnit unit : adUnits) {
        if (unit == AdUnit::Interstitial) interstitialUnit_ = true;
        // Only the first mention of the rewarded unit starts a load; a repeat, in this list or a
        // later call, would start a second load cycle beside the running one.
        if (unit != AdUnit::RewardedVideo || rewardedUnit_) continue;
        rewardedUnit_ = true;
        rewarded_->Load();
    }
}

void Agent::LoadInterstitial() {
    if (!interstitial_->ready()) return interstitial_->Load(interstitialUnit_);
    // Already loaded: the agent says so again after the usual latency.
    KindCounts& counts = hub_.count(Network::IronSource).interstitial;
    // RequestLoad is bypassed on this branch, so it counts the load and the fill itself.
    ++counts.loads;
    ++counts.filled;
    Delivery ready;
    ready.raise = [this] { return InterstitialReady.Raise(); };
    hub_.Schedule(hub_.of(Network::IronSource).interstitial.loadLatency, std::move(ready),
                  Network::IronSource, AdKind::Interstitial);
}

bool Agent::IsInterstitialReady() const {
    return interstitial_->ready();
}

void Agent::ShowInterstitial() {
    interstitial_->Show();
}

bool Agent::IsRewardedVideoAvailable() const {
    return rewarded_->ready();
}

void Agent::ShowRewardedVideo() {
    rewarded_->Show();
}

void Agent::ValidateIntegration() {
    ++hub_.count(Network::IronSource).validations;
    // A listed unit reads "initialising" while init_ is not ready; an unlisted one reads "not
    // initialised" whatever init_ says.
    const auto unit = [this](bool listed) {
        return !listed ? "not initialised" : init_.ready() ? "initialised" : "initialising";
    };
    hub_.log().Info("adnet ironsource: integration check: app key " +
                    (appKey_.empty() ? std::string("missing") : "'" + appKey_ + "'") +
                    ", rewarded video " + unit(rewardedUnit_) + ", interstitial " +
                    unit(interstitialUnit_));
}

// Records the flag and counts the notice; the ads' clock follows the engine's own pause, not this
// one.
void Agent::OnApplicationPause(bool isPaused) {
    ++hub_.count(Network::IronSource).pauseNotices;
    paused_ = isPaused;
}

}  // namespace adnet::ironsource
