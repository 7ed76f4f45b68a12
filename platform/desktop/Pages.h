#pragma once

#include <map>
#include <string>
#include <vector>

#include "desktop/Draw.h"
#include "engine/Layers.h"
#include "engine/ScreenGui.h"

namespace engine {
class Button;
class Engine;
class Image;
class Object;
class Text;
}  // namespace engine

namespace kit {
class OnScreenControl;
}

union SDL_Event;

namespace desktop {

using engine::kUiLayer;

// One object of a page that shows something: its label, picture, button or on-screen control,
// any of them.
struct Widget {
    engine::Object* object = nullptr;
    int depth = 0;  // below the page's root
    engine::Text* text = nullptr;
    engine::Image* image = nullptr;
    engine::Button* button = nullptr;
    kit::OnScreenControl* control = nullptr;
    // The button this widget belongs to: its own, or the nearest one above it in the page, so a
    // press on a button's picture or label presses the button.
    engine::Button* owner = nullptr;
};

// A page: an active UI-layer object whose parent is not on the UI layer, with the widgets of
// its active subtree in hierarchy order. A page whose root has a RectLayout is laid out by it;
// others are stacked in a panel. The page holding the modal page on top covers the others.
struct Page {
    engine::Object* root = nullptr;
    std::vector<Widget> widgets;
    bool laidOut = false;
    bool covers = false;
};

// The shown pages in hierarchy order, except that the page that covers the others comes last,
// drawn over them all.
std::vector<Page> CollectPages(const engine::Engine& engine);

// Where an object of a laid-out page lies on a screen, in ImGui's frame.
Box BoxOf(const engine::Object& object, const engine::Screen& screen);

// What a pointer at a point lands on: the topmost shown button or on-screen control; a panel or
// picture in front of everything under it stops the pointer there, and so does a covering page
// anywhere on the screen.
struct Target {
    engine::Button* button = nullptr;
    kit::OnScreenControl* control = nullptr;
    bool operator==(const Target&) const = default;
};
Target HitTest(const std::vector<Page>& pages, const engine::Screen& screen, float x, float y);

// Whether a page that covers the others keeps a key event from the game: every key but the
// back key, which the pages themselves answer. A key let go still reaches it, so nothing held
// before the page came stays held. A page that listens for keys (engine::ListensForKeys) gets
// them all.
bool PageTakesKey(const engine::Engine& engine, const SDL_Event& event);

// What the pointers do this frame, for the looks of what they are over.
struct PointerLook {
    float mouseX = -1, mouseY = -1;              // the mouse, or off the window
    std::vector<const engine::Button*> pressed;  // held down by a pointer
    std::vector<const kit::OnScreenControl*> held;
};

// Draws the pages of a frame: laid-out pages at their layouts, in the look of a phone game's
// pages, the others stacked in panels; then the screen-space images and texts over them; then,
// when a page covers the others, the screen dimmed and that page over it.
// Between ImGui's NewFrame and Render.
class PageView {
public:
    // Returns the button clicked on a stacked page, if any; laid-out pages are clicked through
    // the pointers.
    engine::Button* Draw(const engine::Engine& engine, const std::vector<Page>& pages,
                         const Canvas& canvas, const PointerLook& pointers);

private:
    engine::Button* DrawStacked(const std::vector<const Page*>& pages, const Canvas& canvas);
    std::map<std::string, float> heights_;  // of last frame's stacked page windows, by root name
};

}  // namespace desktop
