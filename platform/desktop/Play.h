#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/GlScene.h"
#include "desktop/Keys.h"
#include "engine/Input.h"
#include "engine/audio/Audio.h"
#include "kit/KeyBoard.h"

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace desktop {

enum PlayExit { kPlayed = 0, kPlayFailed = 1, kNoDisplay = 2 };

// Presses what a script names as a player's pointer would: SDL events at the element's place on
// the window, handled at once, so that whatever covers the element gets the press instead.
class WindowPointer {
public:
    virtual ~WindowPointer() = default;
    // The mouse pressed and let go over the object's middle; empty when that clicked its
    // button, else why not.
    virtual std::string Tap(const engine::Object& object) = 0;
    // A finger put on, or lifted from, the object's middle.
    virtual std::string Touch(const engine::Object& object, std::int64_t finger, bool down) = 0;
};

struct PlayOptions {
    std::string title = "Bus Stunt Driver";
    int width = 1280;  // window size in pixels
    int height = 720;
    bool fullscreen = false;  // start full screen (F11 or Alt+Enter toggle it in any case)
    // Pause the game while the window is out of focus or minimised, or the gamepad in use is
    // unplugged, as a phone does with an app sent to the background (desktop/AwayPause.h).
    bool pauseWhenAway = true;
    float frameDt = 1.0f / 60;  // s of game time per frame, whatever the display rate
    // Stop after this much game time (run time when the game is paused).
    std::optional<double> seconds;
    RenderQuality quality = RenderQuality::High();
    // Asked every frame: the quality the player has chosen now (on a settings page, say). When
    // its answer changes, the window draws at the new one from that frame on; until then at
    // `quality`. Unset: `quality` throughout.
    std::function<RenderQuality()> chosenQuality;
    // The pages' typefaces are looked for here first, then in Debian's font folders.
    std::string fontFolder;
    // Write a PNG of the last frame here.
    std::string screenshotPath;
    // Also write the mixed sound here, as a 16-bit mono WAV in game time.
    std::string recordAudioPath;
    // Keep to real time: as many frames of frameDt as the clock asks are played between two
    // draws, so game time follows the clock however long a draw takes. Off, one frame is played
    // per draw, as fast as they draw (screenshots, recorded runs, tests).
    bool realTime = true;
    // The person at the window decides when an ad leaves (close and skip buttons); off, the
    // networks' simulated viewer does, as in headless runs.
    bool viewerDrivesAds = true;
    std::vector<kit::KeyAlias> keyAliases = kit::ArrowKeysAsWasd();
    // After each frame, with the run time so far; false stops the run.
    std::function<bool(double runSeconds)> afterFrame;
    // After each draw, before it is shown.
    std::function<void()> afterDraw;
    // Once the window is open: the pointer scripts press through, valid while the play lasts.
    std::function<void(WindowPointer& pointer)> onWindow;
    // A gamepad was plugged in or out (the game may switch its controller type).
    std::function<void(bool connected)> onGamepad;
    // --- Playing recorded frames ---
    // Before each frame: the frame time to tick, frameDt when unset; 0 skips the tick (a paused
    // playback) while the window goes on drawing.
    std::function<float()> beforeFrame;
    // How many times real time the frames run, when realTime (a playback's speed); 1 unset.
    std::function<float()> speed;
    // False: the person's keys, pointers, pages and gamepads no longer reach the game (a
    // playback feeds it); the window's own keys (F2 view, F3 triggers) still work, and onKey
    // hears every key pressed.
    bool liveInput = true;
    std::function<void(engine::KeyCode key)> onKey;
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
