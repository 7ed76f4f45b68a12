#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runner/DataPaths.h"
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

// A file a run reads or writes, by what its option names it: "the replay", "the log file".
struct NamedFile {
    std::string what;
    std::string path;  // empty: none asked for
};

// Why a run must not write its outputs where it was asked to: one of them is one of its inputs
// (a replay, a script, a data file), or two outputs are one file, by whatever spelling or link;
// writing one would destroy the other. Names both; empty when no two meet.
std::string OutputClash(const std::vector<NamedFile>& outputs,
                        const std::vector<NamedFile>& inputs);

// The data files a session on `paths` reads (the shipped ones where none is named): the bus file
// and each course file.
std::vector<NamedFile> DataFilesRead(const DataPaths& paths);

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
