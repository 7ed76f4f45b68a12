#pragma once

namespace desktop {

// What the shaders start with on this target, so that one source serves both GLSL 3.30 (the
// desktop's OpenGL 3.3 core) and GLSL ES 3.00 (a browser's WebGL 2): the version line, and on ES
// the default precisions it requires.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kGlslVersion = "#version 300 es";
inline constexpr const char* kGlslPreamble =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n";
// OpenGL ES has no line polygon mode, so the trigger outlines are not drawn there.
inline constexpr bool kHasPolygonMode = false;
#else
inline constexpr const char* kGlslVersion = "#version 330 core";
inline constexpr const char* kGlslPreamble = "#version 330 core\n";
inline constexpr bool kHasPolygonMode = true;
#endif

}  // namespace desktop
