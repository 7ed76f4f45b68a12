#pragma once

#include <string_view>

namespace desktop {

// The icon font's glyph for a sprite name of the pages ("lock", "pause", "home", ...); 0 for a
// sprite that is no icon.
unsigned IconGlyph(std::string_view sprite);
// The glyphs of every icon, as ImGui glyph ranges (pairs, ending in 0).
const unsigned short* IconGlyphRanges();

}  // namespace desktop
