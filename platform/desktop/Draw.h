#pragma once

#include <string_view>

#include "engine/Math.h"
#include "engine/Ui.h"

struct ImDrawList;

namespace desktop {

class Fonts;

// A rectangle on the window, in ImGui's frame: pixels from the top left, y down.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    float cx() const { return (x0 + x1) / 2; }
    float cy() const { return (y0 + y1) / 2; }
    bool Contains(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    Box Inset(float d) const { return {x0 + d, y0 + d, x1 - d, y1 - d}; }
    Box Moved(float dx, float dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
};

// How a button looks this frame.
struct ButtonState {
    bool hovered = false;
    bool pressed = false;   // a pointer holds it
    bool disabled = false;  // not interactable
};

// Where page pictures are drawn, and at what scale (screen pixels per reference pixel).
struct Canvas {
    ImDrawList* list = nullptr;
    const Fonts* fonts = nullptr;
    float scale = 1;
};

// A colour lightened (factor > 1) or darkened (< 1), alpha kept.
engine::Color Lit(const engine::Color& c, float factor);

// Text in a box: aligned across it, centred on its height, one line per '\n', shrunk until the
// widest line fits. `pixels` is the size on screen.
void DrawLabel(const Canvas& canvas, const Box& box, std::string_view text, float pixels, bool bold,
               const engine::Color& color, engine::TextAlign align);
// A glyph of the icon font centred in a box, filling most of it.
void DrawIcon(const Canvas& canvas, const Box& box, unsigned glyph, const engine::Color& color);

// A rounded plate with a soft shadow under it.
void DrawPanel(const Canvas& canvas, const Box& box, const engine::Color& color);
// A button's face, icon and label. A clear face draws the label alone, underlined when hovered.
// A square button with an icon shows the icon alone, in a circle.
void DrawButton(const Canvas& canvas, const Box& box, const engine::Color& face, unsigned icon,
                std::string_view label, float labelPixels, const engine::Color& labelColor,
                const ButtonState& state);

// The sprites a page draws by name; false for a name that is none of them. Icons are drawn by
// DrawIcon.
bool DrawSprite(const Canvas& canvas, const Box& box, const engine::Image& image, float rotation);

// An on-screen control: a translucent pad with its picture, brighter while a finger holds it.
void DrawControl(const Canvas& canvas, const Box& box, std::string_view sprite, bool held);

// The whole window dimmed, under a page that covers the others.
void DrawDim(const Canvas& canvas, const Box& screen);

}  // namespace desktop
