#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace web {

struct FetchAnswer {
    int status = 0;     // 0: no answer came
    std::string body;   // the answer's body (its text)
    std::string error;  // why no answer came
};

// HTTP requests through the browser's fetch (page/fetch.js), so the game never waits on the
// network. The answers wait until the game takes them with DeliverAnswers, between its frames.
// Answers to a fetcher that is gone are dropped.
class Fetcher {
public:
    Fetcher() = default;
    ~Fetcher();
    Fetcher(const Fetcher&) = delete;
    Fetcher& operator=(const Fetcher&) = delete;

    // `authorization`: the Authorization header's value, empty for none; a POST's body goes as
    // "application/octet-stream".
    void Send(const std::string& method, const std::string& url, const std::string& authorization,
              const std::string& body, std::function<void(const FetchAnswer&)> answered);
    int DeliverAnswers();
};

}  // namespace web
