/*
 * Plays a recorded attempt back and compares it with its recording, and sets up the recording of
 * new attempts. For playback, RunReplay reads the data, has LoadReplay refuse a replay that cannot
 * be reproduced, starts a session with the recorded seed and frame time, and lets the player act
 * before and after each tick until it is done. ReportPlayback then turns the player's findings
 * into an exit code. For recording, StartRecording builds the recorder and RecordScenario connects
 * a script's actions to it.
 */
#include "runner/ReplayRun.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/content/Scenes.h"
#include "game/flow/Scenes.h"
#include "replay/Attempt.h"
#include "replay/BestRuns.h"
#include "replay/Player.h"
#include "replay/Recorder.h"
#include "replay/ReplayFile.h"
#include "runner/Scenario.h"
#include "runner/Session.h"

namespace runner {

namespace {

// Six significant digits keep small steps apart: a sixtieth of a second prints as "0.0166667 s",
// where two decimals would give 0.02.
std::string Seconds(float dt) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g s", static_cast<double>(dt));
    return text;
}

// Why this session cannot play the replay as it was recorded, or empty.
std::string Mismatch(const replay::Header& h, const std::optional<double>& frameDt,
                     const DataPaths& paths, float fixedDt) {
    // The checks run in order and the first difference is the one named, even if others follow.
    if (h.gameVersion != replay::kGameVersion)
        return "it was recorded by version " + h.gameVersion + " of the game, this is " +
               std::string(replay::kGameVersion);
    const std::string hash = replay::DataHash(paths.coursesFolder, paths.busesFile);
    if (hash != h.dataHash)
        return "it was recorded with other course and bus data (data hash " + h.dataHash +
               ", this data's is " + hash + ")";
    // The requested time is narrowed to float first, because the recording holds a float: 1.0 /
    // 60.0 as a double is not equal to its float form. With no time requested there is nothing to
    // compare.
    if (frameDt && static_cast<float>(*frameDt) != h.frameDt)
        return "it was recorded with a frame time of " + Seconds(h.frameDt) + ", not " +
               Seconds(static_cast<float>(*frameDt));
    if (fixedDt != h.fixedDt)
        return "it was recorded with a physics step of " + Seconds(h.fixedDt) +
               ", this game steps " + Seconds(fixedDt);
    return {};
}

}  // namespace

int ReportPlayback(replay::Player& player, const replay::Replay& r, bool quiet) {
    // Tested before the ending, since the point where the run parted says more than the different
    // end that may follow from it.
    if (!player.parted().empty()) {
        std::printf("replay: parted from the recording at %s\n", player.parted().c_str());
        return kExpectationFailed;
    }
    if (const std::string differs = player.CheckEnding(); !differs.empty()) {
        std::printf("replay: ended otherwise after %ld frames: %s\n", player.frame(),
                    differs.c_str());
        return kExpectationFailed;
    }
    const replay::Ending& e = r.header.ending;
    // Quiet hides the success line alone; both kinds of failure above are printed regardless.
    if (!quiet)
        std::printf(
            "replay: level %d, bus %d, %s after %.2f s with %d coins: the same end over "
            "%ld frames\n",
            r.header.level + 1, r.header.bus + 1, e.outcome.c_str(), e.seconds, e.coins, e.frames);
    return kSuccess;
}

// Three stages, each reached when the one before found nothing: the file can be read, its contents
// pass the player's check, and it fits this game and data. `loaded` is left untouched on refusal.
bool LoadReplay(const std::string& path, const std::optional<double>& frameDt,
                const DataPaths& data, replay::Replay& loaded) {
    replay::ParseResult read = replay::Load(path);
    std::string why = read.ok() ? replay::Player::Check(read.replay) : read.error;
    // Placed before the mismatch test so that a sound replay from another version or other data is
    // not called damaged.
    if (!why.empty()) why = "damaged: " + why;
    // No engine exists yet, so the physics step is taken from a default engine::Time.
    if (why.empty())
        why = Mismatch(read.replay.header, frameDt, data, engine::Time{}.fixedDeltaTime);
    if (!why.empty()) {
        std::fprintf(stderr, "busgame: replay %s refused: %s\n", path.c_str(), why.c_str());
        return false;
    }
    loaded = std::move(read.replay);
    return true;
}

