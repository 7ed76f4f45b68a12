#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "runner/Run.h"
#include "runner/Session.h"

namespace engine {
class Engine;
}

namespace replay {
class Player;
class Recorder;
struct Replay;
}  // namespace replay

namespace runner {

class Scenario;

// Reads the replay at `path` and checks that this game, on the session's `data`, can play it as
// it was recorded (`frameDt`: a frame time asked for, none when left to the replay). False,
// after printing "busgame: replay PATH refused: REASON", when not.
bool LoadReplay(const std::string& path, const std::optional<double>& frameDt,
                const DataPaths& data, replay::Replay& loaded);

// A replay's session: `options` (log, data, ...) at the seed and frame time it was recorded
// with.
SessionSetup ReplaySetup(const SessionSetup& options, const replay::Replay& r);

// Once the player is done: prints how the playback went (quiet: nothing when as recorded) and
// returns kSuccess when it ended as recorded, else kExpectationFailed.
int ReportPlayback(replay::Player& player, const replay::Replay& r, bool quiet);

// After Player::Begin: skips the rest of the start-up and asks for the level.
void EnterRecordedLevel(engine::Engine& engine);

// `busgame run --replay FILE`: plays the replay headless on a store of its own and checks that it
// ends as it did. 0 when it did; 1, with the first frame where it parted or how its end
// differs, when not; 2 when it is refused: damaged, or recorded by another version of the game,
// on other course and bus data, with another frame time (`frameDt`, when given) or physics step.
int RunReplay(const RunOptions& options, const std::optional<double>& frameDt);

// The replays a session on `data` writes into `folder` (--record, --replays; none for an empty
// folder), and the best runs it keeps beside `store` when that is a file (none for a null store or
// one in memory); a best run that cannot be written is progress the store reports as not kept. Null
// when neither is asked for, or with `problem` set ("cannot write replays into ...") when the
// folder cannot be used.
std::unique_ptr<replay::Recorder> StartRecording(engine::Engine& engine, const std::string& folder,
                                                 Store* store, std::uint64_t seed, double frameDt,
                                                 const DataPaths& data, std::string& problem);

// The recording keeps what a script does beside a player: its teleports and ad settings.
void RecordScenario(Scenario& scenario, replay::Recorder& recorder);

}  // namespace runner
