#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/prefs/MemoryPrefs.h"
#include "kit/InputSource.h"
#include "kit/VehicleSettings.h"

namespace {

using engine::KeyCode;
using kit::ControllerType;
using kit::InputSource;
using kit::ScriptedAxis;

class InputSourceTest : public ::testing::Test {
protected:
    engine::MemoryPrefs prefs;
    engine::Engine engine{prefs};
    engine::Input input;
    InputSource& source = InputSource::Of(engine);

    void Use(ControllerType type) { kit::VehicleSettings::Of(engine).controllerType = type; }
};

TEST_F(InputSourceTest, KeyboardHeldKeysGiveFullValues) {
    Use(ControllerType::Keyboard);
    EXPECT_EQ(source.GetInputs(input).throttle, 0);
    input.SetKey(KeyCode::W, true);
    input.SetKey(KeyCode::A, true);
    input.SetKey(KeyCode::Space, true);
    input.BeginFrame();
    kit::VehicleInputs got = source.GetInputs(input);
    EXPECT_EQ(got.throttle, 1);
    EXPECT_EQ(got.brake, 0);
    EXPECT_EQ(got.steer, -1);
    EXPECT_EQ(got.handbrake, 1);
    input.SetKey(KeyCode::D, true);  // both directions cancel out
    input.SetKey(KeyCode::W, false);
    input.BeginFrame();
    got = source.GetInputs(input);
    EXPECT_EQ(got.steer, 0);
    EXPECT_EQ(got.throttle, 0);
}

TEST_F(InputSourceTest, GamepadsReadTheirOwnPrefixedAxesClamped) {
    struct Case {
        ControllerType type;
        const char* throttleAxis;
        const char* steerAxis;
    };
    for (const Case c : {Case{ControllerType::XBox360One, "Xbox_throttle", "Xbox_steering"},
                         Case{ControllerType::PS4, "PS4_throttle", "PS4_steering"}}) {
        engine::Input pad;
        Use(c.type);
        pad.SetAxis("Xbox_brake", 0.7f);  // another pad's axis is not read
        pad.SetAxis("PS4_brake", 0.7f);
        pad.SetAxis(c.throttleAxis, 1.5f);
        pad.SetAxis(c.steerAxis, -0.25f);
        const kit::VehicleInputs got = source.GetInputs(pad);
        EXPECT_EQ(got.throttle, 1) << c.throttleAxis;
        EXPECT_EQ(got.steer, -0.25f) << c.steerAxis;
        EXPECT_FLOAT_EQ(got.brake, 0.7f);
    }
    engine::Input pad;
    Use(ControllerType::XBox360One);
    pad.SetAxis("PS4_throttle", 1);
    EXPECT_EQ(source.GetInputs(pad).throttle, 0);
}

TEST_F(InputSourceTest, AnEmptyBindingIsNeverRead) {
    input.SetAxis("", 1);
    input.SetButton("", true);
    input.BeginFrame();
    EXPECT_EQ(InputSource::GetAxis(input, ""), 0);
    EXPECT_FALSE(InputSource::GetButtonDown(input, ""));
    kit::VehicleSettings::Of(engine).Xbox360OneInput.throttle.clear();
    Use(ControllerType::XBox360One);
    EXPECT_EQ(source.GetInputs(input).throttle, 0);
}

TEST_F(InputSourceTest, ButtonAndKeyEdgesLastOneFrame) {
    input.SetButton("PS4_shiftGearUp", true);
    input.SetKey(KeyCode::N, true);
    input.BeginFrame();
    EXPECT_TRUE(InputSource::GetButtonDown(input, "PS4_shiftGearUp"));
    EXPECT_TRUE(InputSource::GetKeyDown(input, KeyCode::N));
    input.BeginFrame();
    EXPECT_FALSE(InputSource::GetButtonDown(input, "PS4_shiftGearUp"));
    input.SetButton("PS4_shiftGearUp", false);
    input.SetKey(KeyCode::N, false);
    input.BeginFrame();
    EXPECT_TRUE(InputSource::GetButtonUp(input, "PS4_shiftGearUp"));
    EXPECT_TRUE(InputSource::GetKeyUp(input, KeyCode::N));
}

TEST_F(InputSourceTest, MobileReadsTheOnScreenControlsClamped) {
    Use(ControllerType::Mobile);
    source.mobile = {2, 0.5f, -3, 1, 0.25f};
    const kit::VehicleInputs got = source.GetInputs(input);
    EXPECT_EQ(got.throttle, 1);
    EXPECT_EQ(got.brake, 0.5f);
    EXPECT_EQ(got.steer, -1);
    EXPECT_EQ(got.handbrake, 1);
    EXPECT_EQ(got.boost, 0.25f);
}

TEST_F(InputSourceTest, ScriptedValuesAreHeldClampedUntilChangedOrReleased) {
    Use(ControllerType::Scripted);
    source.SetScripted(ScriptedAxis::Throttle, 0.6f);
    source.SetScripted(ScriptedAxis::Steer, -2);
    source.SetScripted(ScriptedAxis::Brake, -1);
    source.SetScripted(ScriptedAxis::Clutch, 0.3f);
    source.SetScripted(ScriptedAxis::Handbrake, 5);
    source.SetScripted(ScriptedAxis::Boost, 1);
    for (int frame = 0; frame < 3; ++frame) {
        input.BeginFrame();
        const kit::VehicleInputs got = source.GetInputs(input);
        EXPECT_EQ(got.throttle, 0.6f);
        EXPECT_EQ(got.steer, -1);
        EXPECT_EQ(got.brake, 0);
        EXPECT_EQ(got.clutch, 0.3f);
        EXPECT_EQ(got.handbrake, 1);
        EXPECT_EQ(got.boost, 1);
    }
    EXPECT_EQ(source.scripted(ScriptedAxis::Steer), -1);
    source.ReleaseScripted();
    const kit::VehicleInputs got = source.GetInputs(input);
    EXPECT_EQ(got.throttle, 0);
    EXPECT_EQ(got.steer, 0);
    EXPECT_EQ(got.handbrake, 0);
}

TEST_F(InputSourceTest, ScriptedAxisNames) {
    EXPECT_EQ(kit::ScriptedAxisFromName("throttle"), ScriptedAxis::Throttle);
    EXPECT_EQ(kit::ScriptedAxisFromName("brake"), ScriptedAxis::Brake);
    EXPECT_EQ(kit::ScriptedAxisFromName("steer"), ScriptedAxis::Steer);
    EXPECT_EQ(kit::ScriptedAxisFromName("clutch"), ScriptedAxis::Clutch);
    EXPECT_EQ(kit::ScriptedAxisFromName("handbrake"), ScriptedAxis::Handbrake);
    EXPECT_EQ(kit::ScriptedAxisFromName("boost"), ScriptedAxis::Boost);
    EXPECT_EQ(kit::ScriptedAxisFromName("Throttle"), std::nullopt);
    EXPECT_EQ(kit::ScriptedAxisFromName(""), std::nullopt);
}

TEST_F(InputSourceTest, CustomLeavesTheRecordAsGameCodeWroteIt) {
    Use(ControllerType::Custom);
    source.inputs().SetInput(0.4f, 0.1f, 0.2f, 0.3f, 0.5f, 0.6f);
    input.SetKey(KeyCode::W, true);
    input.BeginFrame();
    const kit::VehicleInputs got = source.GetInputs(input);
    EXPECT_EQ(got.throttle, 0.4f);
    EXPECT_EQ(got.boost, 0.6f);
}

// A replay's record drives whatever the controller type; Reset lets go of it, of the held
// values and fingers, and of the record, as a replay does before it starts playing.
TEST_F(InputSourceTest, APlayedBackRecordWinsUntilUnsetAndResetClearsEverything) {
    Use(ControllerType::Keyboard);
    input.SetKey(KeyCode::W, true);
    input.BeginFrame();
    kit::VehicleInputs record;
    record.SetInput(0.25f, 0.5f, -0.75f, 0, 1, 0);
    source.SetPlayback(record);
    EXPECT_TRUE(source.playingBack());
    EXPECT_EQ(source.GetInputs(input).throttle, 0.25f);
    EXPECT_EQ(source.GetInputs(input).steer, -0.75f);
    source.SetPlayback(std::nullopt);
    EXPECT_EQ(source.GetInputs(input).throttle, 1);  // the keyboard again

    source.SetPlayback(record);
    source.SetScripted(ScriptedAxis::Brake, 1);
    source.TouchDown(kit::TouchControl::Gas, 1);
    source.mobile.steer = 1;
    source.Reset();
    EXPECT_FALSE(source.playingBack());
    EXPECT_EQ(source.inputs().brake, 0);
    EXPECT_EQ(source.scripted(ScriptedAxis::Brake), 0);
    EXPECT_FALSE(source.touched(kit::TouchControl::Gas));
    Use(ControllerType::Mobile);
    EXPECT_EQ(source.GetInputs(input).steer, 0);
    EXPECT_EQ(source.GetInputs(input).throttle, 0);
}

TEST(VehicleInputsTest, EachSetterFormLeavesTheValuesItDoesNotTakeUnchanged) {
    kit::VehicleInputs record;
    record.SetInput(0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f);
    EXPECT_EQ(record.boost, 0.6f);
    record.SetInput(1, 1, 1, 1, 1);
    EXPECT_EQ(record.clutch, 1);
    EXPECT_EQ(record.boost, 0.6f);
    record.SetInput(0, 0, 0, 0.75f);
    EXPECT_EQ(record.handbrake, 0.75f);
    EXPECT_EQ(record.clutch, 1);
    record.SetInput(0.5f, 0.25f, -1);
    EXPECT_EQ(record.throttle, 0.5f);
    EXPECT_EQ(record.brake, 0.25f);
    EXPECT_EQ(record.steer, -1);
    EXPECT_EQ(record.handbrake, 0.75f);
}

}  // namespace

