/*
 * Runs HTTP requests one at a time on a background thread and passes the answers to callbacks on
 * whichever thread calls DeliverAnswers. A Job goes from waiting through the worker to answered.
 * The mutex guards both queues, underWay, stop and active, but is released during the network
 * exchange.
 */
#include "net/HttpClient.h"

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace net {

namespace {

struct Job {
    HttpRequest request;
    std::function<void(const HttpAnswer&)> answered;
    HttpAnswer answer;
};

}  // namespace

struct HttpClient::Shared {
    std::string url;
    double timeout = 10;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> waiting;
    std::deque<Job> answered;
    int underWay = 0;
    bool stop = false;
    httplib::Client* active = nullptr;  // the request under way

    void Loop();
    HttpAnswer Exchange(const HttpRequest& request);
};

HttpClient::HttpClient(std::string serverUrl, double timeoutSeconds)
    : url_(std::move(serverUrl)), shared_(std::make_shared<Shared>()) {
    // Set before the thread starts and not changed later, so the worker reads url and timeout
    // without the lock.
    shared_->url = url_;
    shared_->timeout = timeoutSeconds;
    // The thread holds its own reference to Shared and not to the client, so it can finish after
    // the client is destroyed.
    std::thread([shared = shared_] { shared->Loop(); }).detach();
}

HttpClient::~HttpClient() {
    // Does not wait for the worker. Queued requests and undelivered answers are dropped without
    // calling their callbacks, and a running exchange is told to stop.
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
    shared_->waiting.clear();
    shared_->answered.clear();
    if (shared_->active) shared_->active->stop();
    shared_->wake.notify_all();
}

void HttpClient::Send(HttpRequest request, std::function<void(const HttpAnswer&)> answered) {
    std::lock_guard lock(shared_->mutex);
    shared_->waiting.push_back({std::move(request), std::move(answered), {}});
    shared_->wake.notify_all();
}

int HttpClient::DeliverAnswers() {
    std::deque<Job> done;
    {
        std::lock_guard lock(shared_->mutex);
        // Taken out under the lock but called without it, so a callback may call Send, which locks
        // the same mutex. Answers that arrive meanwhile wait for the next call.
        done.swap(shared_->answered);
    }
    for (Job& job : done)
        if (job.answered) job.answered(job.answer);
    return static_cast<int>(done.size());
}

int HttpClient::Outstanding() const {
    std::lock_guard lock(shared_->mutex);
    return static_cast<int>(shared_->waiting.size() + shared_->answered.size()) + shared_->underWay;
}

void HttpClient::Shared::Loop() {
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return stop || !waiting.empty(); });
        if (stop) return;
        Job job = std::move(waiting.front());
        waiting.pop_front();
        // Counted under the same lock as the pop, so Outstanding never misses a job between the
        // queues.
        ++underWay;
        lock.unlock();
        job.answer = Exchange(job.request);
        lock.lock();
        --underWay;
        // An answer that comes in after the destructor ran is thrown away.
        if (!stop) answered.push_back(std::move(job));
    }
}

HttpAnswer HttpClient::Shared::Exchange(const HttpRequest& request) {
    httplib::Client client(url);
    const auto seconds = static_cast<time_t>(timeout);
    // A timeout of 2.5 s becomes 2 s and 500000 microseconds. It applies to connecting, reading
    // and writing separately, so a whole exchange can take longer.
    const auto micros = static_cast<time_t>((timeout - static_cast<double>(seconds)) * 1e6);
    client.set_connection_timeout(seconds, micros);
    client.set_read_timeout(seconds, micros);
    client.set_write_timeout(seconds, micros);
    httplib::Headers headers(request.headers.begin(), request.headers.end());
    {
        std::lock_guard lock(mutex);
        // Testing stop and publishing active under one lock leaves no gap: either the destructor
        // finds the client and stops it, or this sees stop and sends nothing.
        if (stop) return {0, {}, "broken off"};
        active = &client;
    }
    httplib::Result res = request.method == "POST" ? client.Post(request.path, headers,
                                                                 request.body, request.contentType)
                                                   : client.Get(request.path, headers);
    {
        std::lock_guard lock(mutex);
        // The client is local to this call, so the pointer must be cleared before it goes out of
        // scope.
        active = nullptr;
    }
    // Status 0 marks a request that got no response. An HTTP error such as 404 is returned below
    // with its status and body and no error text.
    if (!res) return {0, {}, httplib::to_string(res.error())};
    return {res->status, res->body, {}};
}

}  // namespace net
