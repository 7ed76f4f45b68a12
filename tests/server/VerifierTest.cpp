// The verifier's child process: what it says becomes the run's verdict and reason; a child that
// crashes, hangs or outlives its claim costs the worker nothing but that run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "server/SampleReplay.h"
#include "server/ServiceProcess.h"
#include "server/Verifier.h"

namespace {

class VerifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("BUSGAME_TEST_TMP");
        dir_ = std::string(root ? root : "/tmp") + "/server-verifier-" + std::to_string(getpid());
        std::filesystem::create_directories(dir_);
        // Both limits lie far beyond what a fake script needs; a test that wants one to strike
        // lowers that one alone.
        settings_.leaseSeconds = 30;
        settings_.verifySeconds = 30;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // A verifier program that runs `body` as a shell script.
    void FakeVerifier(const std::string& body) {
        settings_.verifier = dir_ + "/verifier";
        // The temporary stream closes at the end of the statement, so the script is fully written
        // before it is made executable and run.
        std::ofstream(settings_.verifier) << "#!/bin/sh\n" << body << "\n";
        chmod(settings_.verifier.c_str(), 0755);
    }
    // `held` answers the question whether the worker still owns the run; false plays a claim that
    // was lost.
    server::Verdict Verify(bool held = true) {
        return server::Verify(text_, settings_, [held] { return held; });
    }

    std::string dir_;
    server::Settings settings_;
    const std::string text_ = replay::Format(sample_replay::Completed());
};

TEST_F(VerifierTest, PlaysTheReplayFileOnTheSettingsData) {
    settings_.coursesFolder = "/data/courses";
    settings_.busesFile = "/data/buses.json";
    // The script's third argument is the replay's path, after "run" and "--replay". It is copied
    // while the child runs, so the test does not depend on the file outliving the call.
    FakeVerifier("echo \"$@\" > " + dir_ + "/args; cp \"$3\" " + dir_ + "/played");
    // The script ends with cp's exit status 0, and that alone makes the run verified.
    const server::Verdict v = Verify();
    EXPECT_TRUE(v.verified) << v.reason;
    const std::string args = service_process::ReadFile(dir_ + "/args");
    EXPECT_TRUE(args.starts_with("run --replay ")) << args;
    EXPECT_NE(args.find(" --quiet --courses /data/courses --buses /data/buses.json"),
              std::string::npos)
        << args;
    EXPECT_EQ(service_process::ReadFile(dir_ + "/played"), text_);
}

TEST_F(VerifierTest, WhatTheChildSaysIsTheReason) {
    struct Case {
        std::string script, reason;
    };
    const Case cases[] = {
        {"echo 'replay: parted from the recording at frame 100: the bus is at (1, 2, 3)'; exit 1",
         "it did not play as recorded: parted from the recording at frame 100: the bus is at "
         "(1, 2, 3)"},
        {"echo \"busgame: replay $3 refused: it was recorded by version 0.9.0 of the game\" >&2; "
         "exit 2",
         "it was recorded by version 0.9.0 of the game"},
        {"kill -SEGV $$", "the replay stopped the game (signal 11)"},
        {"exit 2", "the verifier said nothing"},
    };
    for (const Case& c : cases) {
        FakeVerifier(c.script);
        const server::Verdict v = Verify();
        EXPECT_FALSE(v.verified) << c.script;
        EXPECT_EQ(v.reason, c.reason) << c.script;
    }
}

TEST_F(VerifierTest, HangingReplayIsStoppedAndRefused) {
    settings_.verifySeconds = 0.5;
    // exec puts sleep in the shell's place, so stopping the child stops the sleep too and leaves
    // no process behind.
    FakeVerifier("exec sleep 60");
    const server::Verdict v = Verify();
    EXPECT_FALSE(v.verified);
    EXPECT_EQ(v.reason, "the replay did not end within 0.5 s of playing");
}

TEST_F(VerifierTest, LostClaimStopsThePlaying) {
    // The short lease brings the question about the claim up early, while the 30 s allowed for
    // playing are still far off, so the reason can only be the claim.
    settings_.leaseSeconds = 0.3;
    FakeVerifier("exec sleep 60");
    const server::Verdict v = Verify(false);
    EXPECT_FALSE(v.verified);
    EXPECT_EQ(v.reason, "the claim was lost while it played");
}

// These throw instead of returning a verdict, so the run is not refused for something it did not
// cause. KILL, TERM and INT usually come from outside the program, unlike the segmentation fault
// above, which counts against the replay.
TEST_F(VerifierTest, MissingOrKilledVerifierIsTheWorkersFaultNotTheRuns) {
    settings_.verifier = dir_ + "/no-such-program";
    EXPECT_THROW(Verify(), std::runtime_error);
    for (const char* signal : {"KILL", "TERM", "INT"}) {
        FakeVerifier(std::string("kill -") + signal + " $$");
        EXPECT_THROW(Verify(), std::runtime_error) << signal;
    }
}

TEST_F(VerifierTest, RefusedBeforePlayingNeedsNoChild) {
    // This child would verify the run, so the refusal below shows that the replay was judged
    // before any child was started.
    FakeVerifier("exit 0");
    replay::Replay failed = sample_replay::Completed();
    failed.header.ending.outcome = "failed";
    const server::Verdict v =
        server::Verify(replay::Format(failed), settings_, [] { return true; });
    EXPECT_FALSE(v.verified);
    EXPECT_EQ(v.reason, "the attempt did not complete the level (it ended failed)");
}

}  // namespace
