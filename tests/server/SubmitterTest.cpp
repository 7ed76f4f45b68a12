// The game's submitter against a stand-in service: a run waits on disk until the service takes
// it, is tried again after a failure, and a run the service can never take is dropped; the token
// is kept for its owner only and a forgotten player is made anew.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "server/ServiceProcess.h"
#include "server/Submitter.h"

namespace {

// Answers POST /v1/players and POST /v1/runs with the statuses the test sets.
class StandIn {
public:
    // The handlers run on the server's own threads while the test thread reads the results, so
    // what they share goes through `mutex_` or an atomic.
    StandIn() {
        // Each call makes another player: the first gets the token "1.secret", the second
        // "2.secret", so a token seen later tells which registration it came from.
        http_.Post("/v1/players", [this](const httplib::Request&, httplib::Response& res) {
            ++players_;
            res.status = 201;
            res.set_content("{\"id\":" + std::to_string(players_) + ",\"token\":\"" +
                                std::to_string(players_) + ".secret\"}",
                            "application/json");
        });
        http_.Post("/v1/runs", [this](const httplib::Request& req, httplib::Response& res) {
            if (hang_) {
                std::unique_lock lock(mutex_);
                hanging_ = true;
                // The predicate guards against spurious wake-ups, and the 20 s limit ends the wait
                // even when no test calls Release.
                released_.wait_for(lock, std::chrono::seconds(20), [this] { return !hang_; });
                // True only when the wait ran out with the hold still on, that is, when an answer
                // went out that nobody had released.
                answeredWhileHeld_ = hang_;
            }
            // The lock taken while hanging ended with its block, so locking the same non-recursive
            // mutex again cannot deadlock.
            std::lock_guard lock(mutex_);
            tokens_.push_back(req.get_header_value("Authorization"));
            bodies_.push_back(req.body);
            res.status = runStatus_;
            res.set_content("{\"error\":\"because\"}", "application/json");
        });
        // The port is bound before the thread starts, so `port_` is final before anything can call
        // url(); the wait below keeps a test from sending before the server runs.
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~StandIn() {
        // A handler still held would keep the listening thread from ending, and the join would
        // wait with it, so the hold is lifted first.
        Release();
        http_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void Answer(int status) { runStatus_ = status; }
    // Returns a copy made under the lock, because a handler may append while the test looks at the
    // result.
    std::vector<std::string> bodies() {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    std::vector<std::string> tokens() {
        std::lock_guard lock(mutex_);
        return tokens_;
    }
    int players() const { return players_; }
    // Runs wait for an answer until Release.
    void Hang() { hang_ = true; }
    bool hanging() {
        std::lock_guard lock(mutex_);
        return hanging_;
    }
    void Release() {
        {
            // The flag changes under the mutex so that a handler between checking it and falling
            // asleep cannot miss the notification.
            std::lock_guard lock(mutex_);
            hang_ = false;
        }
        released_.notify_all();
    }
    bool answeredWhileHeld() {
        std::lock_guard lock(mutex_);
        return answeredWhileHeld_;
    }

private:
    httplib::Server http_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<int> runStatus_ = 202;
    std::atomic<int> players_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool hang_ = false, hanging_ = false, answeredWhileHeld_ = false;
    std::vector<std::string> bodies_, tokens_;
};

class SubmitterTest : public ::testing::Test {
protected:
    // The process id keeps test programs running side by side apart. The folder is cleared but not
    // created, so a submitter has to make it itself.
    void SetUp() override {
        const char* root = std::getenv("BUSGAME_TEST_TMP");
        folder_ = std::string(root ? root : "/tmp") + "/submitter-" + std::to_string(getpid());
        std::filesystem::remove_all(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Tests that need a second try within WaitFor's 10 s pass 0.05 for `retry`; the others keep
    // the long default, so that one request is all they expect.
    std::unique_ptr<server::Submitter> Make(const std::string& url, double retry = 60) {
        return std::make_unique<server::Submitter>(
            url, folder_,
            [this](const std::string& line) {
                // The line may come from another thread than the one calling LastSaid, so both
                // take the lock.
                std::lock_guard lock(mutex_);
                said_.push_back(line);
            },
            retry);
    }
    // Waits until `done` holds, at most 10 s.
    template <typename Done>
    bool WaitFor(Done done) {
        for (int i = 0; i < 1000 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Asked once more after the last sleep, so a condition that came true during it still
        // counts.
        return done();
    }
    std::string LastSaid() {
        std::lock_guard lock(mutex_);
        return said_.empty() ? "" : said_.back();
    }

    std::string folder_;
    std::mutex mutex_;
    std::vector<std::string> said_;
};

TEST_F(SubmitterTest, SendsEachRunOnceAsTheSamePlayer) {
    StandIn service;
    auto submitter = Make(service.url());
    submitter->Submit("first replay\n");
    submitter->Submit("second replay\n");
    ASSERT_TRUE(WaitFor([&] { return service.bodies().size() == 2; }));
    EXPECT_EQ(service.bodies(), (std::vector<std::string>{"first replay\n", "second replay\n"}));
    // Both runs carry the first player's token: the second did not register again.
    EXPECT_EQ(service.tokens(), (std::vector<std::string>(2, "Bearer 1.secret")));
    EXPECT_TRUE(WaitFor([&] { return submitter->Pending() == 0; }));
    EXPECT_EQ(LastSaid(), "leaderboard: run sent; it is ranked once the service has played it");
    // The token is kept for the next session, readable by its owner alone.
    struct stat st {};
    ASSERT_EQ(stat((folder_ + "/token").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds, leaving only the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    submitter = Make(service.url());
    submitter->Submit("third replay\n");
    ASSERT_TRUE(WaitFor([&] { return service.bodies().size() == 3; }));
    // Still one player after a new submitter has sent a run: the token came from the folder, not
    // from a new registration.
    EXPECT_EQ(service.players(), 1);
}

TEST_F(SubmitterTest, RunWaitsWhileTheServiceIsAwayAndGoesLater) {
    std::string url;
    {
        StandIn gone;  // a port nobody listens on once it is stopped
        url = gone.url();
    }
    auto submitter = Make(url, 0.05);
    submitter->Submit("kept replay\n");
    ASSERT_TRUE(
        WaitFor([&] { return LastSaid().find("trying again later") != std::string::npos; }));
    EXPECT_EQ(submitter->Pending(), 1);
    submitter.reset();  // the game closes; the run stays on disk

    // This server has a port of its own, so the waiting run must be bound to the folder and not to
    // the address it was first meant for.
    StandIn service;
    service.Answer(503);
    submitter = Make(service.url(), 0.05);
    // Two bodies from a single Submit prove a retry, since 503 leaves the run pending.
    ASSERT_TRUE(WaitFor([&] { return service.bodies().size() >= 2; })) << "no retry";
    EXPECT_EQ(submitter->Pending(), 1);
    service.Answer(202);
    ASSERT_TRUE(WaitFor([&] { return submitter->Pending() == 0; }));
    // Only the last body is compared, because the number of tries before the 202 depends on
    // timing.
    EXPECT_EQ(service.bodies().back(), "kept replay\n");
}

TEST_F(SubmitterTest, RunTheServiceCannotTakeIsDropped) {
    StandIn service;
    service.Answer(400);
    auto submitter = Make(service.url());
    submitter->Submit("damaged\n");
    ASSERT_TRUE(WaitFor([&] { return submitter->Pending() == 0; }));
    EXPECT_TRUE(WaitFor([&] {
        return LastSaid() == "leaderboard: the service refused the run: because";
    })) << LastSaid();
    // A 400 is final: the run was sent once and not again.
    EXPECT_EQ(service.bodies().size(), 1u);
}

TEST_F(SubmitterTest, ForgottenPlayerIsMadeAnew) {
    StandIn service;
    service.Answer(401);
    auto submitter = Make(service.url(), 0.05);
    submitter->Submit("replay\n");
    // A second player appears only after the first token was met with 401. The service keeps
    // refusing until then, so the run cannot go out under player 1.
    ASSERT_TRUE(WaitFor([&] { return service.players() >= 2; }));
    service.Answer(202);
    ASSERT_TRUE(WaitFor([&] { return submitter->Pending() == 0; }));
    EXPECT_NE(service.tokens().back(), "Bearer 1.secret");
}

TEST_F(SubmitterTest, ClosingTheGameBreaksOffARequestUnderWay) {
    StandIn service;
    service.Hang();
    auto submitter = Make(service.url());
    submitter->Submit("replay\n");
    ASSERT_TRUE(WaitFor([&] { return service.hanging(); }));
    submitter.reset();  // returns with the service still holding the answer back
    EXPECT_FALSE(service.answeredWhileHeld());
    EXPECT_TRUE(service.hanging());
    service.Release();
    // The run was not taken as sent: it waits for the next start.
    auto next = Make(service.url());
    // Nothing is submitted to `next`; it finds the run in the folder and, with the hold lifted,
    // gets a 202 for it.
    EXPECT_TRUE(WaitFor([&] { return next->Pending() == 0; }));
}

}  // namespace
