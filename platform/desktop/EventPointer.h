#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "desktop/Play.h"
#include "engine/ScreenGui.h"

namespace desktop {

class Pointers;
class Window;

// The window's size, which the pages are laid out for.
engine::Screen ScreenOf(const Window& window);

// A script's presses, as SDL events on the window that the front-end's pump handles at once.
class EventPointer : public WindowPointer {
public:
    EventPointer(const Window& window, Pointers& pointers, std::function<void()> pump)
        : window_(window), pointers_(pointers), pump_(std::move(pump)) {}

    std::string Tap(const engine::Object& object) override;
    std::string Touch(const engine::Object& object, std::int64_t finger, bool down) override;

private:
    const Window& window_;
    Pointers& pointers_;
    std::function<void()> pump_;
};

}  // namespace desktop
