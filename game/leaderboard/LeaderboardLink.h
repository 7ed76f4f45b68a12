#pragma once

#include <functional>
#include <string>

namespace game {

// What a front-end does for the leaderboards: sends HTTP requests to the service and hands the
// answers back on the game's thread, from Poll, never while Send runs. The desktop sends from a
// thread of its own, the page with the browser's fetch: the game never waits on the network.
class LeaderboardLink {
public:
    struct Request {
        std::string method = "GET";  // "GET" or "POST"
        std::string path;            // "/v1/players", with its query
        std::string token;           // for "Authorization: Bearer"; empty for none
        std::string body;            // a replay file for POST /v1/runs
    };
    struct Answer {
        int status = 0;     // 0: no answer came
        std::string body;   // JSON, or a replay file
        std::string error;  // why no answer came
    };

    virtual ~LeaderboardLink() = default;
    // `service`: the address the settings hold, checked by ServiceAddressProblem.
    virtual void Send(const std::string& service, Request request,
                      std::function<void(const Answer&)> answered) = 0;
    // Runs the callbacks of the answers that came since the last call.
    virtual void Poll() = 0;
};

}  // namespace game
