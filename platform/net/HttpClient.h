#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace net {

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string path;            // with its query, "/v1/things?limit=3"
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string contentType = "application/octet-stream";
};

struct HttpAnswer {
    int status = 0;     // 0: no answer came (the server away, a timeout, broken off)
    std::string body;   // the answer's body
    std::string error;  // why no answer came
};

// Requests to one server (`http://HOST:PORT` or `https://...`), sent in turn by a thread of the
// client's own, so the caller never waits on the network. Answers wait until the caller takes
// them with DeliverAnswers, on its own thread. Destroying the client waits for nothing either:
// the request under way is broken off, those not sent are dropped, and no callback runs again.
class HttpClient {
public:
    explicit HttpClient(std::string serverUrl, double timeoutSeconds = 10);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const std::string& serverUrl() const { return url_; }
    void Send(HttpRequest request, std::function<void(const HttpAnswer&)> answered);
    // Runs the callbacks of the requests answered since the last call; the number run.
    int DeliverAnswers();
    // Requests sent or waiting whose callbacks have not run.
    int Outstanding() const;

private:
    struct Shared;  // between the caller and the sending thread, which may outlive the client

    std::string url_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace net
