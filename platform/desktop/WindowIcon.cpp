#include "desktop/WindowIcon.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace desktop {

namespace {

constexpr int kSize = 64;

struct Shape {
    bool circle;
    float x, y, w, h, radius;  // a circle: centre x, y and radius
    std::uint32_t rgb;
};

// In drawing order, as in dist/busgame.svg.
constexpr Shape kShapes[] = {
    {false, 2, 2, 60, 60, 12, 0x2f7fd8},  {false, 8, 18, 48, 26, 5, 0xf6c21c},
    {false, 12, 22, 9, 9, 2, 0xcfe9ff},   {false, 24, 22, 9, 9, 2, 0xcfe9ff},
    {false, 36, 22, 9, 9, 2, 0xcfe9ff},   {false, 48, 22, 5, 14, 1, 0xcfe9ff},
    {false, 8, 36, 48, 3, 0, 0xd8891a},   {true, 19, 45, 0, 0, 6, 0x222831},
    {true, 45, 45, 0, 0, 6, 0x222831},    {true, 19, 45, 0, 0, 2.5f, 0x9aa3ad},
    {true, 45, 45, 0, 0, 2.5f, 0x9aa3ad},
};

// How far a pixel's centre lies inside the shape, in pixels (negative outside).
float Inside(const Shape& s, float px, float py) {
    if (s.circle) {
        const float dx = px - s.x, dy = py - s.y;
        return s.radius - SDL_sqrtf(dx * dx + dy * dy);
    }
    // A rounded rectangle: the distance to the rectangle shrunk by the radius, less the radius.
    const float hx = s.w / 2 - s.radius, hy = s.h / 2 - s.radius;
    const float dx = std::max(std::abs(px - (s.x + s.w / 2)) - hx, 0.0f);
    const float dy = std::max(std::abs(py - (s.y + s.h / 2)) - hy, 0.0f);
    const float outside = SDL_sqrtf(dx * dx + dy * dy);
    const float inner = std::min(
        std::max(std::abs(px - (s.x + s.w / 2)) - hx, std::abs(py - (s.y + s.h / 2)) - hy), 0.0f);
    return s.radius - outside - inner;
}

}  // namespace

void SetWindowIcon(SDL_Window* window) {
    std::vector<std::uint32_t> pixels(kSize * kSize, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (const Shape& s : kShapes) {
                const float cover = std::clamp(Inside(s, x + 0.5f, y + 0.5f) + 0.5f, 0.0f, 1.0f);
                const float sr = ((s.rgb >> 16) & 0xff) / 255.0f,
                            sg = ((s.rgb >> 8) & 0xff) / 255.0f, sb = (s.rgb & 0xff) / 255.0f;
                r = r * (1 - cover) + sr * cover;
                g = g * (1 - cover) + sg * cover;
                b = b * (1 - cover) + sb * cover;
                a = a * (1 - cover) + cover;
            }
            const auto byte = [](float v) { return static_cast<std::uint32_t>(v * 255 + 0.5f); };
            pixels[y * kSize + x] = byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
        }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSize, kSize, 32,
                                                           kSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;  // a window without its icon is still a window
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace desktop
