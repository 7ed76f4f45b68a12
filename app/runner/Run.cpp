#include "runner/Run.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "adnet/Networks.h"
#include "engine/Engine.h"
#include "engine/ScreenGui.h"
#include "engine/prefs/Prefs.h"
#include "game/content/Scenes.h"
#include "replay/Recorder.h"
#include "runner/Progress.h"
#include "runner/ReplayRun.h"
#include "runner/RunFiles.h"
#include "runner/Scenario.h"
#include "runner/Script.h"
#include "runner/Session.h"

namespace runner {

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
    ScriptResult parsed = options.scriptPath.empty()
                              ? ParseScript(kDefaultScenario, "(built-in scenario)", ScriptChecks())
                              : LoadScriptFile(options.scriptPath, ScriptChecks());
    if (auto* error = std::get_if<ScriptError>(&parsed)) {
        std::fprintf(stderr, "busgame: %s\n", error->Message().c_str());
        return kBadInput;
    }

    engine::Screen screen;
    if (!ReadScreenOption(options.screen, screen)) return kBadInput;

    Store store(options.memoryPrefs, options.prefsPath, options.verbose);
    if (StopBeforePlaying(store, options.logPath, options.telemetryPath)) return kBadInput;

    engine::Engine engine(store.prefs(), options.seed);
    engine.screen() = screen;
    engine.time().maximumDeltaTime =
        std::max(engine.time().maximumDeltaTime, static_cast<float>(options.frameDt));
    auto& capture = engine.log().AddSink<engine::CaptureSink>();
    if (options.verbose) engine.log().AddSink<engine::StderrSink>();
    RunFiles files(engine, options.logPath, options.telemetryPath);
    const Store::GameLogLink storeMessages(store, engine.log());
    std::string fileProblem = files.Problem();
    if (!fileProblem.empty()) {
        std::fprintf(stderr, "busgame: %s\n", fileProblem.c_str());
        return kBadInput;
    }

    game::content::ContentSettings content;
    if (!LoadContentSettings(options.adsSettingsPath, content)) return kBadInput;
    game::content::RegisterScenes(engine, content);
    if (!options.scene.empty() && engine.SceneIndexOf(options.scene) < 0) {
        std::fprintf(stderr, "busgame: unknown scene '%s'\n", options.scene.c_str());
        return kBadInput;
    }
    engine.LoadScene(0);
    const std::unique_ptr<replay::Recorder> recorder = StartRecording(
        engine, options.recordDir, &store, options.seed, options.frameDt, fileProblem);
    if (!fileProblem.empty()) {
        std::fprintf(stderr, "busgame: %s\n", fileProblem.c_str());
        return kBadInput;
    }

    Scenario scenario(engine, capture, std::get<Script>(std::move(parsed)));
    if (recorder) RecordScenario(scenario, *recorder);
    Progress progress(stdout, options.quiet);
    const float dt = static_cast<float>(options.frameDt);
    double runSeconds = 0;
    bool ok = scenario.RunDue(runSeconds);
    while (ok && fileProblem.empty() && !engine.quitRequested()) {
        // Run time, as a script's waits count it: a paused game cannot hold the run forever.
        if (options.seconds && runSeconds + 1e-9 >= *options.seconds) break;
        if (!options.seconds && scenario.finished(runSeconds)) break;
        if (recorder) recorder->BeforeFrame(dt);
        engine.Tick(dt);
        if (recorder) recorder->AfterFrame();
        runSeconds += dt;
        if (engine.time().frameCount == 1 && !options.scene.empty())
            LoadSceneAfterStartup(engine, options.scene);
        files.AfterFrame(engine);
        progress.AfterFrame(engine);
        ok = scenario.RunDue(runSeconds);
        fileProblem = files.Problem();
    }
    engine.prefs().Flush();
    files.Close();
    if (fileProblem.empty()) fileProblem = files.Problem();
    if (recorder) recorder->Finish();
    if (fileProblem.empty() && recorder) fileProblem = recorder->problem();
    if (!fileProblem.empty()) {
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
