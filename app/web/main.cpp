// The game on a browser page. The page (platform/web/page) passes the address's parameters as
// the options of `busgame play` (a scenario script it has fetched, a seed, a scene) and keeps
// the store in the browser's IndexedDB; results go to the browser's console.
#include <emscripten.h>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Leaderboard.h"
#include "Replays.h"
#include "SessionOptions.h"
#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/content/Scenes.h"
#include "game/leaderboard/Leaderboards.h"
#include "kit/VehicleSettings.h"
#include "replay/Recorder.h"
#include "runner/BusClips.h"
#include "runner/Progress.h"
#include "runner/ReplayRun.h"
#include "runner/Run.h"
#include "runner/Scenario.h"
#include "runner/Script.h"
#include "runner/ScriptPointer.h"
#include "runner/Session.h"
#include "web/Loop.h"
#include "web/PageCalls.h"
#include "web/Store.h"
#include "web/SyncedPrefs.h"

namespace {

// The options of `busgame play` that mean something on a page.
struct PageArgs {
    std::string scriptPath;  // empty: a person plays
    std::string prefsPath;   // empty: the page's store in IndexedDB
    bool memoryPrefs = false;
    std::optional<double> seconds;
    double frameDt = 1.0 / 60.0;
    std::uint64_t seed = 1;
    std::string logPath;
    std::string scene;
    std::string adsSettingsPath;
    runner::DataPaths data;
    bool simulatedViewer = false;
    bool quiet = false;
    bool verbose = false;
    std::string replayPath;      // a replay file the player chose, played for them to watch
    std::string leaderboardUrl;  // kept as the settings' leaderboard server, switched on
};

// `quit`: the player left the game (the exit page's yes), rather than a script or a time limit
// ending it.
EM_JS(void, busgame_finished, (int code, bool quit), { Module.busgame.finished(code, quit); });

runner::ScriptResult LoadScript(const PageArgs& args) {
    if (args.scriptPath.empty())
        return runner::ParseScript("", "(no script)", runner::ScriptChecks());
    return runner::LoadScriptFile(args.scriptPath, runner::ScriptChecks());
}

int Finish(int code, bool quit = false) {
    std::fflush(stdout);
    std::fflush(stderr);
    busgame_finished(code, quit);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"busgame on a page"};
    PageArgs args;
    AddSessionOptions(app, args, "Stop after this many seconds of run time");
    app.add_flag("--simulated-viewer", args.simulatedViewer,
                 "Ads follow the networks' simulated viewer, as in headless runs");
    app.add_option("--replay", args.replayPath, "Play this replay of a level attempt back");
    app.add_option("--leaderboard", args.leaderboardUrl, "Use this leaderboard service");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return Finish(runner::kBadInput);
    }
    if (!args.replayPath.empty()) {
        const int code = page::PlayReplay(args.replayPath, runner::SetupFrom(args), args.quiet,
                                          [](int exitCode) { Finish(exitCode); });
        return code == runner::kSuccess ? code : Finish(code);
    }
    runner::ScriptResult parsed = LoadScript(args);
    if (auto* error = std::get_if<runner::ScriptError>(&parsed)) {
        std::fprintf(stderr, "busgame: %s\n", error->Message().c_str());
        return Finish(runner::kBadInput);
    }
    runner::SessionSetup setup = runner::SetupFrom(args);
    setup.captureLog = true;
    setup.bestRuns = true;  // beside the store, in IndexedDB with it
    game::content::ContentSettings content;
    if (!runner::ReadData(setup, content)) return Finish(runner::kBadInput);

    // The page's store lives in IndexedDB and is copied there after every flush that wrote.
    runner::Store store(args.memoryPrefs, args.prefsPath.empty() ? web::kStorePath : args.prefsPath,
                        args.verbose);
    web::SyncedPrefs synced(store.prefs(), &web::SaveStoreToBrowser, &web::BrowserSeconds);
    runner::Session session(setup, content, args.memoryPrefs ? store.prefs() : synced, &store);
    if (!session.Start()) return Finish(runner::kBadInput);
    engine::Engine& engine = session.engine();
    replay::Recorder* recorder = session.recorder();
    if (!args.leaderboardUrl.empty()) {
        const std::string why = game::UseLeaderboardService(engine.prefs(), args.leaderboardUrl);
        if (!why.empty()) std::fprintf(stderr, "busgame: --leaderboard: %s\n", why.c_str());
    }
    ConnectPageLeaderboards(engine, recorder, store.filePath());

    // The keys drive until a script's `hold` takes the scripted controls, even its first one.
    kit::VehicleSettings::Of(engine).controllerType = kit::ControllerType::Keyboard;
    runner::Scenario scenario(engine, session.capture(),
                              std::get<runner::Script>(std::move(parsed)));
    std::optional<page::Recording> recording;
    if (recorder) {
        runner::RecordScenario(scenario, *recorder);
        recording.emplace(engine, *recorder);
    }
    runner::Progress progress(stdout, args.quiet);
    bool ok = scenario.RunDue(0);
    desktop::PlayOptions options;
    options.frameDt = static_cast<float>(args.frameDt);
    options.seconds = args.seconds;
    options.moreClips = runner::BusClips;
    // A scripted run plays one frame per animation frame, so it plays alike however fast the
    // browser draws; a person plays in real time.
    options.realTime = args.scriptPath.empty();
    options.viewerDrivesAds = args.scriptPath.empty() && !args.simulatedViewer;
    // Keys on a computer, a gamepad while one is plugged in; a script's `hold` takes over.
    options.onGamepad = [&engine](bool connected) {
        kit::VehicleSettings::Of(engine).controllerType =
            connected ? kit::ControllerType::XBox360One : kit::ControllerType::Keyboard;
    };
    std::unique_ptr<runner::ScriptPointer<desktop::WindowPointer>> pointer;
    options.onWindow = [&](desktop::WindowPointer& page) {
        pointer = std::make_unique<runner::ScriptPointer<desktop::WindowPointer>>(page);
        scenario.SetPointer(*pointer);
    };
    // Links open in a new tab of the browser the page is in.
    engine.services().SetUrlOpener([](const std::string& url) { web::OpenInNewTab(url); });
    options.beforeFrame = [&session, dt = options.frameDt] {
        session.BeforeFrame(dt);
        return dt;
    };
    // Right after the tick, before a script clicks or presses anything for the next frame.
    options.afterFrame = [&](double runSeconds) {
        session.AfterFrame();
        if (recording) recording->AfterFrame();
        progress.AfterFrame(engine);
        // Once a level is finished, the progress is worth asking the browser to keep.
        if (progress.completed() > 0) web::KeepStoredProgress();
        web::SayInLevel(progress.inLevel());
        game::Leaderboards::Of(engine).Tick();
        ok = ok && scenario.RunDue(runSeconds);
        const bool scriptDone =
            !args.scriptPath.empty() && !args.seconds && scenario.finished(runSeconds);
        return ok && session.FileProblem().empty() && !scriptDone;
    };
    auto finished = [&](int code) {
        const std::string fileProblem = session.Finish();
        if (code != desktop::kPlayed) {
            Finish(code);
            return;
        }
        if (!fileProblem.empty()) {
            std::fprintf(stderr, "busgame: %s\n", fileProblem.c_str());
            Finish(runner::kBadInput);
            return;
        }
        progress.PrintSummary(engine, store.where(), scenario.expectationsPassed(),
                              scenario.expectationsFailed());
        if (!ok)
            std::fprintf(stderr, "busgame: expectation failed: %s\n", scenario.failure().c_str());
        Finish(runner::ReportStore(store, stdout, args.quiet,
                                   ok ? runner::kSuccess : runner::kExpectationFailed),
               engine.quitRequested());
    };
    if (!ok) {
        finished(desktop::kPlayed);
        return runner::kExpectationFailed;
    }
    // Returns only when the page cannot play; the browser runs the frames from here on, while
    // everything above stays where it is.
    web::Play(engine, options, finished);
    return runner::kSuccess;
}
