#pragma once

// What the replay loader promises for any input, checked by the fuzz target and by the test that
// replays its seeds: a refusal names a line, and what it accepts is whole, names in its header
// the level, bus and frame time it plays, and writes back as the same replay.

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
    // What the header names is what plays: the level and bus its stored values choose, the frame
    // time of its frames.
    const Header& h = r.header;
    if (Chosen(h.stored, kLevelChoice) != h.level)
        return "an accepted header naming a level its stored values do not choose";
    if (Chosen(h.stored, kBusChoice) != h.bus)
        return "an accepted header naming a bus its stored values do not choose";
    if (!r.frames.empty() && r.frames.front().frame.dt != h.frameDt)
        return "an accepted header naming a frame time its first frame was not played at";
    const std::string written = Format(r);
    const ParseResult again = Parse(written);
    if (!again.ok()) return "an accepted replay that does not read back: " + again.error;
    if (Format(again.replay) != written) return "an accepted replay that reads back otherwise";
    return {};
}

}  // namespace replay
