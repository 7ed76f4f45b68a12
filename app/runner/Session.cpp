/*
 * Prepares and runs a game session for whichever front-end drives it, and looks after the store it
 * plays on. ReadData fills the content, and a Session then builds its engine on the store's prefs.
 * Start asks for the first scene, each frame goes through BeforeFrame, the engine's tick and
 * AfterFrame, and Finish flushes and closes. Problems travel as strings, empty meaning none. The
 * Messages sink keeps early store lines until the session links its game log.
 */
#include "runner/Session.h"

#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "adnet/Commands.h"
#include "adnet/Types.h"
#include "engine/Engine.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/PrefsPath.h"
#include "engine/prefs/SqlitePrefs.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdSettings.h"
#include "game/content/CourseData.h"
#include "game/content/Scenes.h"
#include "kit/InputSource.h"
#include "replay/Recorder.h"
#include "runner/ReplayRun.h"
#include "runner/Run.h"
#include "runner/RunFiles.h"

namespace runner {

ParseOptions ScriptChecks() {
    ParseOptions options = ScriptNames();
    options.isKeyName = [](std::string_view name) {
        return engine::KeyFromName(name) != engine::KeyCode::None;
    };
    options.checkAds = [](const std::vector<std::string>& words) {
        const std::vector<std::string_view> views(words.begin(), words.end());
        return adnet::ValidateCommand(views);
    };
    return options;
}

ParseOptions ScriptNames() {
    ParseOptions options;
    // The index is cast straight to the enum here and in the next loop, so both enums must run
    // from 0 to their count without gaps.
    for (int i = 0; i < kit::kScriptedAxisCount; ++i)
        options.pedals.emplace_back(kit::ScriptedAxisName(static_cast<kit::ScriptedAxis>(i)));
    for (int i = 0; i < kit::kTouchControlCount; ++i)
        options.touchControls.emplace_back(
            kit::TouchControlName(static_cast<kit::TouchControl>(i)));
    for (const adnet::Network network : adnet::kAllNetworks)
        options.networks.emplace_back(adnet::NetworkName(network));
    return options;
}

// Holds the store's lines until a game log is linked, then passes each on; echoes every line
// on standard error unless the game log does that already.
class Store::Messages : public engine::LogSink {
public:
    explicit Messages(bool echo) : echo_(echo) {}

