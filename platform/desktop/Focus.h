#pragma once

#include <optional>
#include <vector>

#include "desktop/Draw.h"
#include "desktop/Pages.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

union SDL_Event;

namespace desktop {

// Which way a key or the gamepad's D-pad moves the focus.
enum class Step { Next, Previous, Up, Down, Left, Right };

// The box to move to from `from` going `step` among `boxes`: Next and Previous in reading order
// (top to bottom, then left to right), wrapping round; a direction to the nearest box that way,
// none when there is none. From nothing, the first box.
std::optional<std::size_t> StepFocus(const std::vector<Box>& boxes, std::optional<std::size_t> from,
                                     Step step);

// Keyboard and gamepad navigation of the pages: Tab and Shift+Tab, and the arrow keys or the
// D-pad where no on-screen driving controls are shown, move a focus ring over the buttons that
// can be pressed (those of a page that covers the others, else of every page); Enter, Space or
// the gamepad's A press the one in focus; the gamepad's B is the back key, as Escape is. The
// ring shows from the first navigation key until the mouse or a finger is used.
class FocusRing {
public:
    // What an event was to the ring: none of its own; taken (it then reaches neither the game
    // nor the pointers), a press of the focused button landing in `clicked`; or the back key.
    enum class Outcome { None, Taken, Back };
    Outcome Handle(const SDL_Event& event, const std::vector<Page>& pages,
                   const engine::Screen& screen, std::vector<engine::Ref<engine::Button>>& clicked);
    // The ring round the focused button, if it shows; after the pages are drawn.
    void Draw(const Canvas& canvas, const engine::Screen& screen) const;
    const engine::Button* focused() const { return shown_ ? focused_.get() : nullptr; }

private:
    bool Move(Step step, const std::vector<Page>& pages, const engine::Screen& screen);

    engine::Ref<engine::Button> focused_;
    bool shown_ = false;
};

}  // namespace desktop
