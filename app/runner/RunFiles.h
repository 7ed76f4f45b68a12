#pragma once

#include <memory>
#include <string>

#include "runner/Telemetry.h"

namespace engine {
class Engine;
class FileSink;
}  // namespace engine

namespace runner {

// Why a run must not write its log or telemetry where it was asked to: one of them is one of the
// store's own files (storePath or its companions), by whatever spelling or link, and writing it
// would destroy the player's progress. Names both; empty when neither is. An empty storePath (a
// store in memory) or file path clashes with nothing.
std::string ClashWithStore(const std::string& storePath, const std::string& logPath,
                           const std::string& telemetryPath);

// The files a run writes as it plays, asked for on the command line: the game log (--log) and
// the telemetry (--telemetry). A run ends as soon as one of them cannot be written.
class RunFiles {
public:
    // Adds the log file to the engine's log; empty paths ask for nothing.
    RunFiles(engine::Engine& engine, const std::string& logPath, const std::string& telemetryPath);

    void AfterFrame(engine::Engine& engine);
    // Closes the telemetry; a file that could not be written whole is removed.
    void Close();
    // "cannot write the log file PATH (REASON)" or the like for the first file that failed, else
    // empty.
    std::string Problem() const;

private:
    engine::FileSink* log_ = nullptr;
    std::string logPath_;
    std::unique_ptr<Telemetry> telemetry_;
};

}  // namespace runner
