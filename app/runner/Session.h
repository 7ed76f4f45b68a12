#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "runner/DataPaths.h"
#include "runner/RunFiles.h"
#include "runner/Script.h"

namespace engine {
class Prefs;
class SqlitePrefs;
}  // namespace engine

namespace game::content {
struct ContentSettings;
}

namespace replay {
class Recorder;
}

// What every way of playing sets up the same: the script checks, the store, and the session.
namespace runner {

// Checks key names against the engine's table, `ads` lines against the ad networks' grammar,
// and the names of ScriptNames.
ParseOptions ScriptChecks();

// Only the names the scripted driver's axes, the on-screen controls and the ad networks are
// known by, each from the layer that owns it.
ParseOptions ScriptNames();

// The store a run plays on: in memory, the given file, or the default file. Its messages (a file
// moved aside, a failed flush, a store kept in memory) reach standard error as they happen and
// the game log once there is one, whatever the mode, so that no loss of progress goes unsaid.
class Store {
public:
    // gameLogOnStderr: the game log will mirror standard error itself (--verbose).
    Store(bool inMemory, const std::string& path, bool gameLogOnStderr);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    engine::Prefs& prefs() { return *prefs_; }
    // "in memory" or the file's path, for the summary.
    const std::string& where() const { return where_; }
    // The file's path; empty for a store in memory.
    std::string filePath() const { return file_ ? where_ : std::string(); }
    // Another process plays on this store: the run must stop before it plays.
    bool inUseElsewhere() const;
    // "store PATH REASON" while changes are not reaching the file, else empty. Asked after the
    // last flush, it says whether the run's progress was kept.
    std::string problem() const;
    // Progress kept beside the store could not be written (a level's best run): said on standard
    // error and in the game log as the store's own messages are, and named by problem().
    void ProgressLostBeside(const std::string& what);

    // While it lives, the store's messages go into the game log too, beginning with those that
    // came before it.
    class GameLogLink {
    public:
        GameLogLink(Store& store, engine::Log& gameLog);
        ~GameLogLink();
        GameLogLink(const GameLogLink&) = delete;
        GameLogLink& operator=(const GameLogLink&) = delete;

    private:
        Store& store_;
    };

private:
    class Messages;

    engine::Log log_;
    Messages* messages_;
    std::unique_ptr<engine::Prefs> prefs_;
    engine::SqlitePrefs* file_ = nullptr;
    std::string where_;
    std::string lostBeside_;  // the latest ProgressLostBeside
};

// What a run that has played says about its store: one summary line on `out` (unless quiet)
// when progress was not kept, and the exit code, `played` or kProgressNotKept.
int ReportStore(const Store& store, std::FILE* out, bool quiet, int played);

// Whether a run stops before it plays on the store (exit kBadInput): another process plays on it,
// or the log or telemetry file asked for is one of its files. Says why on standard error.
bool StopBeforePlaying(const Store& store, const std::string& logPath,
                       const std::string& telemetryPath);

// Skips the start-up wait: what the first scene load would have done, then the chosen scene.
void LoadSceneAfterStartup(engine::Engine& engine, const std::string& scene);

// What tells one way of playing from another when a session starts. The rest is the same for
// all of them and is Session's: the engine on the store given, its log sinks, the run files, the
// scenes and the first scene, and the recording.
struct SessionSetup {
    std::uint64_t seed = 1;
    float frameDt = 1.0f / 60;             // s of game time per frame
    std::optional<engine::Screen> screen;  // none: the engine's default
    bool verbose = false;                  // the game log mirrored on standard error
    bool captureLog = false;               // the game log kept for a script's expectations
    std::string logPath;                   // the game log written here; empty: no file
    std::string telemetryPath;             // one CSV row per frame here; empty: no file
    std::string adsSettingsPath;           // the start-up object's ad settings; empty: its own
    DataPaths data;
    std::string scene;      // loaded right after the start-up object; empty: the game's own way
    std::string recordDir;  // a replay of every level attempt written here; empty: none
    bool bestRuns = false;  // each level's best run kept beside the store, when that is a file
};

// The setup from the options every way of playing names alike (AddSessionOptions fills them):
// seed, frame time, log, ad settings, data, scene and --verbose.
template <class Options>
SessionSetup SetupFrom(const Options& options) {
    SessionSetup setup;
    setup.seed = options.seed;
    setup.frameDt = static_cast<float>(options.frameDt);
    setup.verbose = options.verbose;
    setup.logPath = options.logPath;
    setup.adsSettingsPath = options.adsSettingsPath;
    setup.data = options.data;
    setup.scene = options.scene;
    return setup;
}

// Reads the setup's ad settings file and course and bus data into `content`; false after saying
// why on standard error. Every way of playing reads them before it opens a store or a file, so
// that refused data leaves both alone.
bool ReadData(const SessionSetup& setup, game::content::ContentSettings& content);

// One game session, the same for every way of playing it (a script or nothing headless, the
// campaign, a replay, the window, the page): an engine of its own on the store given, and
// everything it plays with. Whoever drives it ticks it, headless with Tick or in a window with
// BeforeFrame and AfterFrame around the window's own tick, and ends it with Finish.
class Session {
public:
    // The engine on `prefs` with the scenes of `content` (ReadData). `store`, when given, is the
    // one `prefs` belongs to (or wraps): its messages reach the game log while the session lives,
    // and the best runs are kept beside its file.
    Session(const SessionSetup& setup, const game::content::ContentSettings& content,
            engine::Prefs& prefs, Store* store);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Starts the recording and asks for the first scene. False, after saying why on standard
    // error and before any scene is asked for, when the session cannot play: a run file or the
    // recording's folder cannot be written, or the scene asked for is unknown.
    bool Start();

    engine::Engine& engine() { return engine_; }
    // The game log kept for a script; only with setup.captureLog.
    const engine::CaptureSink& capture() const { return *capture_; }
    // The recording, or null when none was asked for.
    replay::Recorder* recorder() { return recorder_.get(); }

    // One frame headless: BeforeFrame, the engine's tick, AfterFrame.
    void Tick(float dt);
    // Around a frame the window or page ticks itself.
    void BeforeFrame(float dt);
    void AfterFrame();
    // "cannot write the log file PATH (REASON)" or the like once a run file failed, else empty;
    // the session should end.
    std::string FileProblem() const;

    // Ends the session: the store flushed, the run files closed, the recording finished. Returns
    // the first file that could not be written whole, or empty.
    std::string Finish();

private:
    bool Refuse(const std::string& why) const;

    SessionSetup setup_;
    Store* store_;
    engine::Engine engine_;
    engine::CaptureSink* capture_ = nullptr;
    RunFiles files_;
    std::optional<Store::GameLogLink> storeMessages_;
    std::unique_ptr<replay::Recorder> recorder_;
};

// Reads a --screen option, WIDTHxHEIGHT; says what is wrong and returns false for a bad one.
// No option leaves `screen` as it is.
bool ReadScreenOption(const std::optional<std::string>& text, engine::Screen& screen);

}  // namespace runner
