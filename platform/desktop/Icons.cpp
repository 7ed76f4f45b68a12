/*
 * One table of sprite names and glyphs serves both the lookup by name and the ranges the font
 * atlas is baked from, so a row added there is found and baked alike.
 */
#include "desktop/Icons.h"

#include <array>
#include <utility>
#include <vector>

namespace desktop {

namespace {

// Sprite names and their glyphs in the icon font.
constexpr std::array<std::pair<std::string_view, unsigned>, 28> kIcons{{
    {"lock", 0xf023},        {"heart", 0xf004},       {"pause", 0xf04c},     {"play", 0xf04b},
    {"sound-on", 0xf028},    {"sound-off", 0xf026},   {"video", 0xf03d},     {"arrow-left", 0xf053},
    {"arrow-right", 0xf054}, {"back", 0xf060},        {"home", 0xf015},      {"retry", 0xf01e},
    {"next", 0xf051},        {"check", 0xf00c},       {"star", 0xf005},      {"exit", 0xf011},
    {"garage", 0xf207},      {"clock", 0xf017},       {"grid", 0xf009},      {"cart", 0xf07a},
    {"steer-left", 0xf0d9},  {"steer-right", 0xf0da}, {"handbrake", 0xf256}, {"flag", 0xf11e},
    {"trophy", 0xf091},      {"close", 0xf00d},       {"wheel", 0xf1cd},     {"keyboard", 0xf11c},
}};

}  // namespace

unsigned IconGlyph(std::string_view sprite) {
    // A linear search is enough for so short a table.
    for (const auto& [name, glyph] : kIcons)
        if (name == sprite) return glyph;
    return 0;
}

// Built on the first call and kept for the program's life, since ImGui holds the pointer rather
// than a copy.
const unsigned short* IconGlyphRanges() {
    static const std::vector<unsigned short> ranges = [] {
        std::vector<unsigned short> r;
        for (const auto& icon : kIcons) {
            // A range is a first and a last glyph, so a single icon goes in twice: "lock" gives
            // 0xf023, 0xf023.
            r.push_back(static_cast<unsigned short>(icon.second));
            r.push_back(static_cast<unsigned short>(icon.second));
        }
        r.push_back(0);
        return r;
    }();
    return ranges.data();
}

}  // namespace desktop
