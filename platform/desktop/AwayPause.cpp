/*
 * Turns window, input and gamepad events into a pause of the engine and draws the notice that goes
 * with it. Handle and GamepadLost only set or clear the three reasons for being away; Update then
 * compares them with pausedHere_ and switches the engine when the answer has changed.
 * DrawAwayNotice paints the text that notice() gives and does nothing when it is empty.
 */
#include "desktop/AwayPause.h"

#include <SDL.h>

#include "desktop/Draw.h"
#include "engine/Engine.h"

namespace desktop {

void AwayPause::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    unfocused_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    unfocused_ = false;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimised_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimised_ = false;
                    break;
                default:
                    return;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_FINGERDOWN:
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERBUTTONDOWN:
            // Input matters only while a lost gamepad is waiting for it; otherwise ordinary key
            // presses end here, before Update.
            if (!gamepadLost_) return;
            gamepadLost_ = false;
            break;
        default:
            return;
    }
    Update();
}

void AwayPause::GamepadLost() {
    gamepadLost_ = true;
    Update();
}

std::string_view AwayPause::notice() const {
    // A lost gamepad alone is not enough: if something else paused the game, no key press would
    // resume it from here, so nothing is promised.
    if (!gamepadLost_ || !pausedHere_) return {};
    return "Gamepad disconnected\nPress a key, click or plug it in again to go on";
}

void AwayPause::Update() {
    const bool away = unfocused_ || minimised_ || gamepadLost_;
    // pausedHere_ records that the pause is this object's own. If the engine was already paused it
    // stays false, and the branch below then leaves that pause alone. All three reasons must clear
    // before the game goes on.
    if (away && !pausedHere_ && !engine_.paused()) {
        pausedHere_ = true;
        engine_.log().Info(gamepadLost_ ? "desktop: the gamepad was unplugged: the game pauses"
                                        : "desktop: the window is away: the game pauses");
        engine_.SetPaused(true);
    } else if (!away && pausedHere_) {
        pausedHere_ = false;
        engine_.log().Info("desktop: the player is back: the game goes on");
        engine_.SetPaused(false);
    }
}

void DrawAwayNotice(const Canvas& canvas, const Box& screen, std::string_view notice) {
    if (notice.empty()) return;
    DrawDim(canvas, screen);
    const float h = 160 * canvas.scale;
    // On a screen 1000 wide the box runs from 150 to 850.
    const Box box{screen.x0 + screen.width() * 0.15f, screen.cy() - h / 2,
                  screen.x1 - screen.width() * 0.15f, screen.cy() + h / 2};
    DrawPanel(canvas, box, {0.12f, 0.14f, 0.2f, 0.95f});
    DrawLabel(canvas, box.Inset(16 * canvas.scale), notice, 32 * canvas.scale, true, {1, 1, 1, 1},
              engine::TextAlign::Centre);
}

}  // namespace desktop
