#pragma once

#include <functional>
#include <vector>

#include "desktop/Keys.h"
#include "kit/KeyBoard.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {
class Input;
}

namespace desktop {

// Feeds the engine's input from the window: keys by their place on the keyboard (under a US
// layout's names), the first gamepad plugged in under the gamepad input names, its back button
// as the Escape key.
class InputDriver {
public:
    InputDriver(engine::Input& input, std::vector<kit::KeyAlias> aliases,
                std::function<void(bool connected)> onGamepad);
    ~InputDriver();
    InputDriver(const InputDriver&) = delete;
    InputDriver& operator=(const InputDriver&) = delete;

    // `keyboardTaken`: a page's text field has the keyboard, so keys do not reach the game.
    void Handle(const SDL_Event& event, bool keyboardTaken);
    // Reads the gamepad's controls into the engine's axes and buttons; once a frame.
    void PollGamepad();
    bool gamepadConnected() const { return pad_ != nullptr; }
    // The back key pressed and let go, as the pages' navigation asks (the gamepad's B).
    void PressBack();
    // Lets go of every key and gamepad control; the gamepad's are read again at the next poll.
    void ReleaseAll();

private:
    void OpenGamepad(int deviceIndex);
    void CloseGamepad();
    void SetPad(const PadControl& control, float value);
    void ReleasePad();

    engine::Input& input_;
    kit::KeyBoard keys_;
    std::function<void(bool)> onGamepad_;
    _SDL_GameController* pad_ = nullptr;
    bool backHeld_ = false;
};

}  // namespace desktop
