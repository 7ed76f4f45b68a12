#pragma once

#include <string>

namespace engine {
class Engine;
}

// The page's leaderboards: requests over the browser's fetch, runs waiting to be sent beside the
// store (`storePath`; in memory when empty), each quiet line on the console's log.
void ConnectPageLeaderboards(engine::Engine& engine, const std::string& storePath);
