#pragma once

// What the replay loader promises for any input, checked by the fuzz target and by the test that
// replays its seeds: a refusal names a line, and what it accepts is whole and writes back as
// the same replay.

#include <string>
#include <string_view>

#include "replay/ReplayFile.h"

namespace replay {

// Empty when the properties hold, else the one broken.
inline std::string CheckReplayProperties(std::string_view text) {
    const ParseResult read = Parse(text);
    if (!read.ok()) {
        const std::string& e = read.error;
        if (e.rfind("line ", 0) != 0 || e.size() < 6 || e[5] < '1' || e[5] > '9')
            return "a refusal without its line: " + e;
        return {};
    }
    const Replay& r = read.replay;
    long frames = 0;
    for (const FrameRun& run : r.frames) {
        if (run.count < 1) return "an accepted run of no frames";
        frames += run.count;
    }
    if (frames != r.header.ending.frames) return "accepted frame runs that miss the ending's count";
    if (static_cast<long>(r.trace.size()) != frames) return "an accepted trace of the wrong length";
    const std::string written = Format(r);
    const ParseResult again = Parse(written);
    if (!again.ok()) return "an accepted replay that does not read back: " + again.error;
    if (Format(again.replay) != written) return "an accepted replay that reads back otherwise";
    return {};
}

}  // namespace replay
