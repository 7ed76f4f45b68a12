#pragma once

namespace engine {
class Engine;
}

namespace desktop {

class InputDriver;
class Pointers;

// Lets go of every finger, key and gamepad control, and of what the vehicle kit's input source
// holds for them, in the frame an ad or a covering page takes the screen. The pointers under an
// ad go to the ad, so a finger lifted there would otherwise stay held after it.
class CoverRelease {
public:
    // Once a frame, before the window's events: `adOnScreen` whether an ad covers the game.
    void Follow(engine::Engine& engine, bool adOnScreen, InputDriver& input, Pointers& pointers);

private:
    bool covered_ = false;
};

}  // namespace desktop
