#pragma once

#include <cstddef>
#include <functional>

#include "engine/Input.h"

namespace runner {

// The pause and speed of a replay played for a spectator, in a window or on a page: Space pauses
// and goes on, the arrow keys step the speed between a quarter and four times, 1 to 5 pick it.
class PlaybackControls {
public:
    explicit PlaybackControls(bool paused) : paused_(paused) {}

    void Key(engine::KeyCode key);
    void TogglePause();
    // One speed slower (negative) or faster (positive); the ends stay where they are.
    void StepSpeed(int steps);

    bool paused() const { return paused_; }
    float speed() const;

    // Told after every change; `pause` says whether it was the pause (else the speed).
    std::function<void(bool pause)> onChange;

private:
    void ChooseSpeed(std::size_t index);

    bool paused_;
    std::size_t speed_ = 2;  // 1x
};

}  // namespace runner
