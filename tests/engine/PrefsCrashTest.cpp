// A writer killed at random moments, again and again, on one store file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "PrefsTestSupport.h"
#include "engine/Log.h"
#include "engine/prefs/SqlitePrefs.h"

namespace engine {
namespace {

constexpr int kRounds = 50;
constexpr int kKeysPerFlush = 20;

std::string Key(int i) {
    return "key" + std::to_string(i);
}

// Every flush gives all keys the next value; after each flush that returned, the value goes
// down the pipe. Exits (rather than being killed) when the store reports any problem.
[[noreturn]] void WriteUntilKilled(const std::string& path, int reportFd) {
    Log log;
    const CaptureSink& capture = log.AddSink<CaptureSink>();
    SqlitePrefs prefs(path, log);
    for (int value = prefs.GetInt("counter") + 1;; ++value) {
        for (int i = 0; i < kKeysPerFlush; ++i) prefs.SetInt(Key(i), value);
        prefs.SetFloat("half", static_cast<float>(value) / 2.0f);
        prefs.SetString("text", std::string(static_cast<std::size_t>(value % 300), 't'));
        prefs.SetInt("counter", value);
        prefs.Flush();
        if (!prefs.persistent() || !capture.lines().empty()) _exit(2);
        if (write(reportFd, &value, sizeof value) != sizeof value) _exit(3);
    }
}

// The writer's next report, or previous when the pipe closes first.
int NextReport(int readFd, int previous) {
    int value = 0;
    return read(readFd, &value, sizeof value) == sizeof value ? value : previous;
}

// The writer's last report once the pipe is closed, or previous when none came.
int LastReport(int readFd, int previous) {
    int value = 0;
    while (read(readFd, &value, sizeof value) == sizeof value) previous = value;
    return previous;
}

TEST(PrefsCrashTest, KilledWriterKeepsEveryFlushedValueAndAReadableFile) {
    TempFolder folder;
    const std::string path = folder.File("prefs.db");
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> killAfterMicroseconds(0, 15000);
    std::bernoulli_distribution waitForAFlush(0.5);
    int durable = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(fds[0]);
            WriteUntilKilled(path, fds[1]);
        }
        close(fds[1]);
        // Half the rounds may kill the writer while it opens the store; the others let it flush
        // at least once first, so the loop always gets somewhere whatever the machine's load.
        int reported = waitForAFlush(random) ? NextReport(fds[0], durable) : durable;
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicroseconds(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer status " << status;
        reported = LastReport(fds[0], reported);
        close(fds[0]);

        Log log;
        const CaptureSink& capture = log.AddSink<CaptureSink>();
        SqlitePrefs prefs(path, log);
        ASSERT_TRUE(capture.lines().empty()) << capture.lines().front().text;
        ASSERT_TRUE(prefs.persistent());
        // The flush running at the kill may have committed before its report went out.
        const int value = prefs.GetInt("counter");
        ASSERT_TRUE(value == reported || value == reported + 1)
            << "stored " << value << ", reported " << reported;
        // One transaction: the keys of a flush are all there or all absent.
        for (int i = 0; i < kKeysPerFlush; ++i) ASSERT_EQ(prefs.GetInt(Key(i)), value) << Key(i);
        ASSERT_EQ(prefs.GetFloat("half"), static_cast<float>(value) / 2.0f);
        ASSERT_EQ(prefs.GetString("text"), std::string(static_cast<std::size_t>(value % 300), 't'));
        durable = value;
    }
}

}  // namespace
}  // namespace engine
