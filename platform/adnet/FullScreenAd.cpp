#include "adnet/FullScreenAd.h"

#include <algorithm>
#include <cassert>

#include "adnet/Initialisation.h"
#include "adnet/Networks.h"

namespace adnet {

std::string_view FailureText(Failure failure) {
    switch (failure) {
        case Failure::NotInitialised:
            return "network not initialised";
        case Failure::UnknownAdUnit:
            return "unknown ad unit";
        case Failure::NoFill:
            return "no fill";
        case Failure::NotReady:
            return "ad not ready";
        case Failure::ScreenTaken:
            return "another ad is on screen";
        case Failure::ShowFailed:
            return "the ad failed to show";
    }
    return "?";
}

// Codes follow the enum order starting at 1, so NoFill, third in the list, gives 3. Reordering
// Failure changes the codes the game receives.
int FailureCode(Failure failure) {
    return 1 + static_cast<int>(failure);
}

FullScreenAd::FullScreenAd(Networks& hub, Network network, AdKind kind, Initialisation* init)
    : hub_(&hub), network_(network), kind_(kind), init_(init) {}

void FullScreenAd::RequestLoad(bool automatic, std::optional<Failure> blocked) {
    Networks* hub = hub_.get();
    if (!hub || state_ == State::Destroyed) return;
    KindCounts& counts = hub->count(network_).of(kind_);
    // Counted before the state check, so a call made while loading or showing raises the count
    // without ever being filled or failed.
    ++(automatic ? counts.autoLoads : counts.loads);
    if (state_ == State::Loading || state_ == State::Showing) return;
    // A Ready ad goes back to Loading too and cannot be shown until the new load fills. Blocked
    // loads also pass through Loading, so repeated calls during the latency start nothing more.
    state_ = State::Loading;
    if (blocked) return FailLoad(*blocked);
    if (!init_) return StartLoading();
    // The callback may run at once or after initialisation ends. Its weak reference lets a dropped
    // ad go meanwhile, and the state check skips one that was discarded while waiting.
    init_->WhenDone([weak = weak_from_this()](bool ok) {
        const auto self = weak.lock();
        if (!self || self->state_ != State::Loading) return;
        if (ok)
            self->StartLoading();
        else
            self->FailLoad(Failure::NotInitialised);
    });
}

void FullScreenAd::StartLoading() {
    Networks* hub = hub_.get();
    if (!hub) return;
    const KindBehaviour& behaviour = hub->of(network_).of(kind_);
    // Fill is decided when loading starts, not when the latency ends; both outcomes take the same
    // latency.
    if (!hub->Roll(behaviour.fill)) return FailLoad(Failure::NoFill);
    At(
        behaviour.loadLatency,
        [](FullScreenAd& ad) {
            ad.state_ = State::Ready;
            ++ad.hub()->count(ad.network_).of(ad.kind_).filled;
        },
        [](FullScreenAd& ad) { return ad.RaiseLoaded(); });
}

void FullScreenAd::FailLoad(Failure failure) {
    Networks* hub = hub_.get();
    if (!hub) return;
    At(
        hub->of(network_).of(kind_).loadLatency,
        [](FullScreenAd& ad) {
            // Idle comes before OnLoadFailed because a load requested by the hook would be ignored
            // while the state is still Loading.
            ad.state_ = State::Idle;
            ++ad.hub()->count(ad.network_).of(ad.kind_).failedLoads;
            ad.OnLoadFailed();
        },
        [failure](FullScreenAd& ad) { return ad.RaiseLoadFailed(failure); });
}

bool FullScreenAd::RequestShow() {
    Networks* hub = hub_.get();
    if (!hub || state_ == State::Destroyed) return false;
    KindCounts& counts = hub->count(network_).of(kind_);
    ++counts.showRequests;
    if (state_ != State::Ready) return RefuseShow(Failure::NotReady);
    if (!hub->ScreenFree()) return RefuseShow(Failure::ScreenTaken);
    if (hub->Roll(hub->of(network_).of(kind_).failShow)) {
        state_ = State::Idle;
        OnShowEnded();
        return RefuseShow(Failure::ShowFailed);
    }
    hub->TakeScreen();
    state_ = State::Showing;
    ++counts.shows;
    record_ = hub->RecordShow(network_, kind_);
    OnShowAccepted();
    const double shownAt = hub->now();
    hub->NoteOnScreen(
        {network_, kind_, shownAt, hub->of(network_).of(kind_).duration, hub->viewerDriven()});
    if (hub->viewerDriven()) {
        AwaitViewer(shownAt);
    } else {
        const ShowPlan plan = hub->Plan(network_, kind_);
        ScheduleOpening(plan);
        ScheduleRest(plan, 0);
    }
    return true;
}

// The caller gets false immediately, while the failure event follows after kOpenDelay. The hub is
// used unchecked because RequestShow has already tested it.
bool FullScreenAd::RefuseShow(Failure failure) {
    ++hub_->count(network_).of(kind_).showFailures;
    At(kOpenDelay, {}, [failure](FullScreenAd& ad) { return ad.RaiseShowFailed(failure); });
    return false;
}

void FullScreenAd::ScheduleOpening(const ShowPlan& plan) {
    At(
        plan.openAt, {}, [](FullScreenAd& ad) { return ad.RaiseOpened(); }, true);
    At(
        plan.openAt, {}, [](FullScreenAd& ad) { return ad.RaiseStarted(); }, true);
}

void FullScreenAd::ScheduleRest(const ShowPlan& plan, double elapsed) {
    hub_->PlanRecorded(record_, plan);
    const auto after = [elapsed](double at) { return std::max(0.0, at - elapsed); };
    const auto raise = [](bool (FullScreenAd::*event)()) {
        return [event](FullScreenAd& ad) { return (ad.*event)(); };
    };
    if (plan.click) At(after(plan.clickAt), {}, raise(&FullScreenAd::RaiseClicked), true);
    if (plan.watched) At(after(plan.endAt), {}, raise(&FullScreenAd::RaiseEnded), true);
    if (plan.rewardGranted || plan.rewardRefused) {
        const bool granted = plan.rewardGranted;
        At(
            after(plan.rewardAt), {},
            [granted](FullScreenAd& ad) { return ad.RaiseReward(granted); }, true);
    }
    // The screen is free before the close event runs, so a handler may show the next ad.
    hub_->ReleaseScreenAfter(after(plan.closeAt));
    At(
        after(plan.closeAt),
        [](FullScreenAd& ad) {
            ad.state_ = State::Idle;
            ad.OnShowEnded();
        },
        [plan](FullScreenAd& ad) {
            return plan.closes ? ad.RaiseClosed(plan) : ad.RaiseActivityDestroyed();
        },
        true);
}

void FullScreenAd::AwaitViewer(double shownAt) {
    ShowPlan opening;
    opening.openAt = kOpenDelay;
    ScheduleOpening(opening);
    // The ad stays alive on screen until the viewer leaves it; a discarded one still frees the
    // screen then, without events.
    hub_->AwaitViewer([self = shared_from_this(), shownAt](Viewer viewer) {
        Networks* hub = self->hub();
        if (!hub) return;
        // The exit plan is built from how long the ad has been on screen, and ScheduleRest then
        // subtracts that same time from its moments.
        const ShowPlan plan =
            PlanViewerExit(hub->of(self->network_).of(self->kind_), self->kind_, viewer,
                           hub->now() - shownAt, [hub](Chance c) { return hub->Roll(c); });
        self->ScheduleRest(plan, hub->now() - shownAt);
    });
}

// Scheduled deliveries stay with the hub; each one checks for Destroyed when it runs and then does
// nothing.
void FullScreenAd::Discard() {
    state_ = State::Destroyed;
}

void FullScreenAd::At(double delay, Change change, Raise raise, bool holdAlive) {
    Networks* hub = hub_.get();
    if (!hub) return;
    const std::weak_ptr<FullScreenAd> weak = weak_from_this();
    assert(!weak.expired() && "full-screen ads must be created with std::make_shared");
    // The lambdas never read this pointer. Capturing it is what keeps the ad alive until the hub
    // lets go of the delivery.
    std::shared_ptr<FullScreenAd> held = holdAlive ? weak.lock() : nullptr;
    Delivery delivery;
    if (change)
        delivery.change = [weak, change, held] {
            const auto self = weak.lock();
            if (self && self->state_ != State::Destroyed) change(*self);
        };
    if (raise)
        delivery.raise = [weak, raise, held] {
            const auto self = weak.lock();
            return self && self->state_ != State::Destroyed && self->CanRaise() && raise(*self);
        };
    hub->Schedule(delay, std::move(delivery), network_, kind_);
}

}  // namespace adnet
