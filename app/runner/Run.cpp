/*
 * Plays one scripted session from command-line options to an exit code. Run parses the script,
 * reads the settings and data, opens the store and starts the session, and bad input at one of
 * these steps ends it with kBadInput. The loop then alternates a fixed-length tick with the script
 * commands that have come due, while Progress reports what changed. After the loop the session is
 * finished, the summaries are printed, and ReportStore gets the code that the expectations earned.
 */
#include "runner/Run.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "adnet/Networks.h"
#include "engine/Engine.h"
#include "engine/prefs/Prefs.h"
#include "game/content/Scenes.h"
#include "replay/Recorder.h"
#include "runner/Progress.h"
#include "runner/ReplayRun.h"
#include "runner/Scenario.h"
#include "runner/Script.h"
#include "runner/Session.h"

namespace runner {

// The waits add up to 71.5 s of run time, 66 of them on the drive.
const char* const kDefaultScenario =
    R"(# One session: the menu, the first level with the first bus, driven to the finish line on
# held pedals, the reward, and back to the level selection. The terms were accepted before.
pref set FirstRun int 3
pref set SelectBus int 0
wait 3.5
expect scene Menu
click PlayBtn
wait 0.5
click LevelBtn1
wait 0.5
click SelBtn
wait 0.5
expect scene InGame
hold throttle 1
wait 66
expect shown LevelCompletePage
release
click LcNextBtn
wait 0.5
expect scene Menu
expect shown LevelSelectionPage
)";

int Run(const RunOptions& options) {
    // Either way the result is a script or an error, handled before the store is opened, so a
    // mistyped script touches no progress.
    ScriptResult parsed = options.scriptPath.empty()
                              ? ParseScript(kDefaultScenario, "(built-in scenario)", ScriptChecks())
                              : LoadScriptFile(options.scriptPath, ScriptChecks());
    if (auto* error = std::get_if<ScriptError>(&parsed)) {
        std::fprintf(stderr, "busgame: %s\n", error->Message().c_str());
        return kBadInput;
    }

    SessionSetup setup = SetupFrom(options);
    setup.screen.emplace();
    if (!ReadScreenOption(options.screen, *setup.screen)) return kBadInput;
    // The scenario reads session.capture() for its log expectations.
    setup.captureLog = true;
    setup.telemetryPath = options.telemetryPath;
    setup.recordDir = options.recordDir;
    setup.bestRuns = true;
    game::content::ContentSettings content;
    if (!ReadData(setup, content)) return kBadInput;

    Store store(options.memoryPrefs, options.prefsPath, options.verbose);
    if (StopBeforePlaying(store, options.logPath, options.telemetryPath)) return kBadInput;
    Session session(setup, content, store.prefs(), &store);
    if (!session.Start()) return kBadInput;
    engine::Engine& engine = session.engine();
    replay::Recorder* recorder = session.recorder();

    Scenario scenario(engine, session.capture(), std::get<Script>(std::move(parsed)));
    if (recorder) RecordScenario(scenario, *recorder);
    Progress progress(stdout, options.quiet);
    const float dt = static_cast<float>(options.frameDt);
    double runSeconds = 0;
    // Commands due at time 0 run before the first frame, so preferences set at the top of a script
    // are in place when the game starts up.
    bool ok = scenario.RunDue(runSeconds);
    while (ok && session.FileProblem().empty() && !engine.quitRequested()) {
        // Run time, as a script's waits count it: a paused game cannot hold the run forever.
        if (options.seconds && runSeconds + 1e-9 >= *options.seconds) break;
        // With a time limit given, the end of the script does not stop the run; without one, it
        // does.
        if (!options.seconds && scenario.finished(runSeconds)) break;
        // The order matters: the clock moves after the tick, and commands due at the new time see
        // the frame just played, with its progress lines already printed.
        session.Tick(dt);
        runSeconds += dt;
        progress.AfterFrame(engine);
        ok = scenario.RunDue(runSeconds);
    }
    // A file that could not be written decides the exit code, ahead of a failed expectation, and
    // no summary is printed.
    if (const std::string fileProblem = session.Finish(); !fileProblem.empty()) {
        std::fprintf(stderr, "busgame: %s\n", fileProblem.c_str());
        return kBadInput;
    }
    progress.PrintSummary(engine, store.where(), scenario.expectationsPassed(),
                          scenario.expectationsFailed());
    progress.PrintAdsSummary(adnet::Networks::Of(engine).SummaryText());
    if (!ok) std::fprintf(stderr, "busgame: expectation failed: %s\n", scenario.failure().c_str());
    return ReportStore(store, stdout, options.quiet, ok ? kSuccess : kExpectationFailed);
}

}  // namespace runner
