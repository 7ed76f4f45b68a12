#pragma once

#include <memory>
#include <string>

#include "game/leaderboard/LeaderboardLink.h"

namespace net {
class HttpClient;
}

namespace leaderboard {

// The desktop's link to the leaderboard service: requests sent by a thread of their own
// (net::HttpClient), answered on the game's thread at Poll. A new address in the settings
// starts a client for it; the old one's requests are broken off and never answered.
class HttpLink : public game::LeaderboardLink {
public:
    explicit HttpLink(double timeoutSeconds = 10);
    ~HttpLink() override;

    void Send(const std::string& service, Request request,
              std::function<void(const Answer&)> answered) override;
    void Poll() override;

private:
    double timeout_;
    std::unique_ptr<net::HttpClient> client_;
};

}  // namespace leaderboard
