#pragma once

#include <string>

#include "engine/Ui.h"
#include "runner/Scenario.h"

namespace runner {

// A script's clicks and touches as a front-end's own pointer events, as a player's would be:
// `Window` is the window's or the page's pointer (desktop::WindowPointer), with
// `Tap(object)` and `Touch(object, finger, down)` that return why a press did not happen.
template <class Window>
class ScriptPointer : public Pointer {
public:
    explicit ScriptPointer(Window& window) : window_(window) {}
    std::string Click(engine::Button& button) override {
        if (!button.clickable()) return "the button cannot be clicked now";
        return window_.Tap(button.gameObject());
    }
    std::string Touch(engine::Object& control, bool down) override {
        return window_.Touch(control, ScriptFinger(control), down);
    }

private:
    Window& window_;
};

}  // namespace runner
