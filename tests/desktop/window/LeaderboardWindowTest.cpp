// The window's leaderboards against the real service: `busgame server` and a worker on a SQLite
// file of this test's own, and `busgame play` on a virtual display driving the first level with
// `--leaderboard`. The completed run is sent in the background and ranked once verified; with the
// service unreachable the same drive plays to the same end and the run waits to be sent later.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "VirtualDisplay.h"
#include "server/ServiceProcess.h"

namespace {

namespace sp = service_process;

struct Outcome {
    int exitCode = -1;
    std::string output;
};

Outcome Shell(const std::string& command) {
    Outcome outcome;
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return outcome;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) outcome.output += buffer;
    const int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

struct LeaderboardWindowTest : ::testing::Test {
    std::string dir;
    windowtest::VirtualDisplay display;

    void SetUp() override {
        if (Shell("command -v Xvfb").exitCode != 0) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(display.Start()) << "Xvfb did not start";
        const char* tmp = std::getenv("BUSGAME_TEST_TMP");
        dir = std::string(tmp ? tmp : "/tmp") + "/leaderboard-window-" + std::to_string(getpid());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "/store");
        // The first level driven to its finish, then a few seconds on the complete page for the
        // run to be sent and verified.
        const std::string drive =
            sp::ReadFile(std::string(BUSGAME_SOURCE_DIR) + "/tests/scenarios/drive_level0.script");
        std::FILE* f = std::fopen((dir + "/drive.script").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs((drive + "\nwait 10\n").c_str(), f);
        std::fclose(f);
    }
    void TearDown() override {
        if (worker_) sp::Stop(worker_, SIGTERM);
        if (server_) sp::Stop(server_, SIGTERM);
    }
    int StartService() {
        const std::string database = dir + "/leaderboard.db";
        server_ = sp::Spawn({BUSGAME_EXE, "server", "--database", database, "--port", "0"},
                            dir + "/server.log");
        worker_ =
            sp::Spawn({BUSGAME_EXE, "server", "--worker", "--database", database, "--poll", "0.05"},
                      dir + "/worker.log");
        return sp::WaitForPort(server_, dir + "/server.log", 20);
    }
    Outcome Play(const std::string& service) {
        return Shell("DISPLAY=" + display.Name() +
                     " ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " BUSGAME_EXE
                     " play --quiet --prefs " +
                     dir + "/store/prefs.db --script " + dir + "/drive.script --leaderboard " +
                     service);
    }

    pid_t server_ = 0, worker_ = 0;
};

TEST_F(LeaderboardWindowTest, ALevelCompletedInTheWindowIsRankedOnceVerified) {
    const int port = StartService();
    ASSERT_NE(port, 0) << sp::ReadFile(dir + "/server.log");
    const Outcome run = Play("http://127.0.0.1:" + std::to_string(port));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("leaderboard: run sent; it is ranked once the service has played it"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("leaderboard: level 1 run verified: rank #1"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("token"), std::string::npos) << "the token is never said";
    const Outcome board =
        Shell("curl -s http://127.0.0.1:" + std::to_string(port) + "/v1/levels/1/leaderboard");
    EXPECT_NE(board.output.find("\"rank\":1"), std::string::npos) << board.output;
}

TEST_F(LeaderboardWindowTest, WithTheServiceUnreachableTheDrivePlaysAsBefore) {
    const Outcome run = Play("http://127.0.0.1:1");  // nothing listens there
    ASSERT_EQ(run.exitCode, 0) << "every expectation of the drive held: " << run.output;
    EXPECT_NE(run.output.find("leaderboard: cannot reach the service"), std::string::npos)
        << run.output;
    int waiting = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir + "/store/leaderboard"))
        waiting += entry.path().extension() == ".replay";
    EXPECT_EQ(waiting, 1) << "the run waits beside the store to be sent later";
}

TEST_F(LeaderboardWindowTest, AnAddressThatIsNoServiceIsRefusedBeforePlaying) {
    const Outcome run = Play("file:///etc/passwd");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("busgame: --leaderboard file:///etc/passwd: it must start with "
                              "http:// or https://"),
              std::string::npos)
        << run.output;
}

}  // namespace
