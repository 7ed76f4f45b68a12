/*
 * Gathers one vehicle's controls from a keyboard, gamepad, touch screen, tilt or script into a
 * single set of inputs per frame. GetInputs picks the source by the settings' controllerType, and
 * a fill method writes the pedals straight into inputs_ but splits steering into the direct,
 * turned and on/off parts of steer_, which Steer merges last. Touch and script calls arriving
 * between frames only change stored state, which the next GetInputs reads. A playback, while set,
 * replaces all of this.
 */
#include "kit/InputSource.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Math.h"

namespace kit {

namespace {

// A name's position is the value of its enumerator, as the lookups below cast between the two;
// reordering one side alone would pair names with the wrong axes.
constexpr std::array<std::string_view, kScriptedAxisCount> kScriptedAxisNames = {
    "throttle", "brake", "steer", "clutch", "handbrake", "boost"};

constexpr std::array<std::string_view, kTouchControlCount> kTouchControlNames = {
    "left", "right", "gas", "brake", "handbrake", "wheel"};

}  // namespace

std::optional<ScriptedAxis> ScriptedAxisFromName(std::string_view name) {
    for (int i = 0; i < kScriptedAxisCount; ++i)
        if (kScriptedAxisNames[static_cast<std::size_t>(i)] == name)
            return static_cast<ScriptedAxis>(i);
    return std::nullopt;
}

std::string_view ScriptedAxisName(ScriptedAxis axis) {
    return kScriptedAxisNames[static_cast<std::size_t>(axis)];
}

std::optional<TouchControl> TouchControlFromName(std::string_view name) {
    for (int i = 0; i < kTouchControlCount; ++i)
        if (kTouchControlNames[static_cast<std::size_t>(i)] == name)
            return static_cast<TouchControl>(i);
    return std::nullopt;
}

std::string_view TouchControlName(TouchControl control) {
    return kTouchControlNames[static_cast<std::size_t>(control)];
}

InputSource& InputSource::Of(engine::Engine& engine) {
    return engine.services().Get<InputSource>(
        [&engine] { return std::make_unique<InputSource>(VehicleSettings::Of(engine)); });
}

// steer_ needs no clearing here, because GetInputs empties it before each fill.
void InputSource::Reset() {
    inputs_ = {};
    scripted_ = {};
    mobile = {};
    playback_.reset();
    ReleaseHeld();
}

// The ramp and the wheel jump to centre here instead of easing back over the following frames.
// Scripted values and a playback stay.
void InputSource::ReleaseHeld() {
    ReleaseTouches();
    ramp_ = 0;
    wheelTurn_ = 0;
}

const VehicleInputs& InputSource::GetInputs(const engine::Input& input, float frameTime,
                                            float steerLimit) {
    // Returning this early leaves ramp_ and wheelTurn_ frozen during a playback, and the recorded
    // steering is not scaled by steerLimit.
    if (playback_) {
        inputs_ = *playback_;
        return inputs_;
    }
    // AddTouches adds to the on/off part, so a value left from the last frame would pile up.
    steer_ = {};
    // Once no pointer holds the on-screen wheel it turns back at a steady rate: from full turn in
    // kWheelReturnSeconds, from half turn in half that time.
    if (!touched(TouchControl::Wheel))
        wheelTurn_ = engine::MoveTowards(wheelTurn_, 0, frameTime / kWheelReturnSeconds);
    switch (settings_.controllerType) {
        case ControllerType::Keyboard:
            FillKeyboard(input, settings_.keyboard);
            AddTouches();
            break;
        case ControllerType::Mobile:
            FillMobile(input);
            break;
        case ControllerType::XBox360One:
            FillGamepad(input, settings_.Xbox360OneInput);
            AddTouches();
            break;
        case ControllerType::PS4:
            FillGamepad(input, settings_.PS4Input);
            AddTouches();
            break;
        case ControllerType::LogitechSteeringWheel:
            FillGamepad(input, settings_.LogitechSteeringWheelInput);
            AddTouches();
            break;
        // Hands back inputs_ as it stands, without touches, ramp or limit.
        case ControllerType::Custom:
            return inputs_;
        case ControllerType::Scripted:
            FillScripted();
            break;
    }
    inputs_.steer = Steer(frameTime, steerLimit);
    return inputs_;
}

// The ramp follows the on/off controls at a steady rate, in shares of the limit, so that a
// changing limit carries the held steering with it smoothly.
float InputSource::Steer(float frameTime, float steerLimit) {
    const float limit = engine::Clamp01(steerLimit);
    // A steering key and the touch button of the same side add up to 2, hence the clamp.
    const float target = engine::Clamp(steer_.onOff, -1.0f, 1.0f);
    // Easing off or steering the other way uses the return time. With the ramp at 0.6 and a target
    // of -1 the product is negative, so it returns; from 0 or below, the same target uses the ramp
    // time.
    const bool returning = std::fabs(target) < std::fabs(ramp_) || target * ramp_ < 0;
    ramp_ = engine::MoveTowards(ramp_, target,
                                frameTime / (returning ? kSteerReturnSeconds : kSteerRampSeconds));
    const float turned = engine::Clamp(steer_.turned, -1.0f, 1.0f);
    // The limit scales only the ramp and the turned part. With direct 0.2, ramp 0.5, turned 0 and
    // a limit of 0.4 the result is 0.2 + 0.5 * 0.4 = 0.4.
    return engine::Clamp(steer_.direct + (ramp_ + turned) * limit, -1.0f, 1.0f);
}

void InputSource::FillKeyboard(const engine::Input& input, const KeyboardBindings& keys) {
    auto held = [&input](engine::KeyCode key) { return input.GetKey(key) ? 1.0f : 0.0f; };
    inputs_.throttle = held(keys.throttle);
    inputs_.brake = held(keys.brake);
    steer_.onOff = held(keys.steerRight) - held(keys.steerLeft);
    inputs_.clutch = held(keys.clutch);
    inputs_.handbrake = held(keys.handbrake);
    inputs_.boost = held(keys.boost);
}

void InputSource::FillGamepad(const engine::Input& input, const GamepadBindings& pad) {
    auto pedal = [&input](const std::string& name) {
        // The negative half of an axis counts as a released pedal.
        return engine::Clamp01(GetAxis(input, name));
    };
    inputs_.throttle = pedal(pad.throttle);
    inputs_.brake = pedal(pad.brake);
    // The analogue axis skips both ramp and limit, while the buttons below go through both.
    steer_.direct = GetAxis(input, pad.steering);
    auto button = [&input](const std::string& name) {
        return !name.empty() && input.GetButton(name) ? 1.0f : 0.0f;
    };
    steer_.onOff = button(pad.steerRightButton) - button(pad.steerLeftButton);
    inputs_.clutch = pedal(pad.clutch);
    inputs_.handbrake = pedal(pad.handbrake);
    inputs_.boost = pedal(pad.boost);
}

void InputSource::FillMobile(const engine::Input& input) {
    // The steering passed as 0 is a placeholder that Steer overwrites at the end of GetInputs.
    inputs_.SetInput(engine::Clamp01(mobile.throttle), engine::Clamp01(mobile.brake), 0.0f, 0.0f,
                     engine::Clamp01(mobile.handbrake), engine::Clamp01(mobile.boost));
    steer_.direct = engine::Clamp(mobile.steer, -1.0f, 1.0f);
    switch (settings_.mobileSteering) {
        // Nothing to read here, since AddTouches counts the left and right buttons in each
        // steering mode.
        case MobileSteering::Buttons:
            break;
        case MobileSteering::Wheel:
            steer_.turned = wheelTurn_;
            break;
        case MobileSteering::Tilt:
            steer_.turned = TiltTurn(input);
            break;
    }
    AddTouches();
}

// Past the dead zone the tilt steers in proportion, fully at tiltFullLock degrees.
float InputSource::TiltTurn(const engine::Input& input) const {
    const float degrees = GetAxis(input, settings_.tiltAxis) * 90;
    // The floor of 0.1 keeps the division valid when full lock is set at or below the dead zone.
    // With a dead zone of 5 and full lock at 30, a tilt of 18 degrees gives 13 / 25 = 0.52.
    const float span = std::max(settings_.tiltFullLock - settings_.tiltDeadZone, 0.1f);
    const float share = engine::Clamp01((std::fabs(degrees) - settings_.tiltDeadZone) / span);
    return degrees < 0 ? -share : share;
}

// A held pedal is pushed fully; the two steering buttons cancel out when both are held.
void InputSource::AddTouches() {
    auto held = [this](TouchControl control) { return touched(control) ? 1.0f : 0.0f; };
    // Taking the larger value means a touch can raise a pedal but never lower what the fill has
    // set, so this must run after the fill.
    inputs_.throttle = std::max(inputs_.throttle, held(TouchControl::Gas));
    inputs_.brake = std::max(inputs_.brake, held(TouchControl::Brake));
    inputs_.handbrake = std::max(inputs_.handbrake, held(TouchControl::Handbrake));
    steer_.onOff += held(TouchControl::Right) - held(TouchControl::Left);
}

// Only a pointer that already holds the wheel may turn it, so TouchDown has to come first; `turn`
// is the new position, not a change to the old one.
void InputSource::TurnWheel(std::int64_t pointer, float turn) {
    for (const Touch& touch : touches_)
        if (touch.held && touch.pointer == pointer && touch.control == TouchControl::Wheel)
            wheelTurn_ = engine::Clamp(turn, -1.0f, 1.0f);
}

void InputSource::TouchDown(TouchControl control, std::int64_t pointer) {
    TouchUp(pointer);  // a pointer holds one control at a time
    // Takes the first free slot; when all are held, the new touch is ignored.
    for (Touch& touch : touches_) {
        if (touch.held) continue;
        touch = {pointer, control, true};
        return;
    }
}

void InputSource::TouchUp(std::int64_t pointer) {
    // Only the flag is cleared. The old pointer and control stay in the slot, so readers must test
    // `held` first.
    for (Touch& touch : touches_)
        if (touch.held && touch.pointer == pointer) touch.held = false;
}

void InputSource::ReleaseTouches() {
    touches_ = {};
}

// Two pointers may hold the same control, which then stays pressed until both have lifted.
bool InputSource::touched(TouchControl control) const {
    for (const Touch& touch : touches_)
        if (touch.held && touch.control == control) return true;
    return false;
}

void InputSource::FillScripted() {
    inputs_.SetInput(scripted_.throttle, scripted_.brake, 0.0f, scripted_.clutch,
                     scripted_.handbrake, scripted_.boost);
    // Scripted steering is direct, so a script gets exactly the angle it set, whatever the
    // steerLimit.
    steer_.direct = scripted_.steer;
}

bool InputSource::GetKeyDown(const engine::Input& input, engine::KeyCode key) {
    return input.GetKeyDown(key);
}

bool InputSource::GetKeyUp(const engine::Input& input, engine::KeyCode key) {
    return input.GetKeyUp(key);
}

bool InputSource::GetButtonDown(const engine::Input& input, std::string_view name) {
    return !name.empty() && input.GetButtonDown(name);
}

bool InputSource::GetButtonUp(const engine::Input& input, std::string_view name) {
    return !name.empty() && input.GetButtonUp(name);
}

float InputSource::GetAxis(const engine::Input& input, std::string_view name) {
    return name.empty() ? 0.0f : engine::Clamp(input.GetAxis(name), -1.0f, 1.0f);
}

// Values are clamped when stored, so FillScripted can copy them unchecked: a brake of -0.5 is kept
// as 0, a steer of -0.5 as it is. They hold until set again or released, and reach the inputs only
// under the Scripted controller type.
void InputSource::SetScripted(ScriptedAxis axis, float value) {
    switch (axis) {
        case ScriptedAxis::Throttle:
            scripted_.throttle = engine::Clamp01(value);
            break;
        case ScriptedAxis::Brake:
            scripted_.brake = engine::Clamp01(value);
            break;
        case ScriptedAxis::Steer:
            scripted_.steer = engine::Clamp(value, -1.0f, 1.0f);
            break;
        case ScriptedAxis::Clutch:
            scripted_.clutch = engine::Clamp01(value);
            break;
        case ScriptedAxis::Handbrake:
            scripted_.handbrake = engine::Clamp01(value);
            break;
        case ScriptedAxis::Boost:
            scripted_.boost = engine::Clamp01(value);
            break;
    }
}

float InputSource::scripted(ScriptedAxis axis) const {
    switch (axis) {
        case ScriptedAxis::Throttle:
            return scripted_.throttle;
        case ScriptedAxis::Brake:
            return scripted_.brake;
        case ScriptedAxis::Steer:
            return scripted_.steer;
        case ScriptedAxis::Clutch:
            return scripted_.clutch;
        case ScriptedAxis::Handbrake:
            return scripted_.handbrake;
        case ScriptedAxis::Boost:
            return scripted_.boost;
    }
    // Reached only by a value that matches none of the cases.
    return 0.0f;
}

void InputSource::ReleaseScripted() {
    scripted_ = {};
}

}  // namespace kit
