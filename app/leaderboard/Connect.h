#pragma once

#include <functional>
#include <string>

namespace engine {
class Engine;
class Prefs;
}  // namespace engine

namespace replay {
class Recorder;
}

namespace leaderboard {

// `--leaderboard URL` and the settings are one: the address given is stored as the settings'
// server and the leaderboards switched on, as if the player had chosen them. Returns why the
// address cannot be used ("it must start with http:// or https://"), or empty once stored.
std::string UseService(engine::Prefs& prefs, const std::string& address);

// Connects the engine's leaderboards to the service over HTTP: every attempt the recorder ends
// complete is handed to them, and runs wait to be sent in a "leaderboard" folder beside the store
// at `storePath`. `said` gets each quiet line. Without a recorder or a store on disk, runs are
// not kept, but boards and ghosts are still fetched.
void ConnectLeaderboards(engine::Engine& engine, replay::Recorder* recorder,
                         const std::string& storePath,
                         std::function<void(const std::string&)> said);

}  // namespace leaderboard
