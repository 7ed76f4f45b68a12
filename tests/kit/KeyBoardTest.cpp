/*
 * Feeds key presses through a KeyBoard into an Input and checks that an arrow also acts as its
 * letter key, with W held as long as either source holds it.
 */
#include "kit/KeyBoard.h"

#include <gtest/gtest.h>

#include "engine/Input.h"

namespace {

using engine::KeyCode;

TEST(Keys, ArrowsCountAsWasdWithoutHidingTheirOwnKeys) {
    engine::Input input;
    kit::KeyBoard keys(kit::ArrowKeysAsWasd());
    keys.Press(KeyCode::UpArrow, true, input);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::W));
    EXPECT_TRUE(input.GetKey(KeyCode::UpArrow));

    // W held by itself stays held when the arrow goes up.
    keys.Press(KeyCode::W, true, input);
    // W was pressed by two keys, so letting go of one must not release it.
    keys.Press(KeyCode::UpArrow, false, input);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKey(KeyCode::W));
    EXPECT_FALSE(input.GetKey(KeyCode::UpArrow));
    keys.Press(KeyCode::W, false, input);
    input.BeginFrame();
    EXPECT_FALSE(input.GetKey(KeyCode::W));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::W));

    keys.Press(KeyCode::None, true, input);  // unknown keys are ignored
}

}  // namespace