namespace {

using kit::TouchControl;

TEST_F(InputSourceTest, TouchedControlsDriveMobileAndBesideTheKeyboard) {
    Use(ControllerType::Mobile);
    source.TouchDown(TouchControl::Gas, 1);
    source.TouchDown(TouchControl::Left, 2);
    kit::VehicleInputs got = source.GetInputs(input);
    EXPECT_EQ(got.throttle, 1);
    EXPECT_EQ(got.steer, -1);
    source.TouchDown(TouchControl::Right, 3);  // both steering buttons cancel out
    EXPECT_EQ(source.GetInputs(input).steer, 0);
    source.TouchUp(3);
    source.TouchUp(2);

    Use(ControllerType::Keyboard);
    input.SetKey(KeyCode::D, true);  // the keyboard steers while a finger holds the gas
    input.BeginFrame();
    got = source.GetInputs(input);
    EXPECT_EQ(got.throttle, 1);
    EXPECT_EQ(got.steer, 1);
    source.TouchDown(TouchControl::Left, 2);
    EXPECT_EQ(source.GetInputs(input).steer, 0);
    source.TouchDown(TouchControl::Brake, 2);  // the same finger slides onto the brake
    got = source.GetInputs(input);
    EXPECT_EQ(got.steer, 1);
    EXPECT_EQ(got.brake, 1);

    Use(ControllerType::Scripted);  // a script's held pedals alone
    EXPECT_EQ(source.GetInputs(input).throttle, 0);
}

TEST_F(InputSourceTest, AControlIsHeldWhileAnyFingerIsOnIt) {
    source.TouchDown(TouchControl::Gas, 1);
    source.TouchDown(TouchControl::Gas, 2);
    source.TouchUp(1);
    EXPECT_TRUE(source.touched(TouchControl::Gas));
    source.TouchUp(2);
    EXPECT_FALSE(source.touched(TouchControl::Gas));
    source.TouchUp(2);  // a finger that holds nothing lets go of nothing
    for (int finger = 0; finger < 12; ++finger) source.TouchDown(TouchControl::Brake, finger);
    source.ReleaseTouches();
    EXPECT_FALSE(source.touched(TouchControl::Brake));
}

TEST(TouchControlNames, EachNameReadsBack) {
    for (const char* name : {"left", "right", "gas", "brake", "handbrake"})
        EXPECT_EQ(kit::TouchControlName(*kit::TouchControlFromName(name)), name);
    EXPECT_FALSE(kit::TouchControlFromName("throttle"));
}

}  // namespace
