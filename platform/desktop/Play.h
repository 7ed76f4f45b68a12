#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/GlScene.h"
#include "desktop/Keys.h"
#include "engine/audio/Audio.h"

namespace engine {
class Engine;
}

namespace desktop {

enum PlayExit { kPlayed = 0, kPlayFailed = 1, kNoDisplay = 2 };

struct PlayOptions {
    std::string title = "Bus Stunt Driver";
    int width = 1280;  // window size in pixels
    int height = 720;
    float frameDt = 1.0f / 60;  // s of game time per frame, whatever the display rate
    // Stop after this much game time (run time when the game is paused).
    std::optional<double> seconds;
    RenderQuality quality = RenderQuality::High();
    // Write a PNG of the last frame here.
    std::string screenshotPath;
    // Also write the mixed sound here, as a 16-bit mono WAV in game time.
    std::string recordAudioPath;
    // Keep to real time: one frame per display refresh (or per frameDt without vsync). Off, frames
    // run as fast as they draw (recorded runs, tests).
    bool realTime = true;
    // The person at the window decides when an ad leaves (close and skip buttons); off, the
    // networks' simulated viewer does, as in headless runs.
    bool viewerDrivesAds = true;
    std::vector<KeyAlias> keyAliases = ArrowKeysAsWasd();
    // After each frame, with the run time so far; false stops the run.
    std::function<bool(double runSeconds)> afterFrame;
    // A gamepad was plugged in or out (the game may switch its controller type).
    std::function<void(bool connected)> onGamepad;
    // Clips the game holds outside its sources and the vehicles' shared settings (a vehicle's
    // own engine clips, say), added to `clips`; they are made with the scene's when it loads.
    std::function<void(const engine::Engine&, std::vector<engine::AudioClipRef>& clips)> moreClips;
};

// Plays `engine` in a window until it quits, the window closes, `seconds` pass or afterFrame says
// stop. The caller has registered the scenes and asked for the first load. Every clip a loaded
// scene can play is synthesised before its first frame is heard. Returns kNoDisplay, after
// printing why, when no window can open; kPlayFailed when the screenshot or the sound recording
// cannot be written.
int Play(engine::Engine& engine, const PlayOptions& options);

}  // namespace desktop
