#include "desktop/EventPointer.h"

#include <SDL.h>

#include <algorithm>

#include "desktop/Pages.h"
#include "desktop/Touch.h"
#include "desktop/Window.h"
#include "engine/Object.h"
#include "engine/Ui.h"
#include "kit/InputSource.h"

namespace desktop {

engine::Screen ScreenOf(const Window& window) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window.sdl(), &width, &height);
    return {std::max(1, width), std::max(1, height)};
}

std::string EventPointer::Tap(const engine::Object& object) {
    const auto* button = object.GetComponent<engine::Button>();
    const Box box = BoxOf(object, ScreenOf(window_));
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = SDL_GetWindowID(window_.sdl());
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = static_cast<int>(box.cx());
        event.button.y = static_cast<int>(box.cy());
        SDL_PushEvent(&event);
    }
    pump_();
    bool pressed = false;
    for (engine::Ref<engine::Button>& clicked : pointers_.TakeClicks()) {
        pressed = pressed || clicked.get() == button;
        if (clicked) clicked->Click();
    }
    if (pressed) return {};
    return "the tap at (" + std::to_string(static_cast<int>(box.cx())) + ", " +
           std::to_string(static_cast<int>(box.cy())) + ") did not press it";
}

std::string EventPointer::Touch(const engine::Object& object, std::int64_t finger, bool down) {
    const engine::Screen screen = ScreenOf(window_);
    const Box box = BoxOf(object, screen);
    SDL_Event event{};
    event.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = box.cx() / static_cast<float>(screen.width);
    event.tfinger.y = box.cy() / static_cast<float>(screen.height);
    event.tfinger.pressure = down ? 1.0f : 0.0f;
    event.tfinger.windowID = SDL_GetWindowID(window_.sdl());
    SDL_PushEvent(&event);
    pump_();
    const auto* control = object.GetComponent<kit::OnScreenControl>();
    if (down && control && !kit::InputSource::Of(object.engine()).touched(control->control))
        return "the touch did not reach the control";
    return {};
}

}  // namespace desktop
