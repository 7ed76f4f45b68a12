#include "engine/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

void StderrSink::Write(const LogLine& line) {
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(line.level), line.text.c_str());
}

FileSink::FileSink(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {
    if (!file_) problem_ = std::strerror(errno);
}

FileSink::~FileSink() {
    if (file_) std::fclose(file_);
}

void FileSink::Write(const LogLine& line) {
    if (!ok()) return;
    const bool written =
        std::fprintf(file_, "[%s] %s\n", LogLevelName(line.level), line.text.c_str()) >= 0 &&
        std::fflush(file_) == 0;
    if (!written) problem_ = std::strerror(errno);
}

bool CaptureSink::Contains(std::string_view text) const {
    // Matches the whole text, not a part of it.
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text == text; });
}

bool CaptureSink::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.level == level && l.text == text; });
}

int CaptureSink::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const LogLine& l) { return l.text == text; }));
}

// The line is written into a kept one, whose text keeps its room, so that logging a line no
// longer than the longest so far allocates nothing; a line logged by a sink while it writes
// (into this log) gets one of its own.
void Log::Write(LogLevel level, std::string_view text) {
    if (writing_) {
        const LogLine line{level, std::string(text)};
        for (auto& sink : sinks_) sink->Write(line);
        return;
    }
    writing_ = true;
    line_.level = level;
    line_.text.assign(text);
    for (auto& sink : sinks_) sink->Write(line_);
    writing_ = false;
}

void Log::RemoveSink(const LogSink& sink) {
    // Compares by address and destroys the sink, so the reference AddSink returned dangles
    // afterwards.
    std::erase_if(sinks_, [&](const std::unique_ptr<LogSink>& s) { return s.get() == &sink; });
}

}  // namespace engine
