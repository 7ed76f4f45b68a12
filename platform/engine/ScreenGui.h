#pragma once

#include <optional>
#include <string_view>

#include "engine/Math.h"
#include "engine/Ui.h"

namespace engine {

// Size of the screen in pixels: a setting of the run, read by screen-space layouts.
struct Screen {
    int width = 1280;  // pixels, at least 1
    int height = 800;  // pixels, at least 1
    bool operator==(const Screen&) const = default;
};

// Largest width or height accepted for a screen, in pixels.
inline constexpr int kMaxScreenSide = 16384;

// "WIDTHxHEIGHT" in decimal pixels, such as "2560x1600"; each side from 1 to kMaxScreenSide.
// Anything else (signs, spaces, zero, a missing side) gives nothing.
std::optional<Screen> ParseScreenSize(std::string_view text);

// A rectangle in screen pixels. Screen-space elements place it relative to their anchor.
struct PixelRect {
    float x = 0;       // pixels right of the anchor
    float y = 0;       // pixels above the anchor
    float width = 0;   // pixels
    float height = 0;  // pixels
    bool operator==(const PixelRect&) const = default;
};

// Screen-space images and texts are drawn over everything else, placed in pixels rather than
// laid out on a page; they keep the image and text state of the page widgets they extend, so
// that tools reading a Text also read a screen-space text.

class ScreenImage : public Image {
public:
    Vector2 anchor;       // viewport point: (0, 0) bottom left, (1, 1) top right
    PixelRect pixelRect;  // pixels, relative to the anchor
};

class ScreenText : public Text {
public:
    Vector2 anchor;       // viewport point: (0, 0) bottom left, (1, 1) top right
    PixelRect pixelRect;  // pixels, relative to the anchor; the text starts at its corner
};

// Where an element's rectangle lies on a screen: its anchor in pixels plus its offset.
PixelRect ScreenRectOf(const Vector2& anchor, const PixelRect& pixelRect, const Screen& screen);

class Object;

// The screen page layouts are drawn for at scale 1: a 16:9 phone held sideways, or upright.
inline constexpr Screen kReferenceScreen{1280, 720};
inline constexpr Screen kPortraitReferenceScreen{720, 1280};

// A screen taller than it is wide: layouts take their portrait placements there.
inline bool IsPortrait(const Screen& screen) {
    return screen.height > screen.width;
}

// Screen pixels per reference pixel: the reference screen of the same orientation fitted inside
// this one, so a layout keeps its proportions and nothing anchored to an edge leaves a wider or
// taller screen.
float UiScale(const Screen& screen);

// Where a UI object lies on the screen, in pixels from the bottom left: its RectLayout placed in
// its parent's rectangle, and so on up to the screen. An object without a RectLayout takes its
// parent's rectangle; a root without one, the whole screen.
PixelRect LayoutRectOf(const Object& object, const Screen& screen);

bool Contains(const PixelRect& rect, const Vector2& point);
// Whether two rectangles share more than an edge.
bool Overlap(const PixelRect& a, const PixelRect& b);

}  // namespace engine
