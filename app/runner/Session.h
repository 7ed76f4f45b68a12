#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "runner/Script.h"

namespace engine {
class Engine;
class Prefs;
class SqlitePrefs;
struct Screen;
}  // namespace engine

namespace game::content {
struct ContentSettings;
}

// What every way of playing sets up the same: the script checks, the store, the content
// settings, and the start-up skip of --scene.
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

// Where the course and bus data of a session come from; empty for the shipped data. The command
// line fills this in for every way of playing.
struct DataPaths {
    std::string coursesFolder;
    std::string busesFile;
};
DataPaths& SessionDataPaths();

// Reads the ad settings file (nothing to do for an empty path) and the course and bus data of
// SessionDataPaths() into the content settings; false after printing why one cannot be read.
bool LoadContentSettings(const std::string& adsSettingsPath,
                         game::content::ContentSettings& content);

// Skips the start-up wait: what the first scene load would have done, then the chosen scene.
void LoadSceneAfterStartup(engine::Engine& engine, const std::string& scene);

// Reads a --screen option, WIDTHxHEIGHT; says what is wrong and returns false for a bad one.
// No option leaves `screen` as it is.
bool ReadScreenOption(const std::optional<std::string>& text, engine::Screen& screen);

}  // namespace runner
