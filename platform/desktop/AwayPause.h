#pragma once

#include <string_view>

union SDL_Event;

namespace engine {
class Engine;
}

namespace desktop {

struct Canvas;
struct Box;

// Pauses the game, with the engine's pause (as an ad does), while the player is away from it:
// the window out of focus or minimised, or the gamepad that drove it unplugged. It goes on when
// the player is back: the window focused and shown again, or, after a gamepad was lost, a key, a
// click or a gamepad. A game that something else paused (an ad on screen) is left to it; the
// game's own pause page is the game's and stays.
class AwayPause {
public:
    explicit AwayPause(engine::Engine& engine) : engine_(engine) {}

    void Handle(const SDL_Event& event);
    void GamepadLost();
    // Whether it holds the game now. Frames then stand still altogether, so a replay recorded
    // meanwhile holds nothing of the time away.
    bool holding() const { return pausedHere_; }
    // What the window says over the game while a lost gamepad holds it; empty otherwise.
    std::string_view notice() const;

private:
    void Update();

    engine::Engine& engine_;
    bool unfocused_ = false;
    bool minimised_ = false;
    bool gamepadLost_ = false;
    bool pausedHere_ = false;
};

// The notice over the whole window, dimmed.
void DrawAwayNotice(const Canvas& canvas, const Box& screen, std::string_view notice);

}  // namespace desktop
