#pragma once

// The page's replays, in the file format the desktop writes and `busgame run --replay` verifies:
// those a player's page records, and a replay file the player chose, played for a spectator.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace desktop {
struct PlayOptions;
}

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace replay {
class BestRuns;
class Recorder;
struct Replay;
}  // namespace replay

namespace runner {
class Scenario;
class Store;
}  // namespace runner

namespace page {

// Records every level attempt played on the page, as the window does: the best run of each level
// beside the store (in IndexedDB with it, and the ghost of later attempts), and the latest
// attempt that ended on the level-complete or failed page, which the page offers as a file
// "levelNN-attemptNNN.replay" to download while that page shows. The menu's main page offers to
// watch a replay file.
class Recording {
public:
    Recording(engine::Engine& engine, runner::Store& store, runner::Scenario& scenario,
              std::uint64_t seed, double frameDt);
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // Records around every frame `options` plays: called once its afterFrame is set.
    void Attach(desktop::PlayOptions& options);
    // The play has ended: the attempt under way is ended as it stands.
    void Finish();

private:
    void Ended(const replay::Replay& attempt);
    void WatchMainPage();

    engine::Engine& engine_;
    std::unique_ptr<replay::Recorder> recorder_;
    std::unique_ptr<replay::BestRuns> bestRuns_;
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
int PlayReplay(const std::string& path, bool quiet, bool verbose,
               std::function<void(int code)> finished);

}  // namespace page
