/*
 * Feeds the keyboard and one gamepad into the engine's input. Key events arrive through Handle,
 * which also opens and closes the pad, while the pad's controls are read by calling PollGamepad
 * regularly. Escape from the pad's back button goes through the same key aliases as the
 * keyboard's.
 */
#include "desktop/InputDriver.h"

#include <SDL.h>

#include <map>
#include <string>

#include "engine/Input.h"

namespace desktop {

InputDriver::InputDriver(engine::Input& input, std::vector<kit::KeyAlias> aliases,
                         std::function<void(bool)> onGamepad)
    : input_(input), keys_(std::move(aliases)), onGamepad_(std::move(onGamepad)) {}

InputDriver::~InputDriver() {
    if (pad_) SDL_GameControllerClose(pad_);
}

void InputDriver::Handle(const SDL_Event& event, bool keyboardTaken) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat) return;
            const bool down = event.type == SDL_KEYDOWN;
            // Only presses are held back from the game; a release still passes, so a key pressed
            // before typing began doesn't stay down.
            if (down && keyboardTaken) return;
            // By the key's place on the keyboard, so WASD drives on any layout (AZERTY's ZQSD).
            keys_.Press(KeyFromSdlName(SDL_GetScancodeName(event.key.keysym.scancode)), down,
                        input_);
            return;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // SDL gives a device index here but an instance id on removal, hence the different
            // handling. Further pads are ignored while one is open.
            if (!pad_) OpenGamepad(event.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ &&
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == event.cdevice.which)
                CloseGamepad();
            return;
        default:
            return;
    }
}

void InputDriver::ReleaseAll() {
    keys_.ReleaseAll(input_);
    ReleasePad();
}

void InputDriver::OpenGamepad(int deviceIndex) {
    pad_ = SDL_GameControllerOpen(deviceIndex);
    if (pad_ && onGamepad_) onGamepad_(true);
}

void InputDriver::CloseGamepad() {
    SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    ReleasePad();
    if (onGamepad_) onGamepad_(false);
}

void InputDriver::PollGamepad() {
    if (!pad_) return;
    std::map<std::string_view, float> axes;  // two buttons may share one axis
    for (const PadControl& control : PadControls()) {
        float value = 0;
        if (control.source == PadSource::Axis)
            value = NormalisedAxis(SDL_GameControllerGetAxis(
                pad_, static_cast<SDL_GameControllerAxis>(control.index)));
        else
            value = SDL_GameControllerGetButton(
                        pad_, static_cast<SDL_GameControllerButton>(control.index))
                        ? 1.0f
                        : 0.0f;
        if (control.asAxis)
            axes[control.name] += value * control.sign;
        else
            SetPad(control, value);
    }
    // Axes are written only once summed. If one button gives -1 and its idle partner 0, writing
    // each directly would let the 0 overwrite the -1.
    for (const PadControl& control : PadControls())
        if (control.asAxis) SetPad(control, axes[control.name]);
    const bool back = SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_BACK);
    // Escape is sent only when the button changes, not on each poll.
    if (back != backHeld_) keys_.Press(engine::KeyCode::Escape, back, input_);
    backHeld_ = back;
}

// Press and release together make one whole tap, leaving nothing held.
void InputDriver::PressBack() {
    keys_.Press(engine::KeyCode::Escape, true, input_);
    keys_.Press(engine::KeyCode::Escape, false, input_);
}

void InputDriver::SetPad(const PadControl& control, float value) {
    for (std::string_view prefix : kPadPrefixes) {
        const std::string name = std::string(prefix) + std::string(control.name);
        if (control.asAxis)
            input_.SetAxis(name, value);
        else
            input_.SetButton(name, value > 0.5f);
    }
}

// Doesn't touch the device, so it works after the pad is closed. Clearing backHeld_ lets a button
// still held press again at the next poll.
void InputDriver::ReleasePad() {
    for (const PadControl& control : PadControls()) SetPad(control, 0);
    if (backHeld_) keys_.Press(engine::KeyCode::Escape, false, input_);
    backHeld_ = false;
}

}  // namespace desktop
