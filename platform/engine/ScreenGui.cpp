/*
 * Turns screen-size text and anchored layouts into pixel rectangles with y growing upwards.
 * LayoutRectOf climbs to the root first and then works back down, placing each RectLayout inside
 * the rectangle its parent came to, while UiScale converts reference pixels to screen pixels.
 * Nothing is kept between calls, so a result always reflects the current layouts and costs a walk
 * up the parent chain.
 */
#include "engine/ScreenGui.h"

#include <algorithm>
#include <charconv>

#include "engine/Object.h"

namespace engine {

namespace {

// One side of a screen size: plain decimal digits, no sign, within the accepted range.
std::optional<int> ParseSide(std::string_view digits) {
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars succeeds on a leading run of digits, so the end must be checked too: "1x2x3"
    // splits at the first x, and its height "2x3" stops after the 2 and is refused.
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    if (value < 1 || value > kMaxScreenSide) return std::nullopt;
    return value;
}

}  // namespace

std::optional<Screen> ParseScreenSize(std::string_view text) {
    const auto cross = text.find('x');
    if (cross == std::string_view::npos) return std::nullopt;
    const std::optional<int> width = ParseSide(text.substr(0, cross));
    const std::optional<int> height = ParseSide(text.substr(cross + 1));
    if (!width || !height) return std::nullopt;
    return Screen{*width, *height};
}

PixelRect ScreenRectOf(const Vector2& anchor, const PixelRect& pixelRect, const Screen& screen) {
    return {anchor.x * static_cast<float>(screen.width) + pixelRect.x,
            anchor.y * static_cast<float>(screen.height) + pixelRect.y, pixelRect.width,
            pixelRect.height};
}

float UiScale(const Screen& screen) {
    const Screen& reference = IsPortrait(screen) ? kPortraitReferenceScreen : kReferenceScreen;
    // The smaller ratio wins so that both sides fit: 1280x800 against 1280x720 gives min(1, 1.11)
    // = 1. A square screen counts as landscape.
    return std::min(static_cast<float>(screen.width) / static_cast<float>(reference.width),
                    static_cast<float>(screen.height) / static_cast<float>(reference.height));
}

PixelRect LayoutRectOf(const Object& object, const Screen& screen) {
    const PixelRect parent = object.parent() ? LayoutRectOf(*object.parent(), screen)
                                             : PixelRect{0, 0, static_cast<float>(screen.width),
                                                         static_cast<float>(screen.height)};
    const auto* layout = object.GetComponent<RectLayout>();
    if (!layout) return parent;
    const RectPlacement p = layout->PlacementFor(IsPortrait(screen));
    const float scale = UiScale(screen);
    const auto along = [](float from, float span, float a, float b, float t) {
        return from + span * (a + (b - a) * t);
    };
    // The size adds to the span between the anchors: with equal anchors it is the whole width,
    // with anchors 0 and 1 a size of -40 leaves a 40-pixel margin in total.
    const float width = parent.width * (p.anchorMax.x - p.anchorMin.x) + p.size.x * scale;
    const float height = parent.height * (p.anchorMax.y - p.anchorMin.y) + p.size.y * scale;
    // The pivot is placed first and the corner found from it. In a parent 1280 wide at x 0, with
    // anchors and pivot at 0.5, position 0 and a width of 200, the pivot lands at 640 and the left
    // edge at 540.
    const float pivotX = along(parent.x, parent.width, p.anchorMin.x, p.anchorMax.x, p.pivot.x) +
                         p.position.x * scale;
    const float pivotY = along(parent.y, parent.height, p.anchorMin.y, p.anchorMax.y, p.pivot.y) +
                         p.position.y * scale;
    return {pivotX - p.pivot.x * width, pivotY - p.pivot.y * height, width, height};
}

bool Contains(const PixelRect& rect, const Vector2& point) {
    // Left and bottom edges count as inside, right and top do not, so a point on the edge between
    // two adjoining rectangles belongs to just one.
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y &&
           point.y < rect.y + rect.height;
}

bool Overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

}  // namespace engine
