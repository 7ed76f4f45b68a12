#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

// Where log lines go. Sinks are owned by the Log.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogLine& line) = 0;
};

// Writes "[level] text" to standard error.
class StderrSink : public LogSink {
public:
    void Write(const LogLine& line) override;
};

// Appends "[level] text" lines to a file, flushed line by line so a crash keeps what came before.
// A file that cannot be opened, or a line that cannot be written whole (a full disk), makes ok()
// false for good; problem() then says why.
class FileSink : public LogSink {
public:
    explicit FileSink(const std::string& path);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    bool ok() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }
    void Write(const LogLine& line) override;

private:
    std::FILE* file_ = nullptr;
    std::string problem_;
};

// Keeps every line in memory; tests and scenario expectations read it.
class CaptureSink : public LogSink {
public:
    void Write(const LogLine& line) override { lines_.push_back(line); }
    const std::vector<LogLine>& lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
};

// The engine log: info, warning and error lines, fanned out to every sink.
// Game lines are part of the game's behaviour, so the text is passed on unchanged.
class Log {
public:
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    // Adds a sink and returns it; the log owns it.
    template <class Sink, class... Args>
    Sink& AddSink(Args&&... args) {
        auto sink = std::make_unique<Sink>(std::forward<Args>(args)...);
        Sink& ref = *sink;
        sinks_.push_back(std::move(sink));
        return ref;
    }
    void RemoveSink(const LogSink& sink);

private:
    std::vector<std::unique_ptr<LogSink>> sinks_;
    LogLine line_{LogLevel::Info, {}};
    bool writing_ = false;
};

}  // namespace engine
