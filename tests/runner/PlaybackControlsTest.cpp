// PlaybackControls: the keys a spectator presses, as the pause and speed they make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/PlaybackControls.h"

namespace runner {
namespace {

using engine::KeyCode;

// Five speeds stand in a row, 0.25, 0.5, 1, 2 and 4, picked by the digits 1 to 5; arrows move one
// place and stop at either end.
TEST(PlaybackControlsTest, KeysPauseAndStepThroughTheSpeeds) {
    const struct {
        const char* name;
        std::vector<KeyCode> keys;
        bool paused;
        float speed;
        // One letter per onChange call, in order. A key that leaves the speed as it was adds none:
        // from 1, Alpha5 jumps to 4 and RightArrow stays there, so the row expects a single "s".
        std::string changes;  // p: the pause, s: the speed
    } cases[] = {
        {"nothing", {}, false, 1, ""},
        {"space pauses, again goes on", {KeyCode::Space, KeyCode::Space}, false, 1, "pp"},
        {"right doubles", {KeyCode::RightArrow}, false, 2, "s"},
        {"up doubles too", {KeyCode::UpArrow, KeyCode::UpArrow}, false, 4, "ss"},
        {"four times is the top", {KeyCode::Alpha5, KeyCode::RightArrow}, false, 4, "s"},
        {"down halves", {KeyCode::DownArrow}, false, 0.5f, "s"},
        {"a quarter is the bottom", {KeyCode::Alpha1, KeyCode::LeftArrow}, false, 0.25f, "s"},
        {"a digit picks", {KeyCode::Alpha4, KeyCode::Alpha2}, false, 0.5f, "ss"},
        {"the same speed again is no change", {KeyCode::Alpha3}, false, 1, ""},
        {"other keys do nothing", {KeyCode::Alpha6, KeyCode::A}, false, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaybackControls controls(false);
        std::string changes;
        controls.onChange = [&changes](bool pause) { changes += pause ? "p" : "s"; };
        for (KeyCode key : c.keys) controls.Key(key);
        EXPECT_EQ(controls.paused(), c.paused);
        // Exact comparison of floats works here because each speed is a power of two, which a
        // float holds without rounding.
        EXPECT_EQ(controls.speed(), c.speed);
        EXPECT_EQ(changes, c.changes);
    }
}

TEST(PlaybackControlsTest, ThePagesButtonsStepAsTheKeysDo) {
    PlaybackControls controls(true);  // the page waits for a tap
    EXPECT_TRUE(controls.paused());
    controls.TogglePause();
    EXPECT_FALSE(controls.paused());
    controls.StepSpeed(1);
    EXPECT_EQ(controls.speed(), 2);
    // A step past the end is cut to the range, not ignored: 9 places up from 2 ends at 4, and 9
    // down from there at 0.25.
    controls.StepSpeed(9);
    EXPECT_EQ(controls.speed(), 4);
    controls.StepSpeed(-9);
    EXPECT_EQ(controls.speed(), 0.25f);
}

}  // namespace
}  // namespace runner
