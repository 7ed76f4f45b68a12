#pragma once

#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace replay {
class Recorder;
}

namespace leaderboard {

// Connects the engine's leaderboards to the service over HTTP: every attempt the recorder ends
// complete is handed to them, and runs wait to be sent in a "leaderboard" folder beside the store
// at `storePath` (in memory without a store on disk). `said` gets each quiet line. Without a
// recorder no run is sent, but boards and ghosts are still fetched.
void ConnectLeaderboards(engine::Engine& engine, replay::Recorder* recorder,
                         const std::string& storePath,
                         std::function<void(const std::string&)> said);

}  // namespace leaderboard
