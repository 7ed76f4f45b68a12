#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runner/DataPaths.h"

namespace engine {
class Engine;
class Prefs;
}  // namespace engine

namespace runner {

// One level of a campaign and the bus to play it with.
struct Stage {
    static constexpr int kBestBus = -1;
    int level = 0;       // level index 0..9
    int bus = kBestBus;  // garage index, or the best bus the coins allow (buying it)
};

// The whole campaign: every level in order, each with the best bus the coins allow.
std::vector<Stage> FullCampaign();

struct CampaignOptions {
    std::uint64_t seed = 1;
    double frameDt = 0.02;      // s per frame: one physics step
    std::string plotsDir;       // empty: no plots
    std::string telemetryPath;  // empty: no telemetry
    std::string logPath;        // empty: no log file
    std::string replaysDir;     // empty: no replays of the attempts
    DataPaths data;             // the course and bus data; empty: the shipped data
    bool quiet = false;         // no progress lines
    bool verbose = false;       // the game log on standard error
    bool storeRemoved = false;  // the store is a fresh one, removed after the run
    // Called after every frame, before the campaign acts (tests disturb the run through it).
    std::function<void(engine::Engine&)> afterFrame;
};

// What one stage of the campaign came to.
struct LevelResult {
    int level = 0;
    int bus = 0;
    double timeUsed = 0;    // s of game time of the attempt that ended the stage
    float timeLimit = 0;    // s
    int coins = 0;          // balance once the stage was over
    int checkpoints = 0;    // checkpoint entries, every attempt of the stage
    int secondChances = 0;  // rewarded videos that let the bus go on
    int adsShown = 0;       // interstitials and rewarded videos, from the previous stage's end
    int attempts = 0;
    bool completed = false;
    double gameSeconds = 0;  // game time the stage took, menus and ads included
    double wallSeconds = 0;  // real time the stage took to run
};

struct CampaignResult {
    std::vector<LevelResult> levels;
    long frames = 0;
    double gameSeconds = 0;
    double wallSeconds = 0;
    // Why a file asked for (log, telemetry, plots) could not be written, "cannot write the ...";
    // the campaign stops at the first. Empty when every file was written.
    std::string fileProblem;
    // False when the session could not start (a file that cannot be written, data refused); it
    // has said why on standard error.
    bool started = true;
    bool allCompleted(std::size_t stages) const;
};

// Plays `plan` on `prefs` from the start-up scene through the menus as a player would, the
// levels driven by the autopilot; prints a progress line per stage to `out` unless quiet.
CampaignResult PlayCampaign(engine::Prefs& prefs, const CampaignOptions& options,
                            const std::vector<Stage>& plan, std::FILE* out);

class CampaignPlayer;

// A campaign played in an engine that someone else runs, such as a window: after each frame it
// taps what a player would, and the autopilot drives the levels.
class CampaignDemo {
public:
    // After the scenes are registered and the start-up scene asked for, before the first frame.
    CampaignDemo(engine::Engine& engine, const CampaignOptions& options,
                 const std::vector<Stage>& plan, std::FILE* out);
    ~CampaignDemo();
    CampaignDemo(const CampaignDemo&) = delete;
    CampaignDemo& operator=(const CampaignDemo&) = delete;

    void AfterFrame();
    bool finished() const;

private:
    std::unique_ptr<CampaignPlayer> player_;
};

// The table of the stages and the totals.
void PrintCampaignSummary(std::FILE* out, const CampaignResult& result, std::size_t stages);

}  // namespace runner

namespace runner {

// `busgame` without a subcommand: the full campaign on the store at `prefsPath`, its progress
// and summary on standard output. 0 when every level was completed, 1 when not, 2 when a file
// could not be opened or written or the store is open in another process, 3 when the store
// could not keep the progress.
int RunCampaign(const std::string& prefsPath, const CampaignOptions& options);

}  // namespace runner
