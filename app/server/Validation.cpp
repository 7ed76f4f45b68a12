/*
 * Turns untrusted text into numbers or a submission, refusing whatever is not valid as a whole.
 * The number readers share ParseNumber and differ in their ranges; ReadSubmission checks the bytes
 * first, then has the replay parser read them, and reports a refusal in `problem` rather than by
 * throwing one.
 */
#include "server/Validation.h"

#include <cmath>

#include "replay/ReplayFile.h"

namespace server {

namespace {

std::optional<long> ParseNumber(std::string_view text, long low, long high) {
    // At most 15 digits keeps the sum below far from overflowing a 64-bit long. Refusing a leading
    // zero rules out "0" and "042" alike, so each number has one spelling.
    if (text.empty() || text.size() > 15 || text[0] == '0') return std::nullopt;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return std::nullopt;
    return value;
}

// Whether `text` is well-formed UTF-8 (the databases keep replays as text): no stray or
// overlong sequences, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // How many bytes follow the lead byte; 4 marks one that cannot start a sequence: 0x80 to
        // 0xc1, or 0xf5 and up.
        const std::size_t more = c < 0x80                ? 0
                                 : c >= 0xc2 && c < 0xe0 ? 1
                                 : c >= 0xe0 && c < 0xf0 ? 2
                                 : c >= 0xf0 && c < 0xf5 ? 3
                                                         : 4;
        // Checked before the following bytes are read, so a sequence cut off at the end is
        // refused.
        if (more == 4 || text.size() - i < more + 1) return false;
        for (std::size_t k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
        const auto next = more > 0 ? static_cast<unsigned char>(text[i + 1]) : 0;
        // Some lead bytes narrow the second: e0 9f and f0 8f would be overlong, ed a0 begins a
        // surrogate, and f4 90 lies past U+10FFFF.
        if ((c == 0xe0 && next < 0xa0) || (c == 0xed && next >= 0xa0) ||
            (c == 0xf0 && next < 0x90) || (c == 0xf4 && next >= 0x90))
            return false;
        i += more + 1;
    }
    return true;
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
    // A zero byte is valid UTF-8, so it needs its own test.
    if (body.find('\0') != std::string_view::npos || !IsUtf8(body)) {
        s.problem = "the body is not a replay file";
        return s;
    }
    const replay::ParseResult read = replay::Parse(body);
    if (!read.ok()) {
        s.problem = "the replay is damaged: " + read.error;
        return s;
    }
    // The header counts levels from 0, so its 0 becomes level 1.
    s.level = read.replay.header.level + 1;
    s.seconds = read.replay.header.ending.seconds;
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(s.seconds > 0) || !std::isfinite(s.seconds)) s.problem = "the replay's time is no time";
    return s;
}

}  // namespace server
