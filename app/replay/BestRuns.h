#pragma once

#include <functional>
#include <string>

#include "replay/ReplayFile.h"

namespace engine {
class Engine;
}

namespace replay {

// Keeps the replay of each level's best completed run beside the store, and drives it as the
// ghost of every later attempt at the level. The finish decides what is best (it writes the
// level's best-time key only when beaten): an attempt that ended with a new best time replaces
// the level's file. A file that cannot be read is left alone and gives no ghost. A leaderboard
// entry the player chose to race on the level, once its replay has come, is the ghost instead.
class BestRuns {
public:
    // lost: told every best run that could not be kept ("cannot write the best run PATH (WHY)"),
    // progress not kept as much as a store that cannot be written.
    BestRuns(engine::Engine& engine, std::string storePath,
             std::function<void(const std::string&)> lost);
    ~BestRuns();
    BestRuns(const BestRuns&) = delete;
    BestRuns& operator=(const BestRuns&) = delete;

    // A level attempt ended as `attempt` (the recorder's).
    void AttemptEnded(const Replay& attempt);

    // "prefs.db" keeps level 3's best run in "prefs-best-level03.replay" beside it.
    static std::string PathFor(const std::string& storePath, int level);

private:
    void LevelLoaded();
    // Drives the run as the level's ghost; false when it is no run of this level.
    bool AddGhostOf(const ParseResult& run);

    engine::Engine& engine_;
    std::string storePath_;
    std::function<void(const std::string&)> lost_;
    int subscription_ = 0;
    int level_ = -1;         // of the attempt under way
    float bestBefore_ = -1;  // the level's best time when it began, s (negative: none)
};

}  // namespace replay
