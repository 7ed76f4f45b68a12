#pragma once

#include <functional>
#include <vector>

#include "adnet/Types.h"

namespace adnet {

class Networks;

// A network's initialisation: it takes the configured delay and may fail. Work that needs the
// network waits for it.
class Initialisation {
public:
    enum class State { NotStarted, Starting, Ready, Failed };

    State state() const { return state_; }
    bool ready() const { return state_ == State::Ready; }
    // Starts it; later calls do nothing. `raiseDone` is the network's completion event, if any.
    void Begin(Networks& hub, Network network, std::function<bool(bool ok)> raiseDone = {});
    // Calls `then(ok)` once it has finished: at once when it has, later while it is starting,
    // and at once with false when it was never started.
    void WhenDone(std::function<void(bool ok)> then);

private:
    void Finish(bool ok);

    State state_ = State::NotStarted;
    std::vector<std::function<void(bool)>> waiting_;
};

}  // namespace adnet
