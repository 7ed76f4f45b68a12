#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Client;
}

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
// them with DeliverAnswers, on its own thread. Destroying the client breaks off the request under
// way and drops those not sent: their callbacks never run.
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
    struct Job {
        HttpRequest request;
        std::function<void(const HttpAnswer&)> answered;
        HttpAnswer answer;
    };
    void Loop();
    HttpAnswer Exchange(const HttpRequest& request);

    std::string url_;
    double timeout_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> waiting_;
    std::deque<Job> answered_;
    int underWay_ = 0;
    bool stop_ = false;
    httplib::Client* active_ = nullptr;
    std::thread thread_;
};

}  // namespace net
