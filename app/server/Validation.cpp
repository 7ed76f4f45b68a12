#include "server/Validation.h"

#include "replay/ReplayFile.h"

namespace server {

namespace {

std::optional<long> ParseNumber(std::string_view text, long low, long high) {
    if (text.empty() || text.size() > 15 || text[0] == '0') return std::nullopt;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return std::nullopt;
    return value;
}

}  // namespace

std::optional<long> ParseId(std::string_view text) {
    return ParseNumber(text, 1, 999'999'999'999'999);
}

std::optional<int> ParseLevel(std::string_view text) {
    const std::optional<long> level = ParseNumber(text, 1, kLevels);
    if (!level) return std::nullopt;
    return static_cast<int>(*level);
}

std::optional<int> ParseLimit(std::string_view text) {
    const std::optional<long> limit = ParseNumber(text, 1, kMaxBoardLimit);
    if (!limit) return std::nullopt;
    return static_cast<int>(*limit);
}

Submission ReadSubmission(std::string_view body) {
    Submission s;
    if (body.find('\0') != std::string_view::npos) {
        s.problem = "the body is not a replay file";
        return s;
    }
    const replay::ParseResult read = replay::Parse(body);
    if (!read.ok()) {
        s.problem = "the replay is damaged: " + read.error;
        return s;
    }
    s.level = read.replay.header.level + 1;
    s.seconds = read.replay.header.ending.seconds;
    return s;
}

}  // namespace server