void EnterRecordedLevel(engine::Engine& engine) {
    LoadSceneAfterStartup(engine, std::string(game::scenes::InGame));
}

SessionSetup ReplaySetup(const SessionSetup& options, const replay::Replay& r) {
    // Works on a copy: seed and frame time come from the recording, whatever the caller's options
    // say, and the rest is passed on.
    SessionSetup setup = options;
    setup.seed = r.header.seed;
    setup.frameDt = r.header.frameDt;
    return setup;
}

int RunReplay(const RunOptions& options, const std::optional<double>& frameDt) {
    // These options would each bring in something other than the recorded attempt, so the run is
    // refused before any data is read.
    if (!options.scriptPath.empty() || !options.scene.empty() || !options.recordDir.empty()) {
        std::fprintf(stderr,
                     "busgame: --replay plays the recorded attempt by itself; leave out --script, "
                     "--scene and --record\n");
        return kBadInput;
    }
    SessionSetup setup = SetupFrom(options);
    setup.telemetryPath = options.telemetryPath;
    game::content::ContentSettings content;
    if (!ReadData(setup, content)) return kBadInput;
    replay::Replay r;
    if (!LoadReplay(options.replayPath, frameDt, setup.data, r)) return kBadInput;
    // Declared before the session that uses it, so it is destroyed after it.
    engine::MemoryPrefs prefs;  // a replay never touches a player's store
    Session session(ReplaySetup(setup, r), content, prefs, nullptr);
    if (!session.Start()) return kBadInput;
    engine::Engine& engine = session.engine();
    replay::Player player(engine, r);
    // Begin has to come before the level is requested.
    player.Begin();
    EnterRecordedLevel(engine);
    // The player brackets each tick: BeforeFrame ahead of the step, AfterFrame once its result is
    // there.
    while (!player.done()) {
        player.BeforeFrame();
        session.Tick(player.frameDt());
        player.AfterFrame();
    }
    // A failure in finishing the session outranks the playback result, which is then not reported.
    if (const std::string problem = session.Finish(); !problem.empty()) {
        std::fprintf(stderr, "busgame: %s\n", problem.c_str());
        return kBadInput;
    }
    return ReportPlayback(player, r, options.quiet);
}

std::unique_ptr<replay::Recorder> StartRecording(engine::Engine& engine, const std::string& folder,
                                                 Store* store, std::uint64_t seed, double frameDt,
                                                 const DataPaths& data, std::string& problem) {
    // Clearing it lets the caller tell the two null results apart: an empty problem means nothing
    // was asked for, a filled one that the folder failed.
    problem.clear();
    const std::string storePath = store ? store->filePath() : std::string();
    if (folder.empty() && storePath.empty()) return nullptr;
    replay::SessionFacts facts{seed, static_cast<float>(frameDt),
                               replay::DataHash(data.coursesFolder, data.busesFile)};
    auto recorder = std::make_unique<replay::Recorder>(engine, folder, std::move(facts));
    problem = recorder->problem();
    if (!problem.empty()) return nullptr;
    if (!storePath.empty()) {
        // The callback shares ownership, which keeps the best runs alive after this function
        // returns. The raw `store` pointer inside is not owned, so the store must outlive the
        // recorder.
        auto bestRuns = std::make_shared<replay::BestRuns>(
            engine, storePath,
            [store](const std::string& lost) { store->ProgressLostBeside(lost); });
        recorder->onAttemptEnd = [bestRuns](const replay::Replay& attempt) {
            bestRuns->AttemptEnded(attempt);
        };
    }
    return recorder;
}

// Both callbacks hold a reference to the recorder, so it must live for as long as the scenario
// runs commands.
void RecordScenario(Scenario& scenario, replay::Recorder& recorder) {
    scenario.onPlace = [&recorder](const PlaceCommand& c) {
        recorder.NotePlacement(c.object, {c.x, c.y, c.z});
    };
    scenario.onAds = [&recorder](const AdsCommand& c) {
        std::string words;
        // Joins the words with single spaces and none in front: "a", "b" becomes "a b".
        for (const std::string& word : c.words) words += (words.empty() ? "" : " ") + word;
        recorder.NoteAdsSetting(words);
    };
}

}  // namespace runner
