/*
 * Plays the game in a window, driven by a person, a script or the demo. Run first checks its
 * arguments, then opens the store, starts the session on it, connects the leaderboards and
 * prepares the scenario, and last fills PlayOptions with callbacks for desktop::Play. Those
 * callbacks capture locals of Run by reference, so what they use must live until Play returns. The
 * flag ok ties the parts together: a failed script step clears it, and the exit code depends on it
 * at the end.
 */
#include <cstdio>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "adnet/Networks.h"
#include "desktop/Browser.h"
#include "desktop/Play.h"
#include "engine/Engine.h"
#include "engine/prefs/Prefs.h"
#include "game/content/CourseData.h"
#include "game/content/Scenes.h"
#include "game/leaderboard/Leaderboards.h"
#include "game/menus/GameSettings.h"
#include "kit/VehicleSettings.h"
#include "leaderboard/Connect.h"
#include "play/Command.h"
#include "runner/BusClips.h"
#include "runner/Campaign.h"
#include "runner/Progress.h"
#include "runner/ReplayRun.h"
#include "runner/Run.h"
#include "runner/Scenario.h"
#include "runner/Script.h"
#include "runner/ScriptPointer.h"
#include "runner/Session.h"

namespace play {

// Any name but low and best gives high, so an unknown name is not rejected here; the --quality
// option checks its value while parsing.
desktop::RenderQuality QualityNamed(const std::string& name) {
    if (name == "low") return desktop::RenderQuality::Low();
    if (name == "best") return desktop::RenderQuality::Best();
    return desktop::RenderQuality::High();
}

namespace {

// The graphics quality the settings page keeps: low or high.
desktop::RenderQuality StoredQuality(const engine::Prefs& prefs) {
    return game::StoredQuality(prefs) == game::GameSettings::Quality::Low
               ? desktop::RenderQuality::Low()
               : desktop::RenderQuality::High();
}

// Without a script an empty one is parsed, so Run has a scenario to work with in both cases.
runner::ScriptResult LoadScript(const PlayArgs& args) {
    if (args.scriptPath.empty())
        return runner::ParseScript("", "(no script)", runner::ScriptChecks());
    return runner::LoadScriptFile(args.scriptPath, runner::ScriptChecks());
}

}  // namespace

int Run(const PlayArgs& args) {
    if (!args.replayPath.empty()) return RunReplay(args);
    if (args.demo && !args.scriptPath.empty()) {
        std::fprintf(stderr, "busgame: --demo plays by itself; leave out --script\n");
        return runner::kBadInput;
    }
    engine::Screen window{args.width, args.height};
    if (!runner::ReadScreenOption(args.screen, window)) return runner::kBadInput;
    runner::ScriptResult parsed = LoadScript(args);
    if (auto* error = std::get_if<runner::ScriptError>(&parsed)) {
        std::fprintf(stderr, "busgame: %s\n", error->Message().c_str());
        return runner::kBadInput;
    }
    runner::SessionSetup setup = runner::SetupFrom(args);
    setup.captureLog = true;
    setup.recordDir = args.recordDir;
    setup.bestRuns = true;
    game::content::ContentSettings content;
    if (!runner::ReadData(setup, content)) return runner::kBadInput;

    // The demo never spends a player's coins: it plays on a store of its own.
    const bool memoryPrefs = args.memoryPrefs || (args.demo && args.prefsPath.empty());
    runner::Store store(memoryPrefs, args.prefsPath, args.verbose);
    if (runner::StopBeforePlaying(store, args.logPath, "")) return runner::kBadInput;
    // The session is given the store and its preferences, so the store is declared first and, as
    // locals are destroyed in reverse order, outlives it.
    runner::Session session(setup, content, store.prefs(), &store);
    if (!session.Start()) return runner::kBadInput;
    engine::Engine& engine = session.engine();
    replay::Recorder* recorder = session.recorder();

    // Done before the leaderboards are connected. A non-empty answer is the reason the address was
    // refused, and it ends the run before a window opens.
    if (!args.leaderboardUrl.empty()) {
        const std::string why = game::UseLeaderboardService(engine.prefs(), args.leaderboardUrl);
        if (!why.empty()) {
            std::fprintf(stderr, "busgame: --leaderboard %s: %s\n", args.leaderboardUrl.c_str(),
                         why.c_str());
            return runner::kBadInput;
        }
    }
    leaderboard::ConnectLeaderboards(
        engine, recorder, store.filePath(),
        [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });

    // The keys drive until a script's `hold` takes the scripted controls, even its first one.
    kit::VehicleSettings::Of(engine).controllerType = kit::ControllerType::Keyboard;
    runner::Scenario scenario(engine, session.capture(),
                              std::get<runner::Script>(std::move(parsed)));
    // Attached before RunDue(0), so that the steps due at time zero already run with the recorder
    // in place.
    if (recorder) runner::RecordScenario(scenario, *recorder);
    runner::Progress progress(stdout, args.quiet);
    bool ok = scenario.RunDue(0);
    std::unique_ptr<runner::CampaignDemo> demo;
    const runner::CampaignOptions demoOptions;
    const std::vector<runner::Stage> plan = runner::FullCampaign();
    if (args.demo) {
        adnet::Networks::Of(engine).behaviour().pauseGame = true;  // as in the campaign
        demo = std::make_unique<runner::CampaignDemo>(engine, demoOptions, plan,
                                                      args.quiet ? nullptr : stdout);
    }
    desktop::PlayOptions options;
    options.width = window.width;
    options.height = window.height;
    options.fullscreen = args.fullscreen;
    options.fontFolder = game::content::GameDataFolder() + "/fonts";
    // A script plays to its own clock; a player away from the window pauses the game.
    options.pauseWhenAway = args.scriptPath.empty();
    options.frameDt = static_cast<float>(args.frameDt);
    options.seconds = args.seconds;
    options.screenshotPath = args.screenshotPath;
    // The command line's quality holds until the player chooses another on the settings page.
    options.quality = args.quality ? QualityNamed(*args.quality) : StoredQuality(engine.prefs());
    options.chosenQuality = [&engine] { return StoredQuality(engine.prefs()); };
    options.recordAudioPath = args.recordAudioPath;
    options.moreClips = runner::BusClips;
    options.realTime = args.screenshotPath.empty();
    // True only for a person playing: a script, the simulated viewer and the demo each turn it
    // off.
    options.viewerDrivesAds = args.scriptPath.empty() && !args.simulatedViewer && !args.demo;
    // A player's links open in the desktop's browser; a script's are only noted.
    if (options.viewerDrivesAds)
        engine.services().SetUrlOpener([&engine](const std::string& url) {
            std::string error;
            if (!desktop::OpenInBrowser(url, error)) engine.log().Warning("play: " + error);
        });
    // A player at the window drives with the keyboard, or with a gamepad while one is plugged in;
    // a script's `hold` takes over the scripted controls.
    options.onGamepad = [&engine](bool connected) {
        kit::VehicleSettings::Of(engine).controllerType =
            connected ? kit::ControllerType::XBox360One : kit::ControllerType::Keyboard;
    };
    // Filled in when the window exists, yet declared out here, because the scenario goes on using
    // it after onWindow has returned.
    std::unique_ptr<runner::ScriptPointer<desktop::WindowPointer>> pointer;
    options.onWindow = [&](desktop::WindowPointer& window) {
        pointer = std::make_unique<runner::ScriptPointer<desktop::WindowPointer>>(window);
        scenario.SetPointer(*pointer);
    };
    options.beforeFrame = [&session, &options] {
        session.BeforeFrame(options.frameDt);
        return options.frameDt;
    };
    // Returning true keeps the window open. The demo returns before the script part, as Run
    // refuses --demo together with a script. Once ok is false the && skips RunDue, so no later
    // step runs after a failed one.
    options.afterFrame = [&](double runSeconds) {
        session.AfterFrame();
        game::Leaderboards::Of(engine).Tick();
        progress.AfterFrame(engine);
        if (demo) {
            demo->AfterFrame();
            return !demo->finished();
        }
        ok = ok && scenario.RunDue(runSeconds);
        // Only a script without --seconds closes the window by finishing. Without a script the
        // empty scenario must not end the game, and --seconds asks for its full time even when the
        // steps are done.
        const bool scriptDone =
            !args.scriptPath.empty() && !args.seconds && scenario.finished(runSeconds);
        return ok && session.FileProblem().empty() && !scriptDone;
    };
    // A failure at time zero opens no window; kPlayed then lets the code below go on to the
    // reports.
    const int code = ok ? desktop::Play(engine, options) : desktop::kPlayed;
    // Finish comes before the tests, so the session is closed also when the window failed.
    const std::string fileProblem = session.Finish();
    // The first problem in this order decides the result: the window's own code, then a file
    // problem, then a failed expectation.
    if (code != desktop::kPlayed) return code;
    if (!fileProblem.empty()) {
        std::fprintf(stderr, "busgame: %s\n", fileProblem.c_str());
        return runner::kBadInput;
    }
    if (!ok) std::fprintf(stderr, "busgame: expectation failed: %s\n", scenario.failure().c_str());
    return runner::ReportStore(store, stdout, args.quiet,
                               ok ? runner::kSuccess : runner::kExpectationFailed);
}

}  // namespace play
