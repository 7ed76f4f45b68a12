#include "runner/RunFiles.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/prefs/SqlitePrefs.h"

namespace runner {

namespace {

namespace fs = std::filesystem;

// One file under two names: the same file when both exist (hard links, symbolic links, "./" or
// ".." spellings), else the same absolute path once the links of its existing part are followed.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (fs::equivalent(a, b, error)) return true;
    std::error_code errorA, errorB;
    const fs::path canonicalA = fs::weakly_canonical(fs::absolute(a), errorA);
    const fs::path canonicalB = fs::weakly_canonical(fs::absolute(b), errorB);
    return !errorA && !errorB && canonicalA == canonicalB;
}

std::string ClashOf(const char* what, const std::string& path,
                    const std::vector<std::string>& storeFiles) {
    if (path.empty()) return {};
    for (const std::string& file : storeFiles) {
        if (!SameFile(path, file)) continue;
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

std::string ClashWithStore(const std::string& storePath, const std::string& logPath,
                           const std::string& telemetryPath) {
    if (storePath.empty()) return {};
    const std::vector<std::string> storeFiles = engine::SqlitePrefs::FilesOf(storePath);
    std::string clash = ClashOf("log file", logPath, storeFiles);
    if (clash.empty()) clash = ClashOf("telemetry file", telemetryPath, storeFiles);
    return clash;
}

RunFiles::RunFiles(engine::Engine& engine, const std::string& logPath,
                   const std::string& telemetryPath)
    : logPath_(logPath) {
    if (!logPath.empty()) log_ = &engine.log().AddSink<engine::FileSink>(logPath);
    if (!telemetryPath.empty()) telemetry_ = std::make_unique<Telemetry>(telemetryPath);
}

void RunFiles::AfterFrame(engine::Engine& engine) {
    if (telemetry_) telemetry_->Row(engine);
}

void RunFiles::Close() {
    if (telemetry_) telemetry_->Close();
}

std::string RunFiles::Problem() const {
    if (log_ && !log_->ok())
        return "cannot write the log file " + logPath_ + " (" + log_->problem() + ")";
    if (telemetry_ && !telemetry_->ok()) return telemetry_->Message();
    return {};
}

}  // namespace runner
