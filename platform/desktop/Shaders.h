#pragma once

#include <string>

namespace desktop {

// Which shading language a context speaks. Every shader is one source: only the header (the
// version line and, for OpenGL ES, the precision lines) differs between the two.
enum class GlslDialect { Desktop330, Es300 };
// What this target's context speaks: OpenGL 3.3 core on the desktop, WebGL 2 in a browser.
#ifdef __EMSCRIPTEN__
inline constexpr GlslDialect kTargetDialect = GlslDialect::Es300;
#else
inline constexpr GlslDialect kTargetDialect = GlslDialect::Desktop330;
#endif

// Material numbers the scene shader knows. The fragment shader is built once per material (the
// one source with MATERIAL defined), so that a fragment runs only its own material's code: a
// software renderer runs every branch of a shader whichever is taken.
namespace material {
inline constexpr int kPaint = 0;     // the vertex colour, glossy
inline constexpr int kMatte = 1;     // the vertex colour, no shine
inline constexpr int kRoad = 2;      // a deck's top: surface, lane and edge markings, chevrons
inline constexpr int kConcrete = 3;  // weathered concrete
inline constexpr int kGrass = 4;     // the ground: two tones (colour, detail), streets (detail.w)
inline constexpr int kGlass = 5;     // dark glass that mirrors the sky
inline constexpr int kEmissive = 6;  // lights and sparks: unlit, the colour as it is
inline constexpr int kStripes = 7;   // diagonal bands of the colour and the second colour
inline constexpr int kBusBody = 8;   // a bus's body painted from its undented shape
inline constexpr int kChecker = 9;   // a chequered banner
inline constexpr int kFoliage = 10;  // trees and hills
inline constexpr int kSmoke = 11;    // soft round puffs
inline constexpr int kSkid = 12;     // rubber marks on the road
inline constexpr int kKerb = 13;     // red and white blocks along a road's edge
inline constexpr int kMetal = 14;    // bright metal (rims, poles)
inline constexpr int kWater = 15;    // open water under the sky, rippled
inline constexpr int kFacade = 16;   // a tower's walls of windows, a share lit (detail.w) at night
inline constexpr int kRock = 17;     // layered rock, white with snow above a height (detail.w)
inline constexpr int kCount = 18;
}  // namespace material

// Deck surfaces as the road material reads them (detail.w).
namespace surface {
inline constexpr int kAsphalt = 0, kConcrete = 1, kGrass = 2, kSand = 3, kIce = 4;
inline constexpr int kRampFlag = 8;  // added for a ramp: chevrons
}  // namespace surface

std::string SceneVertexShader(GlslDialect dialect);
std::string SceneFragmentShader(GlslDialect dialect, int material);
std::string DepthVertexShader(GlslDialect dialect);
std::string DepthFragmentShader(GlslDialect dialect);
std::string SkyVertexShader(GlslDialect dialect);
std::string SkyFragmentShader(GlslDialect dialect);
// Drawn with the sky's vertex shader over the whole window, from the frame as a texture.
std::string EdgeFilterShader(GlslDialect dialect);

}  // namespace desktop
