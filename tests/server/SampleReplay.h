/*
 * Builds a small finished attempt in memory, its parts made to agree with one another, without
 * playing the game.
 */
#pragma once

#include "replay/ReplayFile.h"

namespace sample_replay {

// Two frames that completed the third level.
inline replay::Replay Completed() {
    replay::Replay r;
    replay::Header& h = r.header;
    h.gameVersion = std::string(replay::kGameVersion);
    h.random = {1, 2, 3, 4};
    h.level = 2;
    h.frameDt = 1.0f / 60;
    h.fixedDt = 0.02f;
    h.controllerType = 1;
    h.dataHash = "0123456789abcdef";
    h.stored = {{"SelectLevel", 2}};
    // Computed from `stored`, so it has to follow that line.
    h.storedHash = replay::HashStored(h.stored);
    // Two frames of 1/60 s last about 0.033 s, and the position is the trace's last point.
    h.ending = {"complete", 2, 0.033, 60, 720, {{0, 10, 5}, {0, 0, 0, 1}}};
    replay::AppendFrame(r.frames, {1.0f / 60, replay::Drive::Player, {1, 0, 0, 0, 0, 0}});
    replay::AppendFrame(r.frames, {1.0f / 60, replay::Drive::Player, {1, 0, 0, 0, 0, 0}});
    r.trace = {{0, 10, 0}, {0, 10, 5}};
    return r;
}

}  // namespace sample_replay
