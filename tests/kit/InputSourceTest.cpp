/*
 * Pins down how an InputSource turns keys, gamepad axes, touches, tilt, scripted values and replay
 * records into one VehicleInputs. A test picks the controller type in the engine's settings,
 * changes the Input or the source, and reads the outcome through GetInputs(input, dt, limit),
 * where dt drives the steering ramp and limit scales on/off and touch steering. Key and button
 * changes are followed by BeginFrame before they are read. The source keeps held fingers, the
 * wheel's turn, the ramp and scripted values between calls, so the order of calls within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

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

// The engine is built on prefs and the source is fetched from the engine, so the members must stay
// in this order. Each test gets a fresh fixture, and with it a source that holds nothing.
class InputSourceTest : public ::testing::Test {
protected:
    engine::MemoryPrefs prefs;
    engine::Engine engine{prefs};
    // A separate Input handed to GetInputs, so tests set keys and axes without ticking the engine.
    engine::Input input;
    InputSource& source = InputSource::Of(engine);

    // Takes effect at the next GetInputs, so a test may change the type halfway through.
    void Use(ControllerType type) { kit::VehicleSettings::Of(engine).controllerType = type; }
};

// The calls pass a dt of 1 s, longer than the whole steering ramp, so steering arrives at its
// target in a single call.
TEST_F(InputSourceTest, KeyboardHeldKeysGiveFullValues) {
    Use(ControllerType::Keyboard);
    EXPECT_EQ(source.GetInputs(input, 1, 1).throttle, 0);
    input.SetKey(KeyCode::W, true);
    input.SetKey(KeyCode::A, true);
    input.SetKey(KeyCode::Space, true);
    input.BeginFrame();
    kit::VehicleInputs got = source.GetInputs(input, 1, 1);
    EXPECT_EQ(got.throttle, 1);
    EXPECT_EQ(got.brake, 0);
    EXPECT_EQ(got.steer, -1);
    EXPECT_EQ(got.handbrake, 1);
    input.SetKey(KeyCode::D, true);  // both directions cancel out
    input.SetKey(KeyCode::W, false);
    input.BeginFrame();
    got = source.GetInputs(input, 1, 1);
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
        // A new Input per case keeps one pad's axes from being seen in the next.
        engine::Input pad;
        Use(c.type);
        pad.SetAxis("Xbox_brake", 0.7f);  // another pad's axis is not read
        // Both brake axes carry the same value, so one expectation serves either pad.
        pad.SetAxis("PS4_brake", 0.7f);
        pad.SetAxis(c.throttleAxis, 1.5f);
        pad.SetAxis(c.steerAxis, -0.25f);
        const kit::VehicleInputs got = source.GetInputs(pad, 1, 1);
        EXPECT_EQ(got.throttle, 1) << c.throttleAxis;
        EXPECT_EQ(got.steer, -0.25f) << c.steerAxis;
        EXPECT_FLOAT_EQ(got.brake, 0.7f);
    }
    engine::Input pad;
    Use(ControllerType::XBox360One);
    // With only the other pad's axis set, a source that mixed up the prefixes would return 1 here.
    pad.SetAxis("PS4_throttle", 1);
    EXPECT_EQ(source.GetInputs(pad, 1, 1).throttle, 0);
}

TEST_F(InputSourceTest, AnEmptyBindingIsNeverRead) {
    input.SetAxis("", 1);
    input.SetButton("", true);
    input.BeginFrame();
    EXPECT_EQ(InputSource::GetAxis(input, ""), 0);
    EXPECT_FALSE(InputSource::GetButtonDown(input, ""));
    // Clearing a name in the settings switches that control off: it reads 0 instead of failing.
    kit::VehicleSettings::Of(engine).Xbox360OneInput.throttle.clear();
    Use(ControllerType::XBox360One);
    EXPECT_EQ(source.GetInputs(input, 1, 1).throttle, 0);
}

TEST_F(InputSourceTest, ButtonAndKeyEdgesLastOneFrame) {
    input.SetButton("PS4_shiftGearUp", true);
    input.SetKey(KeyCode::N, true);
    input.BeginFrame();
    EXPECT_TRUE(InputSource::GetButtonDown(input, "PS4_shiftGearUp"));
    EXPECT_TRUE(InputSource::GetKeyDown(input, KeyCode::N));
    // Nothing has changed since the last frame, so the button is still held but its down edge is
    // over.
    input.BeginFrame();
    EXPECT_FALSE(InputSource::GetButtonDown(input, "PS4_shiftGearUp"));
    input.SetButton("PS4_shiftGearUp", false);
    input.SetKey(KeyCode::N, false);
    // The release counts as an edge in the frame that begins after it.
    input.BeginFrame();
    EXPECT_TRUE(InputSource::GetButtonUp(input, "PS4_shiftGearUp"));
    EXPECT_TRUE(InputSource::GetKeyUp(input, KeyCode::N));
}

TEST_F(InputSourceTest, MobileReadsTheOnScreenControlsClamped) {
    Use(ControllerType::Mobile);
    // The values stand for throttle, brake, steer, handbrake and boost, in that order. The 2 and
    // the -3 lie outside the ranges and come back as 1 and -1.
    source.mobile = {2, 0.5f, -3, 1, 0.25f};
    const kit::VehicleInputs got = source.GetInputs(input, 1, 1);
    EXPECT_EQ(got.throttle, 1);
    EXPECT_EQ(got.brake, 0.5f);
    EXPECT_EQ(got.steer, -1);
    EXPECT_EQ(got.handbrake, 1);
    EXPECT_EQ(got.boost, 0.25f);
}

// Steering is clamped to -1..1 and the pedals to 0..1, so a brake of -1 becomes 0 and a handbrake
// of 5 becomes 1.
TEST_F(InputSourceTest, ScriptedValuesAreHeldClampedUntilChangedOrReleased) {
    Use(ControllerType::Scripted);
    source.SetScripted(ScriptedAxis::Throttle, 0.6f);
    source.SetScripted(ScriptedAxis::Steer, -2);
    source.SetScripted(ScriptedAxis::Brake, -1);
    source.SetScripted(ScriptedAxis::Clutch, 0.3f);
    source.SetScripted(ScriptedAxis::Handbrake, 5);
    source.SetScripted(ScriptedAxis::Boost, 1);
    // No value is set again inside the loop, so a source that used up scripted values on reading
    // would fail in the second frame.
    for (int frame = 0; frame < 3; ++frame) {
        input.BeginFrame();
        const kit::VehicleInputs got = source.GetInputs(input, 1, 1);
        EXPECT_EQ(got.throttle, 0.6f);
        EXPECT_EQ(got.steer, -1);
        EXPECT_EQ(got.brake, 0);
        EXPECT_EQ(got.clutch, 0.3f);
        EXPECT_EQ(got.handbrake, 1);
        EXPECT_EQ(got.boost, 1);
    }
    // Reading a scripted value back gives the clamped one, not the -2 that was passed in.
    EXPECT_EQ(source.scripted(ScriptedAxis::Steer), -1);
    source.ReleaseScripted();
    const kit::VehicleInputs got = source.GetInputs(input, 1, 1);
    EXPECT_EQ(got.throttle, 0);
    EXPECT_EQ(got.steer, 0);
    EXPECT_EQ(got.handbrake, 0);
}

// Names match exactly and in lower case; anything else gives nullopt, so callers have to check
// before using the result.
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
    // W is held to show that the keyboard does not leak in: the throttle stays at 0.4 rather than
    // 1.
    input.SetKey(KeyCode::W, true);
    input.BeginFrame();
    const kit::VehicleInputs got = source.GetInputs(input, 1, 1);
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
    // From here the record outranks the W key held above, which alone would give a throttle of 1.
    source.SetPlayback(record);
    EXPECT_TRUE(source.playingBack());
    EXPECT_EQ(source.GetInputs(input, 1, 1).throttle, 0.25f);
    EXPECT_EQ(source.GetInputs(input, 1, 1).steer, -0.75f);
    source.SetPlayback(std::nullopt);
    EXPECT_EQ(source.GetInputs(input, 1, 1).throttle, 1);  // the keyboard again

    // Gives the source a record, a scripted value, a finger and a mobile value at once, so that
    // Reset has something of each kind to clear.
    source.SetPlayback(record);
    source.SetScripted(ScriptedAxis::Brake, 1);
    source.TouchDown(kit::TouchControl::Gas, 1);
    source.mobile.steer = 1;
    source.Reset();
    EXPECT_FALSE(source.playingBack());
    // Read from the stored record without a GetInputs call, so this shows that Reset itself
    // cleared it.
    EXPECT_EQ(source.inputs().brake, 0);
    EXPECT_EQ(source.scripted(ScriptedAxis::Brake), 0);
    EXPECT_FALSE(source.touched(kit::TouchControl::Gas));
    // Mobile is the type that would reveal a leftover mobile.steer or a finger still on the gas.
    Use(ControllerType::Mobile);
    EXPECT_EQ(source.GetInputs(input, 1, 1).steer, 0);
    EXPECT_EQ(source.GetInputs(input, 1, 1).throttle, 0);
}

// The number of arguments decides which values are written. The fourth of four is the handbrake,
// so that form leaves clutch and boost alone; with three, the handbrake keeps its 0.75 as well.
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
    kit::VehicleInputs got = source.GetInputs(input, 1, 1);
    EXPECT_EQ(got.throttle, 1);
    EXPECT_EQ(got.steer, -1);
    source.TouchDown(TouchControl::Right, 3);  // both steering buttons cancel out
    EXPECT_EQ(source.GetInputs(input, 1, 1).steer, 0);
    // Lifting is by finger, not by control: 3 lets go of right and 2 of left, while finger 1 stays
    // on the gas for the keyboard part below.
    source.TouchUp(3);
    source.TouchUp(2);

    Use(ControllerType::Keyboard);
    input.SetKey(KeyCode::D, true);  // the keyboard steers while a finger holds the gas
    input.BeginFrame();
    got = source.GetInputs(input, 1, 1);
    EXPECT_EQ(got.throttle, 1);
    EXPECT_EQ(got.steer, 1);
    // A touched button and a key count alike, so left on the screen cancels the D key.
    source.TouchDown(TouchControl::Left, 2);
    EXPECT_EQ(source.GetInputs(input, 1, 1).steer, 0);
    // A finger holds one control at a time. Moving finger 2 to the brake lets go of left without a
    // TouchUp, and the D key steers alone again.
    source.TouchDown(TouchControl::Brake, 2);  // the same finger slides onto the brake
    got = source.GetInputs(input, 1, 1);
    EXPECT_EQ(got.steer, 1);
    EXPECT_EQ(got.brake, 1);

    // Finger 1 is still on the gas, yet the throttle reads 0, since touches are not added to
    // scripted driving.
    Use(ControllerType::Scripted);  // a script's held pedals alone
    EXPECT_EQ(source.GetInputs(input, 1, 1).throttle, 0);
}

// Holding is tracked per finger, so the gas stays on after finger 1 lifts and goes off only with
// finger 2.
TEST_F(InputSourceTest, AControlIsHeldWhileAnyFingerIsOnIt) {
    source.TouchDown(TouchControl::Gas, 1);
    source.TouchDown(TouchControl::Gas, 2);
    source.TouchUp(1);
    EXPECT_TRUE(source.touched(TouchControl::Gas));
    source.TouchUp(2);
    EXPECT_FALSE(source.touched(TouchControl::Gas));
    source.TouchUp(2);  // a finger that holds nothing lets go of nothing
    // Twelve fingers share one control, and a single ReleaseTouches must free it from them all.
    for (int finger = 0; finger < 12; ++finger) source.TouchDown(TouchControl::Brake, finger);
    source.ReleaseTouches();
    EXPECT_FALSE(source.touched(TouchControl::Brake));
}

// Goes from name to control and back, so the two lookups cannot drift apart. The throttle is
// called "gas" here, which is why "throttle" finds nothing.
TEST(TouchControlNames, EachNameReadsBack) {
    for (const char* name : {"left", "right", "gas", "brake", "handbrake"})
        EXPECT_EQ(kit::TouchControlName(*kit::TouchControlFromName(name)), name);
    EXPECT_FALSE(kit::TouchControlFromName("throttle"));
}

}  // namespace

namespace {

using kit::TouchControl;

// Frames of `dt` seconds with the keys, buttons and fingers as they are; the steering after each.
std::vector<float> SteerOver(InputSource& source, engine::Input& input, int frames, float dt,
                             float limit = 1) {
    std::vector<float> steer;
    for (int i = 0; i < frames; ++i) {
        input.BeginFrame();
        // GetInputs moves the ramp on by dt at every call, so it must run exactly once per frame;
        // a second call would steer further.
        steer.push_back(source.GetInputs(input, dt, limit).steer);
    }
    return steer;
}

// Keys, the d-pad and the on-screen buttons ramp to full lock in 0.25 s and back in 0.15 s;
// the stick and the scripted value steer at once.
TEST_F(InputSourceTest, OnOffSteeringRampsToItsTargetAndBackWhileAnalogueSteersAtOnce) {
    struct Case {
        const char* what;
        ControllerType type;
        // Hides how each device is pressed, so that one set of expected numbers covers the three
        // of them.
        std::function<void(bool)> press;  // right held or let go
    };
    const Case cases[] = {
        {"key", ControllerType::Keyboard, [&](bool on) { input.SetKey(KeyCode::D, on); }},
        {"d-pad", ControllerType::XBox360One,
         [&](bool on) { input.SetButton("Xbox_dpadRight", on); }},
        {"button", ControllerType::Mobile,
         [&](bool on) { on ? source.TouchDown(TouchControl::Right, 7) : source.TouchUp(7); }},
    };
    for (const Case& c : cases) {
        // Each case starts from a centred source that holds nothing from the one before.
        source.Reset();
        Use(c.type);
        c.press(true);
        // A frame covers 0.05 / 0.25 = 0.2 of the way to full lock: 0.2 after the first, 0.8 after
        // the fourth and 1 after the fifth, where the sixth leaves it.
        const std::vector<float> on = SteerOver(source, input, 6, 0.05f);
        EXPECT_NEAR(on[0], 0.2f, 1e-5f) << c.what;
        EXPECT_NEAR(on[3], 0.8f, 1e-5f) << c.what;
        EXPECT_EQ(on[4], 1) << c.what;
        c.press(false);
        // The way back is quicker, 0.05 / 0.15 or one third per frame, so 2/3 is left after the
        // first and nothing after the third.
        const std::vector<float> off = SteerOver(source, input, 3, 0.05f);
        EXPECT_NEAR(off[0], 2.0f / 3, 1e-5f) << c.what;
        EXPECT_NEAR(off[2], 0, 1e-6f) << c.what;
    }
    source.Reset();
    Use(ControllerType::XBox360One);
    // A single 0.02 s frame with a limit of 0.3 would hold a ramped input far below 0.9, so this
    // result rules out ramp and limit together.
    input.SetAxis("Xbox_steering", 0.9f);
    EXPECT_EQ(SteerOver(source, input, 1, 0.02f, 0.3f)[0], 0.9f);  // nor is it limited
    Use(ControllerType::Scripted);
    source.SetScripted(ScriptedAxis::Steer, -1);
    EXPECT_EQ(SteerOver(source, input, 1, 0.02f, 0.3f)[0], -1);
}

// The ramp runs in shares of the limit, so a held key follows a limit that shrinks with speed.
TEST_F(InputSourceTest, TheLimitScalesOnOffAndTouchSteeringButNotTheStick) {
    Use(ControllerType::Keyboard);
    input.SetKey(KeyCode::A, true);
    // Ten frames make 0.5 s, twice the ramp, so the share is at -1 and the result is -1 * 0.4.
    EXPECT_FLOAT_EQ(SteerOver(source, input, 10, 0.05f, 0.4f).back(), -0.4f);
    // One frame is enough to reach the smaller limit, because the share stays at -1 and only its
    // scale changes.
    EXPECT_FLOAT_EQ(SteerOver(source, input, 1, 0.05f, 0.25f).back(), -0.25f);
    input.SetKey(KeyCode::A, false);
    Use(ControllerType::Mobile);
    kit::VehicleSettings::Of(engine).mobileSteering = kit::MobileSteering::Tilt;
    // The axis carries degrees divided by 90. At 30 degrees the tilt is past the 25 of full lock,
    // so only the limit of 0.5 holds it back.
    input.SetAxis("Tilt", 30.0f / 90);  // past full lock
    EXPECT_FLOAT_EQ(SteerOver(source, input, 20, 0.05f, 0.5f).back(), 0.5f);
}

// The dead zone is 2 degrees and is taken off before scaling: 13.5 degrees gives (13.5 - 2) / (25
// - 2) = 0.5. Beyond 25 degrees the value stays at 1.
TEST_F(InputSourceTest, TiltSteersPastItsDeadZoneInProportionToFullLockAt25Degrees) {
    Use(ControllerType::Mobile);
    kit::VehicleSettings::Of(engine).mobileSteering = kit::MobileSteering::Tilt;
    struct Case {
        float degrees, steer;
    };
    for (const Case c : {Case{0, 0}, Case{2, 0}, Case{-1.5f, 0}, Case{13.5f, 0.5f},
                         Case{-13.5f, -0.5f}, Case{25, 1}, Case{60, 1}, Case{-90, -1}}) {
        input.SetAxis("Tilt", c.degrees / 90);
        // A single 0.02 s frame already gives the full value, so tilt is not ramped.
        EXPECT_NEAR(SteerOver(source, input, 1, 0.02f)[0], c.steer, 1e-5f) << c.degrees;
    }
    kit::VehicleSettings::Of(engine).mobileSteering = kit::MobileSteering::Buttons;
    // The last case left the axis at -1, so any tilt still being read would show up as full lock.
    EXPECT_EQ(SteerOver(source, input, 1, 0.02f)[0], 0);  // tilt steers only when chosen
}

// The finger on the wheel turns it; let go, it springs back in 0.3 s from full lock. Another
// finger cannot turn it, and with buttons chosen it does not steer.
TEST_F(InputSourceTest, TheOnScreenWheelTurnsWithItsFingerAndSpringsBackWhenLetGo) {
    Use(ControllerType::Mobile);
    kit::VehicleSettings::Of(engine).mobileSteering = kit::MobileSteering::Wheel;
    source.TouchDown(TouchControl::Wheel, 4);
    source.TurnWheel(4, 0.6f);
    source.TurnWheel(5, -1);  // not the wheel's finger
    // The wheel follows its finger at once and stays at 0.6 while held; the -1 sent by finger 5
    // has left no trace.
    EXPECT_FLOAT_EQ(SteerOver(source, input, 3, 0.05f)[2], 0.6f);
    // A turn beyond full lock is cut to -1, which also fixes where the spring back starts.
    source.TurnWheel(4, -1.5f);
    EXPECT_FLOAT_EQ(SteerOver(source, input, 1, 0.05f)[0], -1);
    source.TouchUp(4);
    // Each frame takes back 0.05 / 0.3 = 1/6 of full lock: -5/6 after the first and about 0 after
    // the sixth. The seventh must be exactly 0, so the spring stops at the centre without
    // overshooting.
    const std::vector<float> back = SteerOver(source, input, 7, 0.05f);
    EXPECT_NEAR(back[0], -5.0f / 6, 1e-5f);
    EXPECT_NEAR(back[5], 0, 1e-6f);
    EXPECT_EQ(back[6], 0);
    EXPECT_EQ(source.wheelTurn(), 0);
    source.TouchDown(TouchControl::Wheel, 4);
    source.TurnWheel(4, 1);
    // The finger is still on the wheel at full turn; changing the setting alone is enough to stop
    // it steering.
    kit::VehicleSettings::Of(engine).mobileSteering = kit::MobileSteering::Buttons;
    EXPECT_EQ(SteerOver(source, input, 1, 0.05f)[0], 0);
}

TEST_F(InputSourceTest, ReleaseHeldLetsGoOfFingersTheWheelAndTheKeysRamp) {
    Use(ControllerType::Mobile);
    kit::VehicleSettings::Of(engine).mobileSteering = kit::MobileSteering::Wheel;
    source.TouchDown(TouchControl::Gas, 1);
    source.TouchDown(TouchControl::Wheel, 2);
    source.TurnWheel(2, 1);
    // Only the passing of two frames is wanted here, so that there is steering under way to let go
    // of.
    SteerOver(source, input, 2, 0.05f);
    source.ReleaseHeld();
    EXPECT_FALSE(source.touched(TouchControl::Gas));
    EXPECT_FALSE(source.touched(TouchControl::Wheel));
    EXPECT_EQ(source.wheelTurn(), 0);
    // The wheel does not spring back in this case but is centred at once: after one 0.02 s frame a
    // spring would still leave about 0.93.
    const kit::VehicleInputs& got = source.GetInputs(input, 0.02f, 1);
    EXPECT_EQ(got.throttle, 0);
    EXPECT_EQ(got.steer, 0);
}

}  // namespace
