#pragma once

#include <memory>

#include "server/RateLimit.h"
#include "server/Settings.h"
#include "server/Store.h"

namespace httplib {
class Server;
}

// The HTTP interface under /v1: players, runs, leaderboards, ghosts' replays and health, with
// JSON bodies and `{"error": ...}` for every failure.
namespace server {

class Api {
public:
    Api(Store& store, const Settings& settings, std::string dataHash);
    // Adds the routes, limits and headers to `http`.
    void Mount(httplib::Server& http);

private:
    Store& store_;
    const Settings& settings_;
    std::string dataHash_;
    RateLimit perAddress_;
    RateLimit perPlayer_;
    RateLimit newPlayers_;
};

}  // namespace server
