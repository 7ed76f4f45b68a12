/*
 * Keeps a run's output files from overwriting something that is needed, and writes those outputs
 * during the run. The clash functions compare paths through SameFile and return a sentence naming
 * both files, or an empty string when nothing meets, so they are useful before an output is
 * opened. RunFiles then opens the log and the telemetry in its constructor, adds a telemetry row
 * per frame, and gathers the failures of both in Problem.
 */
#include "runner/RunFiles.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/prefs/StoreLock.h"
#include "game/content/CourseData.h"

namespace runner {

namespace {

namespace fs = std::filesystem;

// One file under two names: the same file when both exist (hard links, symbolic links, "./" or
// ".." spellings), else the same absolute path once every link is followed, a last one that leads
// nowhere yet included (writing through it makes the file where it points).
bool SameFile(const std::string& a, const std::string& b) {
    // With an error code, a missing file makes equivalent return false instead of throwing, and
    // the comparison of resolved paths below decides.
    std::error_code error;
    if (fs::equivalent(a, b, error)) return true;
    return engine::StoreLock::ResolvePath(a) == engine::StoreLock::ResolvePath(b);
}

std::string ClashOf(const char* what, const std::string& path,
                    const std::vector<std::string>& storeFiles) {
    if (path.empty()) return {};
    for (const std::string& file : storeFiles) {
        if (!SameFile(path, file)) continue;
        // The first entry is taken as the store itself and the others as its companions, which
        // picks the wording.
        const std::string& store = storeFiles.front();
        const std::string which = file == store
                                      ? "the preference store " + store
                                      : file + ", a file of the preference store " + store;
        return std::string("the ") + what + " " + path + " is " + which +
               ": writing it there would destroy the player's progress";
    }
    return {};
}

}  // namespace

// Stops at the first clash. Each output is held against the inputs, then against the outputs after
// it, so a pair is compared once: with three outputs 0-1, 0-2 and 1-2. Empty paths are skipped on
// both sides.
std::string OutputClash(const std::vector<NamedFile>& outputs,
                        const std::vector<NamedFile>& inputs) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const NamedFile& out = outputs[i];
        if (out.path.empty()) continue;
        for (const NamedFile& in : inputs) {
            if (in.path.empty() || !SameFile(out.path, in.path)) continue;
            return out.what + " " + out.path + " is " + in.what + " " + in.path +
                   ": writing it would destroy what the run reads";
        }
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            const NamedFile& other = outputs[j];
            if (other.path.empty() || !SameFile(out.path, other.path)) continue;
            return out.what + " " + out.path + " and " + other.what + " " + other.path +
                   " are one file: each would write over the other";
        }
    }
    return {};
}

// An empty folder or bus file stands for the shipped one, so the returned list names real paths in
// both cases.
std::vector<NamedFile> DataFilesRead(const DataPaths& paths) {
    const std::string courses =
        paths.coursesFolder.empty() ? game::content::ShippedCoursesFolder() : paths.coursesFolder;
    std::vector<NamedFile> files{{"the bus file", paths.busesFile.empty()
                                                      ? game::content::ShippedBusesFile()
                                                      : paths.busesFile}};
    // Course files are numbered from 1, and kCourseCount is itself the last number.
    for (int level = 1; level <= game::content::kCourseCount; ++level)
        files.push_back({"the course file",
                         (fs::path(courses) / game::content::CourseFileName(level)).string()});
    return files;
}

std::string ClashWithStore(const std::string& storePath, const std::string& logPath,
                           const std::string& telemetryPath) {
    if (storePath.empty()) return {};
    const std::vector<std::string> storeFiles = engine::SqlitePrefs::FilesOf(storePath);
    // The log is tested first; if both files clash, the log is the one named.
    std::string clash = ClashOf("log file", logPath, storeFiles);
    if (clash.empty()) clash = ClashOf("telemetry file", telemetryPath, storeFiles);
    return clash;
}

RunFiles::RunFiles(engine::Engine& engine, const std::string& logPath,
                   const std::string& telemetryPath)
    : logPath_(logPath) {
    // The engine's log keeps the sink and log_ merely points to it, so Problem must not be called
    // once that log is gone. The telemetry is owned here.
    if (!logPath.empty()) log_ = &engine.log().AddSink<engine::FileSink>(logPath);
    if (!telemetryPath.empty()) telemetry_ = std::make_unique<Telemetry>(telemetryPath);
}

void RunFiles::AfterFrame(engine::Engine& engine) {
    if (telemetry_) telemetry_->Row(engine);
}

// Leaves telemetry_ in place, so Problem can still tell of a failure that came with closing.
void RunFiles::Close() {
    if (telemetry_) telemetry_->Close();
}

// With both files failed, the log's problem is the one returned.
std::string RunFiles::Problem() const {
    if (log_ && !log_->ok())
        return "cannot write the log file " + logPath_ + " (" + log_->problem() + ")";
    if (telemetry_ && !telemetry_->ok()) return telemetry_->Message();
    return {};
}

}  // namespace runner
