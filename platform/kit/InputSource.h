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

// The on-screen controls a finger can hold: two steering buttons and three pedals.
enum class TouchControl { Left, Right, Gas, Brake, Handbrake };
inline constexpr int kTouchControlCount = 5;

// "left", "right", "gas", "brake", "handbrake"; none for any other word.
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
class InputSource {
public:
    // The source of `engine`, made on first use.
    static InputSource& Of(engine::Engine& engine);
    explicit InputSource(const VehicleSettings& settings) : settings_(settings) {}
    InputSource(const InputSource&) = delete;
    InputSource& operator=(const InputSource&) = delete;

    // Clears the scripted values, the on-screen controls and the record.
    void Reset();

    // Refills and returns the shared record. Keyboard: held keys give 0 or 1; gamepads and the
    // steering wheel: their named axes; Mobile: the on-screen controls; Scripted: the held
    // values; Custom: the record as game code last wrote it. The on-screen controls also drive
    // beside the keyboard, the gamepads and the wheel, as a player may use both at once.
    const VehicleInputs& GetInputs(const engine::Input& input);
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

    MobileControls mobile;

private:
    // At most this many pointers hold controls at once; more fingers are ignored.
    static constexpr int kMaxTouches = 10;
    struct Touch {
        std::int64_t pointer = 0;
        TouchControl control = TouchControl::Gas;
        bool held = false;
    };

    void AddTouches();
    void FillKeyboard(const engine::Input& input, const KeyboardBindings& keys);
    void FillGamepad(const engine::Input& input, const GamepadBindings& pad);
    void FillMobile();
    void FillScripted();

    const VehicleSettings& settings_;
    VehicleInputs inputs_;
    VehicleInputs scripted_;
    std::optional<VehicleInputs> playback_;
    std::array<Touch, kMaxTouches> touches_{};
};

}  // namespace kit
