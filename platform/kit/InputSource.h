#pragma once

#include <optional>
#include <string_view>

#include "engine/Input.h"
#include "kit/VehicleInputs.h"
#include "kit/VehicleSettings.h"

namespace kit {

// The six values a scripted driver holds until it changes them.
enum class ScriptedAxis { Throttle, Brake, Steer, Clutch, Handbrake, Boost };

// "throttle", "brake", "steer", "clutch", "handbrake", "boost"; none for any other word.
std::optional<ScriptedAxis> ScriptedAxisFromName(std::string_view name);

// The on-screen controls of the Mobile controller: pedal and steering buttons, or a steering
// slider, written by the touch UI while they are held.
struct MobileControls {
    float throttle = 0;   // [0, 1]
    float brake = 0;      // [0, 1]
    float steer = 0;      // [-1, 1]
    float handbrake = 0;  // [0, 1]
    float boost = 0;      // [0, 1]
};

// The shared source of every vehicle's driving values. GetInputs refills one record from the
// controller type selected in VehicleSettings; the vehicle reads its extra controls (lights,
// engine, gears) through the key and button edges below. There is one global source.
class InputSource {
public:
    static InputSource& Instance();
    // Clears the scripted values, the on-screen controls and the record.
    void Reset();

    // Refills and returns the shared record. Keyboard: held keys give 0 or 1; gamepads and the
    // steering wheel: their named axes; Mobile: the on-screen controls; Scripted: the held
    // values; Custom: the record as game code last wrote it.
    const VehicleInputs& GetInputs(const engine::Input& input);
    // The record without refilling it; Custom drivers write into it.
    VehicleInputs& inputs() { return inputs_; }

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

    MobileControls mobile;

private:
    void FillKeyboard(const engine::Input& input, const KeyboardBindings& keys);
    void FillGamepad(const engine::Input& input, const GamepadBindings& pad);
    void FillMobile();
    void FillScripted();

    VehicleInputs inputs_;
    VehicleInputs scripted_;
};

}  // namespace kit
