#pragma once

// The page's replays, in the file format the desktop writes and `busgame run --replay` verifies:
// those a player's page records, and a replay file the player chose, played for a spectator.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace replay {
class Recorder;
struct Replay;
}  // namespace replay

namespace runner {
struct SessionSetup;
}  // namespace runner

namespace page {

// What the page does with the attempts a session's recorder ends (the best run of each level is
// kept beside the store by the recorder): a new best run goes into IndexedDB with the store at
// once, and the latest attempt that ended on the level-complete or failed page is offered as a
// file "levelNN-attemptNNN.replay" to download while that page shows. The menu's main page offers
// to watch a replay file.
class Recording {
public:
    Recording(engine::Engine& engine, replay::Recorder& recorder);
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // After each frame: whether the menu's main page shows, for the offer to watch a replay.
    void AfterFrame();

private:
    void Ended(const replay::Replay& attempt);

    engine::Engine& engine_;
    int subscription_ = 0;
    int attempts_ = 0;
    std::vector<engine::Ref<engine::Object>> mainPages_;  // of the scene playing
    bool mainPageShown_ = false;
};

// The replay file at `path` played on the page for a spectator, as `busgame play --replay` plays
// it in the window: on a store of its own in memory, at its own frame time, paused until the page
// says go, and the person's touches and keys reach the game no more. Returns kBadInput after
// saying why it is refused; otherwise the browser plays it from here on, the page is told how it
// ended (the verdict `busgame run --replay` gives, on the console), and the last frame stays on
// screen. `finished` is told the exit code should the page be unable to play at all.
int PlayReplay(const std::string& path, const runner::SessionSetup& setup, bool quiet,
               std::function<void(int code)> finished);

}  // namespace page
