/*
 * Turns keys into a pause flag and an index into a table of speeds; arrows and digits both go
 * through ChooseSpeed, so listeners hear of a speed only when it changes.
 */
#include "runner/PlaybackControls.h"

#include <array>

namespace runner {

namespace {

constexpr std::array<float, 5> kSpeeds = {0.25f, 0.5f, 1, 2, 4};

}  // namespace

void PlaybackControls::Key(engine::KeyCode key) {
    using engine::KeyCode;
    if (key == KeyCode::Space) return TogglePause();
    if (key == KeyCode::LeftArrow || key == KeyCode::DownArrow) return StepSpeed(-1);
    if (key == KeyCode::RightArrow || key == KeyCode::UpArrow) return StepSpeed(1);
    // Relies on consecutive digit key codes: Alpha3 gives 2, which is 1x.
    const int digit = static_cast<int>(key) - static_cast<int>(KeyCode::Alpha1);
    if (digit >= 0 && digit < static_cast<int>(kSpeeds.size()))
        ChooseSpeed(static_cast<std::size_t>(digit));
}

void PlaybackControls::TogglePause() {
    paused_ = !paused_;
    if (onChange) onChange(true);
}

void PlaybackControls::StepSpeed(int steps) {
    // Signed, so a step down from index 0 gives -1 and is held at 0 instead of wrapping.
    const int index = static_cast<int>(speed_) + steps;
    const int last = static_cast<int>(kSpeeds.size()) - 1;
    ChooseSpeed(static_cast<std::size_t>(index < 0 ? 0 : index > last ? last : index));
}

float PlaybackControls::speed() const {
    return kSpeeds[speed_];
}

void PlaybackControls::ChooseSpeed(std::size_t index) {
    if (index == speed_) return;
    speed_ = index;
    if (onChange) onChange(false);
}

}  // namespace runner
