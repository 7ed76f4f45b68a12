// `busgame play --replay FILE`: a recorded attempt played back in the window, at its own frame
// time, with the person at the window as a spectator: Space pauses, the arrow keys (or 1 to 5)
// set the speed from a quarter to four times, F2 and F3 change the view as in play.
#include <cstdio>
#include <optional>

#include "desktop/Play.h"
#include "engine/Engine.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/content/CourseData.h"
#include "game/content/Scenes.h"
#include "play/Command.h"
#include "replay/Player.h"
#include "replay/ReplayFile.h"
#include "runner/BusClips.h"
#include "runner/PlaybackControls.h"
#include "runner/Progress.h"
#include "runner/ReplayRun.h"
#include "runner/Run.h"
#include "runner/Session.h"

namespace play {

int RunReplay(const PlayArgs& args) {
    if (!args.scriptPath.empty() || args.demo || !args.scene.empty() || !args.recordDir.empty()) {
        std::fprintf(stderr,
                     "busgame: --replay plays the recorded attempt by itself; leave out --script, "
                     "--demo, --scene and --record\n");
        return runner::kBadInput;
    }
    engine::Screen window{args.width, args.height};
    if (!runner::ReadScreenOption(args.screen, window)) return runner::kBadInput;
    const runner::SessionSetup setup = runner::SetupFrom(args);
    game::content::ContentSettings content;
    if (!runner::ReadData(setup, content)) return runner::kBadInput;
    replay::Replay r;
    const std::optional<double> frameDt =
        args.frameDtGiven ? std::optional<double>(args.frameDt) : std::nullopt;
    if (!runner::LoadReplay(args.replayPath, frameDt, setup.data, r)) return runner::kBadInput;

    engine::MemoryPrefs prefs;  // a replay never touches a player's store
    runner::Session session(runner::ReplaySetup(setup, r), content, prefs, nullptr);
    if (!session.Start()) return runner::kBadInput;
    engine::Engine& engine = session.engine();
    replay::Player player(engine, r);
    player.Begin();
    runner::EnterRecordedLevel(engine);

    runner::PlaybackControls controls(false);
    controls.onChange = [&controls, quiet = args.quiet](bool pause) {
        if (quiet) return;
        if (pause)
            std::printf("replay: %s\n", controls.paused() ? "paused" : "playing");
        else
            std::printf("replay: %gx\n", static_cast<double>(controls.speed()));
    };
    runner::Progress progress(stdout, args.quiet);
    bool ticked = false;
    std::optional<int> verdict;
    desktop::PlayOptions options;
    options.width = window.width;
    options.height = window.height;
    options.fullscreen = args.fullscreen;
    options.fontFolder = game::content::GameDataFolder() + "/fonts";
    options.pauseWhenAway = false;  // the spectator pauses with Space; the game never did
    options.frameDt = r.header.frameDt;
    options.seconds = args.seconds;
    options.screenshotPath = args.screenshotPath;
    options.recordAudioPath = args.recordAudioPath;
    options.quality = QualityNamed(args.quality.value_or("high"));
    options.moreClips = runner::BusClips;
    options.realTime = args.screenshotPath.empty();
    options.viewerDrivesAds = r.header.viewerDriven;
    options.liveInput = false;
    options.onKey = [&controls](engine::KeyCode key) { controls.Key(key); };
    options.speed = [&controls] { return controls.speed(); };
    options.beforeFrame = [&]() -> float {
        ticked = !controls.paused() && !player.done();
        if (!ticked) return 0;
        player.BeforeFrame();
        return player.frameDt();
    };
    options.afterFrame = [&](double) {
        if (ticked) {
            session.AfterFrame();
            player.AfterFrame();
            progress.AfterFrame(engine);
        }
        if (player.done() && !verdict) verdict = runner::ReportPlayback(player, r, args.quiet);
        // The last frame stays on screen until the window closes, unless a screenshot wants it.
        return !(verdict && !args.screenshotPath.empty());
    };
    const int code = desktop::Play(engine, options);
    const std::string fileProblem = session.Finish();
    if (code != desktop::kPlayed) return code;
    if (!fileProblem.empty()) {
        std::fprintf(stderr, "busgame: %s\n", fileProblem.c_str());
        return runner::kBadInput;
    }
    return verdict.value_or(runner::kSuccess);
}

}  // namespace play
