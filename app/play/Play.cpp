#include <cstdio>
#include <memory>
#include <variant>
#include <vector>

#include "desktop/Play.h"
#include "engine/Engine.h"
#include "engine/prefs/Prefs.h"
#include "game/content/Scenes.h"
#include "game/vehicle/AiCar.h"
#include "kit/VehicleSettings.h"
#include "play/Command.h"
#include "runner/Progress.h"
#include "runner/Run.h"
#include "runner/Scenario.h"
#include "runner/Script.h"
#include "runner/Session.h"

namespace play {

namespace {

runner::ScriptResult LoadScript(const PlayArgs& args) {
    if (args.scriptPath.empty())
        return runner::ParseScript("", "(no script)", runner::ScriptChecks());
    return runner::LoadScriptFile(args.scriptPath, runner::ScriptChecks());
}

// The clips a bus keeps for itself: its engine layers, played by sources it makes once it runs,
// and the start clip of a source made when the engine starts.
void BusClips(const engine::Engine& engine, std::vector<engine::AudioClipRef>& clips) {
    engine.ForEachObject([&clips](engine::Object& object) {
        const auto* car = object.GetComponent<game::AiCar>();
        if (!car) return;
        clips.insert(clips.end(),
                     {car->engineStartClip, car->engineClipHigh, car->engineClipMed,
                      car->engineClipLow, car->engineClipHighOff, car->engineClipMedOff,
                      car->engineClipLowOff, car->engineClipIdle});
    });
}

}  // namespace

int Run(const PlayArgs& args) {
    runner::ScriptResult parsed = LoadScript(args);
    if (auto* error = std::get_if<runner::ScriptError>(&parsed)) {
        std::fprintf(stderr, "busgame: %s\n", error->Message().c_str());
        return runner::kBadInput;
    }
    game::content::ContentSettings content;
    if (!runner::LoadContentSettings(args.adsSettingsPath, content)) return runner::kBadInput;

    engine::Log startupLog;
    auto& startupCapture = startupLog.AddSink<engine::CaptureSink>();
    std::string store;
    std::unique_ptr<engine::Prefs> prefs =
        runner::OpenStore(args.memoryPrefs, args.prefsPath, startupLog, store);
    engine::Engine engine(*prefs, args.seed);
    engine.time().maximumDeltaTime =
        std::max(engine.time().maximumDeltaTime, static_cast<float>(args.frameDt));
    auto& capture = engine.log().AddSink<engine::CaptureSink>();
    if (args.verbose) engine.log().AddSink<engine::StderrSink>();
    if (!args.logPath.empty() && !engine.log().AddSink<engine::FileSink>(args.logPath).ok()) {
        std::fprintf(stderr, "busgame: cannot write the log file %s\n", args.logPath.c_str());
        return runner::kBadInput;
    }
    for (const auto& line : startupCapture.lines()) engine.log().Write(line.level, line.text);

    game::content::RegisterScenes(engine, content);
    if (!args.scene.empty() && engine.SceneIndexOf(args.scene) < 0) {
        std::fprintf(stderr, "busgame: unknown scene '%s'\n", args.scene.c_str());
        return runner::kBadInput;
    }
    engine.LoadScene(0);

    runner::Scenario scenario(engine, capture, std::get<runner::Script>(std::move(parsed)));
    runner::Progress progress(stdout, args.quiet);
    bool ok = scenario.RunDue(0);
    desktop::PlayOptions options;
    options.width = args.width;
    options.height = args.height;
    options.frameDt = static_cast<float>(args.frameDt);
    options.seconds = args.seconds;
    options.screenshotPath = args.screenshotPath;
    options.quality = args.quality == "low"    ? desktop::RenderQuality::Low()
                      : args.quality == "best" ? desktop::RenderQuality::Best()
                                               : desktop::RenderQuality::High();
    options.recordAudioPath = args.recordAudioPath;
    options.moreClips = BusClips;
    options.realTime = args.screenshotPath.empty();
    options.viewerDrivesAds = args.scriptPath.empty() && !args.simulatedViewer;
    // A player at the window drives with the keyboard, or with a gamepad while one is plugged in;
    // a script's `hold` takes over the scripted controls.
    kit::VehicleSettings::Instance().controllerType = kit::ControllerType::Keyboard;
    options.onGamepad = [](bool connected) {
        kit::VehicleSettings::Instance().controllerType =
            connected ? kit::ControllerType::XBox360One : kit::ControllerType::Keyboard;
    };
    options.afterFrame = [&](double runSeconds) {
        if (engine.time().frameCount == 1 && !args.scene.empty())
            runner::LoadSceneAfterStartup(engine, args.scene);
        progress.AfterFrame(engine);
        ok = ok && scenario.RunDue(runSeconds);
        const bool scriptDone =
            !args.scriptPath.empty() && !args.seconds && scenario.finished(runSeconds);
        return ok && !scriptDone;
    };
    const int code = ok ? desktop::Play(engine, options) : desktop::kPlayed;
    engine.prefs().Flush();
    if (code != desktop::kPlayed) return code;
    if (!ok) {
        std::fprintf(stderr, "busgame: expectation failed: %s\n", scenario.failure().c_str());
        return runner::kExpectationFailed;
    }
    return runner::kSuccess;
}

}  // namespace play
