/*
 * Runs a network whose placements load by themselves and whose news goes to registered listeners.
 * Initialize starts the shared init_ and asks the placements to load; each then loads again after
 * a failed load or an ended show. Results climb from a placement's Raise methods through Ads::Tell
 * to the listeners. Placements must be set before Initialize, because that is where their first
 * load starts.
 */
#include "adnet/Luma.h"

#include <algorithm>

#include "adnet/FullScreenAd.h"
#include "adnet/Networks.h"

namespace adnet::luma {

std::string_view ShowResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            return "failed";
        case ShowResult::Skipped:
            return "skipped";
        case ShowResult::Finished:
            return "finished";
    }
    return "?";
}

class Ads::Placement : public FullScreenAd {
public:
    Placement(Networks& hub, Ads& ads, std::string id, AdKind kind)
        : FullScreenAd(hub, Network::Luma, kind, &ads.init_), ads_(ads), id_(std::move(id)) {}

    const std::string& id() const { return id_; }
    void Load() { RequestLoad(true); }
    bool Show() { return RequestShow(); }

private:
    bool RaiseLoaded() override {
        return ads_.Tell([this](Listener& l) { l.OnReady(id_); });
    }
    bool RaiseLoadFailed(Failure) override { return false; }
    // The reason is dropped here: listeners get just the failed result.
    bool RaiseShowFailed(Failure) override { return Finish(ShowResult::Failed); }
    bool RaiseOpened() override {
        return ads_.Tell([this](Listener& l) { l.OnStart(id_); });
    }
    bool RaiseClicked() override { return false; }
    bool RaiseReward(bool) override { return false; }
    bool RaiseClosed(const ShowPlan& plan) override {
        // Only `watched` decides the result, so a viewer who closes early also counts as skipped,
        // and a refused reward still reads finished.
        return Finish(plan.watched ? ShowResult::Finished : ShowResult::Skipped);
    }
    bool RaiseActivityDestroyed() override { return false; }

    void OnLoadFailed() override {
        if (ads_.init_.state() == Initialisation::State::Failed) return;
        LoadLater(hub()->of(Network::Luma).retryDelay);
    }
    void OnShowEnded() override { Load(); }

    bool Finish(ShowResult result) {
        return ads_.Tell([this, result](Listener& l) { l.OnFinish(id_, result); });
    }
    void LoadLater(double delay) {
        Delivery reload;
        // SetPlacements may drop a placement while its reload waits; the weak reference then fails
        // to lock and the reload does nothing.
        reload.change = [weak = weak_from_this()] {
            if (const auto self = weak.lock()) static_cast<Placement&>(*self).Load();
        };
        hub()->Schedule(delay, std::move(reload));
    }

    Ads& ads_;
    std::string id_;
};

Ads::Ads(Networks& hub) : hub_(hub) {
    SetPlacements({{std::string(kDefaultPlacement), AdKind::Interstitial},
                   {std::string(kRewardedPlacement), AdKind::Rewarded}});
}

Ads::~Ads() = default;

void Ads::SetPlacements(const std::vector<std::pair<std::string, AdKind>>& placements) {
    placements_.clear();
    for (const auto& [id, kind] : placements)
        placements_.push_back(std::make_shared<Placement>(hub_, *this, id, kind));
}

void Ads::AddListener(Listener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void Ads::RemoveListener(Listener& listener) {
    std::erase(listeners_, &listener);
}

void Ads::Initialize(const std::string& gameId, bool testMode) {
    ++hub_.count(Network::Luma).initialisations;
    if (init_.state() != Initialisation::State::NotStarted) return;
    if (gameId.empty()) {
        // The error arrives from the queue, not inside this call. The state stays NotStarted, so a
        // later call with an id can still initialise.
        Delivery error;
        error.raise = [this] {
            return Tell([](Listener& l) { l.OnError("Initialize needs a game id"); });
        };
        hub_.Schedule(0, std::move(error), Network::Luma);
        return;
    }
    testMode_ = testMode;
    // Success raises no listener event; the callback returns true only when initialisation failed
    // and a listener was there to hear it.
    init_.Begin(hub_, Network::Luma, [this](bool ok) {
        return !ok && Tell([](Listener& l) { l.OnError("initialisation failed"); });
    });
    for (const auto& placement : placements_) placement->Load();
}

bool Ads::IsReady(std::string_view placementId) const {
    const Placement* placement = Find(placementId);
    return placement && placement->ready();
}

void Ads::Show(const std::string& placementId) {
    if (Placement* placement = Find(placementId)) {
        placement->Show();
        return;
    }
    // An unknown id has no placement to count it, so it is counted here under rewarded, and the
    // failed finish follows after kOpenDelay, 0.1 s. Scheduled without a kind, that event is not
    // duplicated.
    ++hub_.count(Network::Luma).rewarded.showRequests;
    ++hub_.count(Network::Luma).rewarded.showFailures;
    Delivery failed;
    failed.raise = [this, placementId] {
        return Tell([&](Listener& l) { l.OnFinish(placementId, ShowResult::Failed); });
    };
    hub_.Schedule(kOpenDelay, std::move(failed), Network::Luma);
}

// The first match wins if ids repeat. placements_ owns the result, so the pointer must not be kept
// across SetPlacements.
Ads::Placement* Ads::Find(std::string_view placementId) const {
    for (const auto& placement : placements_)
        if (placement->id() == placementId) return placement.get();
    return nullptr;
}

bool Ads::Tell(const std::function<void(Listener&)>& call) {
    if (listeners_.empty()) return false;
    // A listener may add or remove listeners during its call, so the loop walks a copy and
    // rechecks the live list. If A removes B, B is skipped; one added now waits for the next
    // event.
    const auto snapshot = listeners_;
    for (Listener* listener : snapshot)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            call(*listener);
    return true;
}

}  // namespace adnet::luma
