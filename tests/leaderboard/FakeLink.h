#pragma once

// A link to the leaderboard service that sends nothing: the test sees each request and answers
// it, and the answers reach the game at its next tick, as a front-end's would.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "game/leaderboard/LeaderboardLink.h"

namespace leaderboardtest {

class FakeLink : public game::LeaderboardLink {
public:
    struct Sent {
        std::string service;
        Request request;
        std::function<void(const Answer&)> answered;
    };

    void Send(const std::string& service, Request request,
              std::function<void(const Answer&)> answered) override {
        sent.push_back({service, std::move(request), std::move(answered)});
    }
    void Poll() override {
        auto due = std::move(ready_);
        ready_.clear();
        for (auto& call : due) call();
    }

    // Answers the oldest request not answered yet; false when there is none.
    bool Answer(int status, std::string body) {
        if (sent.empty()) return false;
        Sent s = std::move(sent.front());
        sent.pop_front();
        ready_.push_back([s = std::move(s), status, body = std::move(body)] {
            s.answered({status, body, status ? "" : "Connection"});
        });
        return true;
    }
    std::string Next() const {
        return sent.empty() ? "(none)"
                            : sent.front().request.method + " " + sent.front().request.path;
    }

    std::deque<Sent> sent;

private:
    std::vector<std::function<void()>> ready_;
};

}  // namespace leaderboardtest
