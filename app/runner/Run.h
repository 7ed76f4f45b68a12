#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace runner {

struct RunOptions {
    std::string scriptPath;  // empty: the built-in demo scenario
    std::string prefsPath;   // empty: the default store location
    bool memoryPrefs = false;
    std::optional<double> seconds;  // stop after this much game time
    double frameDt = 1.0 / 60.0;
    std::uint64_t seed = 1;
    std::string logPath;
    std::string telemetryPath;
    std::string scene;            // load this scene right after the start-up object
    std::string adsSettingsPath;  // JSON ad settings of the start-up object
    // Screen size, "WIDTHxHEIGHT" in pixels; none: the engine's default.
    std::optional<std::string> screen;
    bool quiet = false;
    bool verbose = false;  // mirror the log on standard error
};

enum ExitCode { kSuccess = 0, kExpectationFailed = 1, kBadInput = 2 };

// Plays the game headless from the start-up scene; returns the process exit code.
int Run(const RunOptions& options);

// The scenario played when no script is given.
extern const char* const kDefaultScenario;

}  // namespace runner
