#pragma once

namespace game {
class Leaderboards;
}

namespace replay {

class Recorder;

// Every attempt `recorder` ends complete goes to `boards` to be sent to the service, after
// whatever the recorder already did with it.
void SendCompletedAttempts(Recorder& recorder, game::Leaderboards& boards);

}  // namespace replay
