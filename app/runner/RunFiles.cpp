#include "runner/RunFiles.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace runner {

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
