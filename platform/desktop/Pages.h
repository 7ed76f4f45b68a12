#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {
class Button;
class Engine;
class Image;
class Object;
class Text;
}  // namespace engine

namespace desktop {

inline constexpr int kUiLayer = 5;

// One object of a page that shows something: its label, picture and button, any of them.
struct Widget {
    engine::Object* object = nullptr;
    int depth = 0;  // below the page's root
    engine::Text* text = nullptr;
    engine::Image* image = nullptr;
    engine::Button* button = nullptr;
};

// A page: an active UI-layer object whose parent is not on the UI layer, with the widgets of
// its active subtree in hierarchy order.
struct Page {
    engine::Object* root = nullptr;
    std::vector<Widget> widgets;
};

std::vector<Page> CollectPages(const engine::Engine& engine);

// Lays pages out as ImGui windows, one per page: the first at the top left (a level's read-outs),
// the others centred one under another. Between ImGui's NewFrame and Render.
class PageView {
public:
    // Draws the pages and returns the button clicked, if any; the caller clicks it once drawing is
    // over, between frames, as a script's click happens. `blocked` takes no clicks (an ad covers
    // the pages).
    engine::Button* Draw(const std::vector<Page>& pages, bool blocked);

private:
    std::map<std::string, float> heights_;  // of last frame's page windows, by root name
};

// Button colour, so a screenshot test can find the buttons.
inline constexpr unsigned char kButtonRgb[3] = {38, 110, 200};

}  // namespace desktop
