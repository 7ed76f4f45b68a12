#pragma once

#include <cstdint>
#include <vector>

#include "desktop/Pages.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

union SDL_Event;

namespace engine {
class Engine;
}

namespace desktop {

// The pointer id of the mouse; fingers use their own SDL ids.
inline constexpr std::int64_t kMousePointer = -1;

// The mouse and every finger on the window, pressing the pages' buttons and holding their
// on-screen controls: a button is clicked when the pointer that pressed it lets go over it; a
// control is held while a pointer is on it (sliding onto another control holds that one
// instead), and several fingers hold several controls at once. A pointer that takes the steering
// wheel turns it round its centre, wherever it goes, until it lets go.
class Pointers {
public:
    explicit Pointers(engine::Engine& engine) : engine_(engine) {}
    ~Pointers();
    Pointers(const Pointers&) = delete;
    Pointers& operator=(const Pointers&) = delete;

    // Takes the mouse and touch events among the window's, at window size `screen`. Mouse
    // events SDL makes up from touches are left to the touch events themselves.
    void Handle(const SDL_Event& event, const engine::Screen& screen);
    void Down(std::int64_t pointer, float x, float y, const engine::Screen& screen);
    void Move(std::int64_t pointer, float x, float y, const engine::Screen& screen);
    void Up(std::int64_t pointer, float x, float y, const engine::Screen& screen);
    // Lets go of controls no longer shown; once a frame.
    void Forget();
    void ReleaseAll();

    // The buttons clicked since the last call, to be clicked between frames.
    std::vector<engine::Ref<engine::Button>> TakeClicks();
    PointerLook Look() const;

private:
    struct Press {
        std::int64_t pointer = 0;
        engine::Ref<engine::Button> button;
        engine::Ref<kit::OnScreenControl> control;
        // On the steering wheel: where about its centre the pointer took it, degrees clockwise
        // from up, and how far the wheel was turned then.
        float grabDegrees = 0;
        float grabTurn = 0;
    };
    Press* Find(std::int64_t pointer);
    // A pointer on the steering wheel turns it as it goes round the wheel's centre.
    void TurnWheel(Press& press, float x, float y, const engine::Screen& screen);
    Target At(float x, float y, const engine::Screen& screen) const;

    engine::Engine& engine_;
    std::vector<Press> presses_;
    std::vector<engine::Ref<engine::Button>> clicks_;
    float mouseX_ = -1, mouseY_ = -1;
};

}  // namespace desktop
