#include "net/HttpClient.h"

#include <httplib.h>

namespace net {

HttpClient::HttpClient(std::string serverUrl, double timeoutSeconds)
    : url_(std::move(serverUrl)), timeout_(timeoutSeconds) {
    thread_ = std::thread([this] { Loop(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        if (active_) active_->stop();
    }
    wake_.notify_all();
    thread_.join();
}

void HttpClient::Send(HttpRequest request, std::function<void(const HttpAnswer&)> answered) {
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back({std::move(request), std::move(answered), {}});
    }
    wake_.notify_all();
}

int HttpClient::DeliverAnswers() {
    std::deque<Job> done;
    {
        std::lock_guard lock(mutex_);
        done.swap(answered_);
    }
    for (Job& job : done)
        if (job.answered) job.answered(job.answer);
    return static_cast<int>(done.size());
}

int HttpClient::Outstanding() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(waiting_.size() + answered_.size()) + underWay_;
}

void HttpClient::Loop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
        if (stop_) return;
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        ++underWay_;
        lock.unlock();
        job.answer = Exchange(job.request);
        lock.lock();
        --underWay_;
        answered_.push_back(std::move(job));
    }
}

HttpAnswer HttpClient::Exchange(const HttpRequest& request) {
    httplib::Client client(url_);
    const auto seconds = static_cast<time_t>(timeout_);
    const auto micros = static_cast<time_t>((timeout_ - static_cast<double>(seconds)) * 1e6);
    client.set_connection_timeout(seconds, micros);
    client.set_read_timeout(seconds, micros);
    client.set_write_timeout(seconds, micros);
    httplib::Headers headers(request.headers.begin(), request.headers.end());
    {
        std::lock_guard lock(mutex_);
        if (stop_) return {0, {}, "broken off"};
        active_ = &client;
    }
    httplib::Result res = request.method == "POST" ? client.Post(request.path, headers,
                                                                 request.body, request.contentType)
                                                   : client.Get(request.path, headers);
    {
        std::lock_guard lock(mutex_);
        active_ = nullptr;
    }
    if (!res) return {0, {}, httplib::to_string(res.error())};
    return {res->status, res->body, {}};
}

}  // namespace net