    void Write(const engine::LogLine& line) override {
        if (echo_) std::fprintf(stderr, "busgame: %s\n", line.text.c_str());
        if (gameLog_) {
            gameLog_->Write(line.level, line.text);
        } else {
            held_.push_back(line);
        }
    }
    // Replays the held lines in order of arrival, then drops them so that a second link does not
    // write them again. Null unlinks, and new lines are held once more.
    void Link(engine::Log* gameLog) {
        gameLog_ = gameLog;
        if (!gameLog_) return;
        for (const engine::LogLine& line : held_) gameLog_->Write(line.level, line.text);
        held_.clear();
    }
    // Lines held for a game log that never came (a run stopped before playing) have not been
    // seen when only the game log was to show them.
    void PrintUnseen() {
        if (!echo_)
            for (const engine::LogLine& line : held_)
                std::fprintf(stderr, "busgame: %s\n", line.text.c_str());
        held_.clear();
    }

private:
    bool echo_;
    engine::Log* gameLog_ = nullptr;
    std::vector<engine::LogLine> held_;
};

// The sink joins log_ before the prefs are made, so that what SqlitePrefs logs while opening is
// caught. Echo is the opposite of gameLogOnStderr; otherwise a line would show twice on standard
// error.
Store::Store(bool inMemory, const std::string& path, bool gameLogOnStderr)
    : messages_(&log_.AddSink<Messages>(!gameLogOnStderr)) {
    if (inMemory) {
        where_ = "in memory";
        prefs_ = std::make_unique<engine::MemoryPrefs>();
        return;
    }
    where_ = path.empty() ? engine::DefaultPrefsPath() : path;
    auto file = std::make_unique<engine::SqlitePrefs>(where_, log_);
    file_ = file.get();
    prefs_ = std::move(file);
}

// The file closes first: its last flush may have something to say.
Store::~Store() {
    prefs_.reset();
    messages_->PrintUnseen();
}

bool Store::inUseElsewhere() const {
    return file_ && file_->inUseElsewhere();
}

// Joins up to two reasons: a save problem R on file F and a lost best run L give "store F R; L",
// while L alone gives just "L".
std::string Store::problem() const {
    std::string problem = file_ ? file_->saveProblem() : std::string();
    if (!problem.empty()) problem = "store " + where_ + " " + problem;
    if (!lostBeside_.empty()) problem += (problem.empty() ? "" : "; ") + lostBeside_;
    return problem;
}

void Store::ProgressLostBeside(const std::string& what) {
    lostBeside_ = what;
    log_.Error(what);
}

Store::GameLogLink::GameLogLink(Store& store, engine::Log& gameLog) : store_(store) {
    store_.messages_->Link(&gameLog);
}

// Unlinks while the game log still exists, so no store line goes to a dead log. Session relies on
// this by declaring the link after its engine: members are destroyed in reverse order.
Store::GameLogLink::~GameLogLink() {
    store_.messages_->Link(nullptr);
}

// `quiet` drops the line but not the exit code, and kProgressNotKept replaces `played` whatever
// its value.
int ReportStore(const Store& store, std::FILE* out, bool quiet, int played) {
    const std::string problem = store.problem();
    if (problem.empty()) return played;
    if (!quiet) std::fprintf(out, "summary: progress not kept: %s\n", problem.c_str());
    return kProgressNotKept;
}

// The store has said why already, in its own words.
bool StopBeforePlaying(const Store& store, const std::string& logPath,
                       const std::string& telemetryPath) {
    if (store.inUseElsewhere()) {
        std::fprintf(stderr,
                     "busgame: stopped before playing on %s: one game at a time plays on a store\n",
                     store.where().c_str());
        return true;
    }
    const std::string clash = ClashWithStore(store.filePath(), logPath, telemetryPath);
    if (clash.empty()) return false;
    std::fprintf(stderr, "busgame: %s\n", clash.c_str());
    return true;
}

namespace {

// Why the ad settings file cannot be used, or empty; nothing to read for an empty path.
std::string LoadAds(const std::string& path, game::content::ContentSettings& content) {
    if (path.empty()) return {};
    game::AdSettingsResult ads = game::LoadAdSettings(path);
    if (!ads.ok()) return ads.error;
    content.ads = ads.settings;
    return {};
}

// Why the course and bus data cannot be used, or empty.
std::string LoadData(const DataPaths& paths, game::content::ContentSettings& content) {
    game::content::GameDataResult loaded =
        game::content::LoadGameData(paths.coursesFolder, paths.busesFile);
    if (!loaded.ok()) return loaded.error;
    content.data = std::make_shared<const game::content::GameData>(std::move(loaded.data));
    return {};
}

}  // namespace

void LoadSceneAfterStartup(engine::Engine& engine, const std::string& scene) {
    // The manager may be absent. Its pending delayed calls are cancelled so that none fires after
    // the chosen scene has been asked for.
    if (auto& manager = game::AdManager::Instance) {
        manager->CancelInvoke();
        if (manager->LoadingPage) manager->LoadingPage->SetActive(false);
    }
    engine.LoadScene(scene);
}

// The ad settings go in first, so a failure in the course data can leave `content` partly filled:
// use it only after true.
bool ReadData(const SessionSetup& setup, game::content::ContentSettings& content) {
    std::string refused = LoadAds(setup.adsSettingsPath, content);
    if (refused.empty()) refused = LoadData(setup.data, content);
    if (refused.empty()) return true;
    std::fprintf(stderr, "busgame: %s\n", refused.c_str());
    return false;
}

Session::Session(const SessionSetup& setup, const game::content::ContentSettings& content,
                 engine::Prefs& prefs, Store* store)
    : setup_(setup),
      store_(store),
      engine_(prefs, setup.seed),
      files_(engine_, setup.logPath, setup.telemetryPath) {
    if (setup_.screen) engine_.screen() = *setup_.screen;
    // A frame of the session's own length is never cut short.
    engine_.time().maximumDeltaTime = std::max(engine_.time().maximumDeltaTime, setup_.frameDt);
    if (setup_.captureLog) capture_ = &engine_.log().AddSink<engine::CaptureSink>();
    if (setup_.verbose) engine_.log().AddSink<engine::StderrSink>();
    // Linked after the sinks above are added, because linking writes the held store lines at once;
    // a sink added later would not be there to receive them.
    if (store_) storeMessages_.emplace(*store_, engine_.log());
    game::content::RegisterScenes(engine_, content);
}

// Defaulted here and not in the header, where Recorder is only declared: unique_ptr needs the
// complete type to delete it.
Session::~Session() = default;

bool Session::Start() {
    if (const std::string problem = files_.Problem(); !problem.empty()) return Refuse(problem);
    if (!setup_.scene.empty() && engine_.SceneIndexOf(setup_.scene) < 0)
        return Refuse("unknown scene '" + setup_.scene + "'");
    std::string problem;
    // A null recorder with an empty `problem` means no recording was asked for, so the text and
    // not the pointer decides whether to refuse.
    recorder_ = StartRecording(engine_, setup_.recordDir, setup_.bestRuns ? store_ : nullptr,
                               setup_.seed, setup_.frameDt, setup_.data, problem);
    if (!problem.empty()) return Refuse(problem);
    // Scene 0 comes first even when another scene was chosen; AfterFrame switches to that one.
    engine_.LoadScene(0);
    return true;
}

bool Session::Refuse(const std::string& why) const {
    std::fprintf(stderr, "busgame: %s\n", why.c_str());
    return false;
}

void Session::Tick(float dt) {
    BeforeFrame(dt);
    engine_.Tick(dt);
    AfterFrame();
}

void Session::BeforeFrame(float dt) {
    if (recorder_) recorder_->BeforeFrame(dt);
}

void Session::AfterFrame() {
    if (recorder_) recorder_->AfterFrame();
    // Happens once, after the start-up scene has had its first frame. The recorder has closed that
    // frame by then, so the switch falls between two recorded frames.
    if (engine_.time().frameCount == 1 && !setup_.scene.empty())
        LoadSceneAfterStartup(engine_, setup_.scene);
    files_.AfterFrame(engine_);
}

std::string Session::FileProblem() const {
    return files_.Problem();
}

std::string Session::Finish() {
    // Flushed before the run files close, so that a store message about a failed flush can still
    // reach the log file. The recorder's problem is returned only when the run files have none.
    engine_.prefs().Flush();
    files_.Close();
    if (recorder_) recorder_->Finish();
    std::string problem = files_.Problem();
    if (problem.empty() && recorder_) problem = recorder_->problem();
    return problem;
}

bool ReadScreenOption(const std::optional<std::string>& text, engine::Screen& screen) {
    if (!text) return true;
    const std::optional<engine::Screen> parsed = engine::ParseScreenSize(*text);
    if (!parsed) {
        std::fprintf(stderr,
                     "busgame: --screen wants WIDTHxHEIGHT in pixels, each from 1 to %d, such as "
                     "2560x1600; got '%s'\n",
                     engine::kMaxScreenSide, text->c_str());
        return false;
    }
    screen = *parsed;
    return true;
}

}  // namespace runner
