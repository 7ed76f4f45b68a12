/*
 * Wraps the recorder's end-of-attempt callback so that completed attempts also reach the
 * leaderboards, formatted as replay text.
 */
#include "replay/SentRuns.h"

#include <utility>

#include "game/leaderboard/Leaderboards.h"
#include "replay/Recorder.h"
#include "replay/ReplayFile.h"

namespace replay {

void SendCompletedAttempts(Recorder& recorder, game::Leaderboards& boards) {
    auto before = std::move(recorder.onAttemptEnd);
    // Holds boards by reference, so it must outlive the callback.
    recorder.onAttemptEnd = [before = std::move(before), &boards](const Replay& r) {
        if (before) before(r);
        if (r.header.ending.outcome == "complete") boards.SubmitRun(r.header.level, Format(r));
    };
}

}  // namespace replay
