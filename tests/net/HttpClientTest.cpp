// Requests from a thread of the client's own: answers reach the caller only when it takes them,
// in the order sent; a server away is an answer with no status and the reason; and a client
// destroyed while a request hangs neither waits for it nor calls back.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "net/HttpClient.h"

namespace {

using namespace std::chrono_literals;

// Echoes GET /echo?text=..., takes POST /body, and holds GET /hang until released.
class Server {
public:
    // Handlers are set and the port is bound before the thread starts, so url() already holds the
    // real port when the constructor returns.
    Server() {
        http_.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("text") + "|" + req.get_header_value("X-Tag"),
                            "text/plain");
        });
        http_.Post("/body", [](const httplib::Request& req, httplib::Response& res) {
            res.status = 202;
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        http_.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            hanging_ = true;
            // Waiting gives up the mutex, so hanging() and Release() can take it meanwhile. The 20
            // s limit keeps a test that fails to release from blocking for good.
            released_.wait_for(lock, 20s, [this] { return released; });
            res.set_content("late", "text/plain");
        });
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        while (!http_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~Server() {
        // Must come first: a handler still held in /hang would keep the server thread from ending,
        // and the join would wait for it.
        Release();
        http_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    bool hanging() {
        std::lock_guard lock(mutex_);
        return hanging_;
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released = true;
        released_.notify_all();
    }
    // The condition the held handler waits on. Since it stays set, a request that arrives after
    // Release is let go at once.
    bool released = false;

private:
    httplib::Server http_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool hanging_ = false;
};

// Takes answers until `count` callbacks have run, for at most ten seconds.
void Await(net::HttpClient& client, int count, int& seen) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    // On a timeout this simply returns, so the caller has to check seen itself.
    while (seen < count && std::chrono::steady_clock::now() < end) {
        // The callbacks run inside this call, on the test's own thread, which is why seen can be a
        // plain int.
        client.DeliverAnswers();
        std::this_thread::sleep_for(2ms);
    }
}

TEST(HttpClientTest, AnswersComeInOrderOnlyWhenTaken) {
    Server server;
    net::HttpClient client(server.url());
    std::vector<std::string> bodies;
    int seen = 0;
    for (const char* text : {"one", "two", "three"})
        client.Send({"GET", std::string("/echo?text=") + text, {{"X-Tag", "t"}}, "", ""},
                    [&](const net::HttpAnswer& a) {
                        EXPECT_EQ(a.status, 200);
                        bodies.push_back(a.body);
                        ++seen;
                    });
    client.Send({"POST", "/body", {}, "replay text", "application/octet-stream"},
                [&](const net::HttpAnswer& a) {
                    EXPECT_EQ(a.status, 202);
                    bodies.push_back(a.body);
                    ++seen;
                });
    // Gives the server time to answer, so that a count of 0 means answers are held back and not
    // merely late.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(seen, 0) << "no callback runs before the caller takes the answers";
    // Requests count as outstanding until their answers are taken, even if the server has long
    // replied.
    EXPECT_EQ(client.Outstanding(), 4);
    Await(client, 4, seen);
    // The echo joins the text and the X-Tag header, so "one|t" shows that both the query and the
    // header arrived.
    EXPECT_EQ(bodies, (std::vector<std::string>{"one|t", "two|t", "three|t",
                                                "application/octet-stream|replay text"}));
    EXPECT_EQ(client.Outstanding(), 0);
}

TEST(HttpClientTest, AServerAwayAnswersWithNoStatusAndWhy) {
    net::HttpClient client("http://127.0.0.1:1", 2);
    // Starts at -1 so that the 0 checked below can only come from the delivered answer.
    net::HttpAnswer answer{-1, "", ""};
    int seen = 0;
    client.Send({"GET", "/v1/health", {}, "", ""}, [&](const net::HttpAnswer& a) {
        answer = a;
        ++seen;
    });
    Await(client, 1, seen);
    ASSERT_EQ(seen, 1);
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.error, "Connection");
}

TEST(HttpClientTest, DestroyedWhileARequestHangsItWaitsForNothingAndNeverCallsBack) {
    Server server;
    // Declared outside the block so that it outlives the client, and atomic because a stray
    // callback could come from another thread.
    std::atomic<int> called = 0;
    {
        net::HttpClient client(server.url());
        client.Send({"GET", "/hang", {}, "", ""}, [&](const net::HttpAnswer&) { ++called; });
        // Queued behind the hanging request, to show that a request still waiting its turn is
        // dropped without a callback too.
        client.Send({"GET", "/echo?text=x", {}, "", ""}, [&](const net::HttpAnswer&) { ++called; });
        // Waits until the server is inside the handler; otherwise the client might be destroyed
        // before its request was even sent.
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!server.hanging() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(server.hanging());
    }
    EXPECT_FALSE(server.released) << "the client was gone before the server let go";
    server.Release();
    // Leaves time for the late answer to arrive and wrongly call back before the count is read.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(called, 0);
}

}  // namespace
