#include "Replays.h"

#include <emscripten.h>

#include <cstdio>
#include <optional>
#include <utility>

#include "engine/Engine.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/content/Scenes.h"
#include "replay/Attempt.h"
#include "replay/Player.h"
#include "replay/Recorder.h"
#include "replay/ReplayFile.h"
#include "runner/PlaybackControls.h"
#include "runner/Progress.h"
#include "runner/ReplayRun.h"
#include "runner/Run.h"
#include "runner/Session.h"
#include "web/Loop.h"
#include "web/Store.h"

namespace page {

namespace {

EM_JS(void, busgame_replay_offered, (const char* name, const char* text),
      { Module.busgame.replayOffered(UTF8ToString(name), UTF8ToString(text)); });
EM_JS(void, busgame_replay_withdrawn, (), { Module.busgame.replayWithdrawn(); });
EM_JS(void, busgame_replay_picker, (bool shown), { Module.busgame.replayPicker(shown); });

// The menu's page that offers to watch a replay.
constexpr const char* kMainPage = "MainPage";
EM_JS(void, busgame_replay_state, (bool paused, float speed),
      { Module.busgame.replayState(paused, speed); });
EM_JS(void, busgame_replay_ended, (int code), { Module.busgame.replayEnded(code); });

}  // namespace

Recording::Recording(engine::Engine& engine, replay::Recorder& recorder) : engine_(engine) {
    auto before = std::move(recorder.onAttemptEnd);
    recorder.onAttemptEnd = [this, before = std::move(before)](const replay::Replay& attempt) {
        if (before) before(attempt);
        Ended(attempt);
    };
    // The end page is left with the scene: its offer goes with it. The scene's main page, if it
    // has one, is looked up once.
    subscription_ =
        engine.SubscribeSceneLoaded([this](const engine::Scene&, engine::LoadSceneMode) {
            busgame_replay_withdrawn();
            mainPages_.clear();
            engine_.ForEachObject([this](engine::Object& object) {
                if (object.name() == kMainPage) mainPages_.emplace_back(object);
            });
        });
}

Recording::~Recording() {
    engine_.UnsubscribeSceneLoaded(subscription_);
}

void Recording::AfterFrame() {
    bool shown = false;
    for (const engine::Ref<engine::Object>& page : mainPages_)
        shown = shown || (page && page->activeInHierarchy());
    if (std::exchange(mainPageShown_, shown) != shown) busgame_replay_picker(shown);
}

void Recording::Ended(const replay::Replay& attempt) {
    ++attempts_;
    // A new best run is in the store's folder: into IndexedDB with it, now.
    web::SaveStoreToBrowser();
    const std::string& outcome = attempt.header.ending.outcome;
    if (outcome != "complete" && outcome != "failed") return;
    char name[64];
    std::snprintf(name, sizeof name, "level%02d-attempt%03d.replay", attempt.header.level + 1,
                  attempts_);
    busgame_replay_offered(name, replay::Format(attempt).c_str());
}

namespace {

// A replay played on the page, with its pause and speed, which the page's buttons and the keys
// set as in the window. It lives as long as the page.
struct Playback {
    Playback(replay::Replay loaded, const runner::SessionSetup& setup,
             const game::content::ContentSettings& content, bool quiet)
        : r(std::move(loaded)),
          session(runner::ReplaySetup(setup, r), content, prefs, nullptr),
          engine(session.engine()),
          progress(stdout, quiet) {
        controls.onChange = [this](bool) { Tell(); };
    }

    void Tell() const { busgame_replay_state(controls.paused(), controls.speed()); }

    engine::MemoryPrefs prefs;  // a replay never touches a player's store
    replay::Replay r;
    runner::Session session;
    engine::Engine& engine;
    std::unique_ptr<replay::Player> player;
    runner::Progress progress;
    desktop::PlayOptions options;
    runner::PlaybackControls controls{true};  // paused until the page says go
    bool ticked = false;
    std::optional<int> verdict;
};

Playback* playback = nullptr;

}  // namespace

int PlayReplay(const std::string& path, const runner::SessionSetup& setup, bool quiet,
               std::function<void(int code)> finished) {
    game::content::ContentSettings content;
    if (!runner::ReadData(setup, content)) return runner::kBadInput;
    replay::Replay r;
    if (!runner::LoadReplay(path, std::nullopt, setup.data, r)) return runner::kBadInput;

    static std::unique_ptr<Playback> kept;
    kept = std::make_unique<Playback>(std::move(r), setup, content, quiet);
    Playback& p = *kept;
    if (!p.session.Start()) return runner::kBadInput;
    p.player = std::make_unique<replay::Player>(p.engine, p.r);
    p.player->Begin();
    runner::EnterRecordedLevel(p.engine);

    desktop::PlayOptions& options = p.options;
    options.pauseWhenAway = false;  // the spectator pauses; the game never did
    options.frameDt = p.r.header.frameDt;
    options.realTime = true;
    options.viewerDrivesAds = p.r.header.viewerDriven;
    options.liveInput = false;
    options.onKey = [&p](engine::KeyCode key) { p.controls.Key(key); };
    options.speed = [&p] { return p.controls.speed(); };
    options.beforeFrame = [&p]() -> float {
        p.ticked = !p.controls.paused() && !p.player->done();
        if (!p.ticked) return 0;
        p.player->BeforeFrame();
        return p.player->frameDt();
    };
    options.afterFrame = [&p, quiet](double) {
        if (p.ticked) {
            p.session.AfterFrame();
            p.player->AfterFrame();
            p.progress.AfterFrame(p.engine);
        }
        if (p.player->done() && !p.verdict) {
            p.verdict = runner::ReportPlayback(*p.player, p.r, quiet);
            std::fflush(stdout);
            busgame_replay_ended(*p.verdict);
        }
        return true;  // the last frame stays on screen
    };
    playback = &p;
    p.Tell();
    web::Play(p.engine, options, std::move(finished));
    return runner::kSuccess;
}

}  // namespace page

// The page's replay buttons: pause and go on; a speed a step slower (-1) or faster (+1).
extern "C" EMSCRIPTEN_KEEPALIVE void busgame_replay_pause() {
    if (page::playback) page::playback->controls.TogglePause();
}

extern "C" EMSCRIPTEN_KEEPALIVE void busgame_replay_speed(int step) {
    if (!page::playback) return;
    page::playback->controls.StepSpeed(step);
}
