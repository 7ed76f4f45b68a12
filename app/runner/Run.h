#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runner/DataPaths.h"

namespace runner {

struct RunOptions {
    std::string scriptPath;  // empty: the built-in demo scenario
    std::string prefsPath;   // empty: the default store location
    bool memoryPrefs = false;
    std::optional<double> seconds;  // stop after this much run time (frames times frameDt)
    double frameDt = 1.0 / 60.0;
    std::uint64_t seed = 1;
    std::string logPath;
    std::string telemetryPath;
    std::string scene;            // load this scene right after the start-up object
    std::string adsSettingsPath;  // JSON ad settings of the start-up object
    DataPaths data;               // the course and bus data; empty: the shipped data
    // Screen size, "WIDTHxHEIGHT" in pixels; none: the engine's default.
    std::optional<std::string> screen;
    bool quiet = false;
    bool verbose = false;    // mirror the log on standard error
    std::string recordDir;   // write a replay of every level attempt here
    std::string replayPath;  // play this replay back in place of a script
};

// kProgressNotKept: the run played, but the store could not keep its progress. A bad input
// outranks it, and it outranks a failed expectation or an unfinished campaign.
enum ExitCode { kSuccess = 0, kExpectationFailed = 1, kBadInput = 2, kProgressNotKept = 3 };

// Plays the game headless from the start-up scene; returns the process exit code.
int Run(const RunOptions& options);

// The scenario played when no script is given.
extern const char* const kDefaultScenario;

}  // namespace runner
