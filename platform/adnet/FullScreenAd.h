#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "adnet/ShowPlan.h"
#include "adnet/Types.h"
#include "engine/Ref.h"

namespace adnet {

class Initialisation;
class Networks;

// Why a load or a show did not work out.
enum class Failure { NotInitialised, UnknownAdUnit, NoFill, NotReady, ScreenTaken, ShowFailed };
std::string_view FailureText(Failure failure);
int FailureCode(Failure failure);

// What every full-screen ad of every network goes through: load (after the network has
// initialised, with its latency and fill), show (one screen, the viewer's timeline) and the
// end of its life. Each network maps the moments onto its own events.
//
// The network keeps an ad alive while it is on screen and until its last event of that show;
// otherwise an ad that its holder dropped or destroyed gets no more events.
// Create ads with std::make_shared: the pending events watch them through weak references.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    Network network() const { return network_; }
    AdKind kind() const { return kind_; }
    bool ready() const { return state_ == State::Ready; }
    bool onScreen() const { return state_ == State::Showing; }
    bool destroyed() const { return state_ == State::Destroyed; }

protected:
    // `init` is the network's initialisation that loads wait for; none for networks without.
    FullScreenAd(Networks& hub, Network network, AdKind kind, Initialisation* init);

    // Starts a load unless one is running or the ad is on screen. `automatic` loads are the
    // network's own; a `blocked` load fails for that reason after the load latency.
    void RequestLoad(bool automatic, std::optional<Failure> blocked = {});
    // Puts a ready ad on screen; false when it is not ready, the screen is taken or the show
    // fails, each reported through RaiseShowFailed.
    bool RequestShow();
    // No more events, from now on.
    void Discard();
    Networks* hub() const { return hub_.get(); }

    // The network's events; each returns whether a handler of the game received it.
    virtual bool RaiseLoaded() = 0;
    virtual bool RaiseLoadFailed(Failure failure) = 0;
    virtual bool RaiseShowFailed(Failure failure) = 0;
    virtual bool RaiseOpened() = 0;
    virtual bool RaiseStarted() { return false; }  // a second opening event, where there is one
    virtual bool RaiseClicked() = 0;
    virtual bool RaiseEnded() { return false; }  // the video played to its end
    virtual bool RaiseReward(bool granted) = 0;
    virtual bool RaiseClosed(const ShowPlan& plan) = 0;
    virtual bool RaiseActivityDestroyed() = 0;
    // Whether events can reach the game at all.
    virtual bool CanRaise() const { return true; }

    // For networks that load by themselves.
    virtual void OnLoadFailed() {}
    virtual void OnShowAccepted() {}
    virtual void OnShowEnded() {}

private:
    enum class State { Idle, Loading, Ready, Showing, Destroyed };
    using Change = std::function<void(FullScreenAd&)>;
    using Raise = std::function<bool(FullScreenAd&)>;

    void StartLoading();
    void FailLoad(Failure failure);
    bool RefuseShow(Failure failure);
    void ScheduleOpening(const ShowPlan& plan);
    // The moments of `plan` after `elapsed` seconds of the show; earlier ones happen at once.
    void ScheduleRest(const ShowPlan& plan, double elapsed);
    // A person decides when the ad leaves: only the opening is scheduled until then.
    void AwaitViewer(double shownAt);
    // Schedules a moment of this ad. `holdAlive` keeps the ad until then.
    void At(double delay, Change change, Raise raise, bool holdAlive = false);

    engine::Ref<Networks> hub_;
    Network network_;
    AdKind kind_;
    Initialisation* init_;
    State state_ = State::Idle;
    std::size_t record_ = 0;  // the hub's record of the show on screen
};

}  // namespace adnet
