#pragma once

#include <memory>
#include <optional>
#include <string>

#include "runner/Script.h"

namespace engine {
class Engine;
class Log;
class Prefs;
struct Screen;
}  // namespace engine

namespace game::content {
struct ContentSettings;
}

// What every way of playing sets up the same: the script checks, the store, the content
// settings, and the start-up skip of --scene.
namespace runner {

// Checks key names against the engine's table and `ads` lines against the ad networks' grammar.
ParseOptions ScriptChecks();

// The store a run plays on: in memory, the given file, or the default file. `where` says which,
// for the summary.
std::unique_ptr<engine::Prefs> OpenStore(bool inMemory, const std::string& path, engine::Log& log,
                                         std::string& where);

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
