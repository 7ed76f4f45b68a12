#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace replay {
class Recorder;
}

// The page's leaderboards: requests over the browser's fetch, every attempt the recorder (when
// there is one) ends complete sent, runs waiting to be sent beside the store (`storePath`; in
// memory when empty), each quiet line on the console's log.
void ConnectPageLeaderboards(engine::Engine& engine, replay::Recorder* recorder,
                             const std::string& storePath);
