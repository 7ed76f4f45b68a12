#pragma once

#include <functional>

#include "desktop/Play.h"

namespace engine {
class Engine;
}

namespace web {

// Plays `engine` on the page's canvas, as desktop::Play does in a window: the scene drawn with
// WebGL 2, the pages with Dear ImGui, the sound through Web Audio, touch, mouse, keys and
// gamepads as input. Each of the browser's animation frames runs the frames that real time asks
// for (one per frame when `options.realTime` is off, as scripted runs want), so a 120 Hz screen
// plays at the same speed as a 60 Hz one. The browser's back button is the Escape key, and a
// hidden tab pauses the game and its sound.
//
// The browser runs the frames after this returns to it: the caller's objects must outlive the
// play, and `finished` is called once it ends (quit, `seconds` passed or afterFrame said stop).
// Without WebGL 2 it says why on the page and calls `finished` with kNoDisplay.
void Play(engine::Engine& engine, const desktop::PlayOptions& options,
          std::function<void(int exitCode)> finished);

}  // namespace web
