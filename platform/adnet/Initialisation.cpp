/*
 * Runs a network's one-time start-up and holds back callbacks until its outcome is known.
 */
#include "adnet/Initialisation.h"

#include <utility>

#include "adnet/Networks.h"

namespace adnet {

void Initialisation::Begin(Networks& hub, Network network, std::function<bool(bool)> raiseDone) {
    if (state_ != State::NotStarted) return;
    state_ = State::Starting;
    // The outcome is fixed here, so changing initFails during the delay has no effect. A failure
    // is final, because Begin acts only from NotStarted.
    const bool ok = !hub.of(network).initFails;
    Delivery done;
    done.change = [this, ok] { Finish(ok); };
    if (raiseDone) done.raise = [raiseDone, ok] { return raiseDone(ok); };
    hub.Schedule(hub.of(network).initDelay, std::move(done), network);
}

void Initialisation::WhenDone(std::function<void(bool)> then) {
    if (state_ == State::Starting) {
        waiting_.push_back(std::move(then));
        return;
    }
    then(state_ == State::Ready);
}

void Initialisation::Finish(bool ok) {
    state_ = ok ? State::Ready : State::Failed;
    // The list is emptied before the callbacks run, and a WhenDone call made from one of them is
    // answered directly.
    for (auto& then : std::exchange(waiting_, {})) then(ok);
}

}  // namespace adnet
