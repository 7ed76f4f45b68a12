#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Input.h"
#include "kit/VehicleInputs.h"
#include "kit/VehicleSettings.h"

namespace kit {

// The six values a scripted driver holds until it changes them.
enum class ScriptedAxis { Throttle, Brake, Steer, Clutch, Handbrake, Boost };
inline constexpr int kScriptedAxisCount = 6;

// "throttle", "brake", "steer", "clutch", "handbrake", "boost"; none for any other word.
std::optional<ScriptedAxis> ScriptedAxisFromName(std::string_view name);
std::string_view ScriptedAxisName(ScriptedAxis axis);

// The on-screen controls a finger can hold: two steering buttons, three pedals and the steering
// wheel, which the finger also turns (InputSource::TurnWheel).
enum class TouchControl { Left, Right, Gas, Brake, Handbrake, Wheel };
inline constexpr int kTouchControlCount = 6;

// "left", "right", "gas", "brake", "handbrake", "wheel"; none for any other word.
std::optional<TouchControl> TouchControlFromName(std::string_view name);
std::string_view TouchControlName(TouchControl control);

// Marks a UI object as an on-screen control: the window draws it and hands the fingers that
// press it to the input source.
class OnScreenControl : public engine::Component {
public:
    TouchControl control = TouchControl::Gas;
};

// Analogue on-screen controls (a steering slider, a pedal that reads how far it is pushed),
// written by the touch UI while they are held; added to the touched controls.
struct MobileControls {
    float throttle = 0;   // [0, 1]
    float brake = 0;      // [0, 1]
    float steer = 0;      // [-1, 1]
    float handbrake = 0;  // [0, 1]
    float boost = 0;      // [0, 1]
};

// The source of the driving values every vehicle of one engine shares. GetInputs refills one
// record from the controller type selected in the engine's VehicleSettings; the vehicle reads its
// extra controls (lights, engine, gears) through the key and button edges below.
//
// Steering comes in three kinds. Analogue controls (a stick, a steering wheel, the scripted
// value, a slider) steer directly. On/off controls (keys, the d-pad, the on-screen buttons) ramp
// towards full lock and back (kSteerRampSeconds, kSteerReturnSeconds); the touch controls that turn
// (the on-screen wheel, tilt) follow at once; both of these are scaled by the steering limit the
// driven vehicle hands in, so that full input never asks more of it than it can take.
class InputSource {
public:
    // Seconds the on/off controls take from centre to full lock, and from full lock back to the
    // centre: a little quicker, so that the bus stops turning soon after the key is let go.
    static constexpr float kSteerRampSeconds = 0.25f;
    static constexpr float kSteerReturnSeconds = 0.15f;
    // Seconds the let-go on-screen wheel takes to spring back from full lock.
    static constexpr float kWheelReturnSeconds = 0.3f;

    // The source of `engine`, made on first use.
    static InputSource& Of(engine::Engine& engine);
    explicit InputSource(const VehicleSettings& settings) : settings_(settings) {}
    InputSource(const InputSource&) = delete;
    InputSource& operator=(const InputSource&) = delete;

    // Clears the scripted values, the on-screen controls and the record.
    void Reset();

    // Refills and returns the shared record, `frameTime` seconds after the last refill, with
    // `steerLimit` in (0, 1] the share of full lock the on/off and touch steering may reach
    // now. Keyboard: held keys give 0 or 1; gamepads and the steering wheel: their named axes;
    // Mobile: the on-screen controls, steered as VehicleSettings::mobileSteering says; Scripted:
    // the held values; Custom: the record as game code last wrote it. The on-screen controls
    // also drive beside the keyboard, the gamepads and the wheel, as a player may use both.
    const VehicleInputs& GetInputs(const engine::Input& input, float frameTime, float steerLimit);
    // The record without refilling it; Custom drivers write into it.
    VehicleInputs& inputs() { return inputs_; }

    // A record played back: while set, GetInputs returns it whatever the controller type, and
    // the live controls are not read. None goes back to them.
    void SetPlayback(const std::optional<VehicleInputs>& record) { playback_ = record; }
    bool playingBack() const { return playback_.has_value(); }

    static bool GetKeyDown(const engine::Input& input, engine::KeyCode key);
    static bool GetKeyUp(const engine::Input& input, engine::KeyCode key);
    // Named gamepad buttons; an empty name is never pressed.
    static bool GetButtonDown(const engine::Input& input, std::string_view name);
    static bool GetButtonUp(const engine::Input& input, std::string_view name);
    // A named axis in [-1, 1]; 0 for an empty name.
    static float GetAxis(const engine::Input& input, std::string_view name);

    // Scripted controller: holds a value, clamped to its range, until changed.
    void SetScripted(ScriptedAxis axis, float value);
    float scripted(ScriptedAxis axis) const;
    // Lets go of every scripted pedal and the wheel.
    void ReleaseScripted();

    // On-screen controls held by pointers (a finger, the mouse): a control is held while at
    // least one pointer is on it, so several fingers may hold several controls, or one.
    void TouchDown(TouchControl control, std::int64_t pointer);
    // The pointer lets go of whatever control it holds.
    void TouchUp(std::int64_t pointer);
    void ReleaseTouches();
    bool touched(TouchControl control) const;
    // The pointer holding the on-screen wheel turns it to `turn` of full lock, [-1, 1].
    void TurnWheel(std::int64_t pointer, float turn);
    // Where the on-screen wheel stands, [-1, 1]: held, where the finger turned it; let go, on
    // its way back to the centre.
    float wheelTurn() const { return wheelTurn_; }
    // Lets go of everything a player holds: the on-screen controls, the wheel, the keys' ramp.
    void ReleaseHeld();

    MobileControls mobile;

private:
    // At most this many pointers hold controls at once; more fingers are ignored.
    static constexpr int kMaxTouches = 10;
    struct Touch {
        std::int64_t pointer = 0;
        TouchControl control = TouchControl::Gas;
        bool held = false;
    };

    // This frame's steering, by kind, before it is put together.
    struct SteerParts {
        float direct = 0;  // analogue
        float onOff = 0;   // held on/off controls, the target of the ramp
        float turned = 0;  // the on-screen wheel or tilt
    };

    void AddTouches();
    void FillKeyboard(const engine::Input& input, const KeyboardBindings& keys);
    void FillGamepad(const engine::Input& input, const GamepadBindings& pad);
    void FillMobile(const engine::Input& input);
    void FillScripted();
    float TiltTurn(const engine::Input& input) const;
    float Steer(float frameTime, float steerLimit);

    const VehicleSettings& settings_;
    VehicleInputs inputs_;
    VehicleInputs scripted_;
    std::optional<VehicleInputs> playback_;
    std::array<Touch, kMaxTouches> touches_{};
    SteerParts steer_;
    float ramp_ = 0;  // the on/off controls' steering, [-1, 1] of the limit
    float wheelTurn_ = 0;
};

}  // namespace kit
