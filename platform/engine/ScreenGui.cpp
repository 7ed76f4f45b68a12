/*
 * Turns a size string into a range-checked Screen and places anchored rectangles in absolute
 * pixels.
 */
#include "engine/ScreenGui.h"

#include <charconv>

namespace engine {

namespace {

// One side of a screen size: plain decimal digits, no sign, within the accepted range.
std::optional<int> ParseSide(std::string_view digits) {
    // from_chars would accept a leading minus, so the first character is checked here.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Leftover characters fail the whole side: "1x2x3" splits at the first x and "2x3" is refused.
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
    // Only the position changes: anchor 0.5 on a 1280 wide screen with x -50 gives 590.
    return {anchor.x * static_cast<float>(screen.width) + pixelRect.x,
            anchor.y * static_cast<float>(screen.height) + pixelRect.y, pixelRect.width,
            pixelRect.height};
}

}  // namespace engine
