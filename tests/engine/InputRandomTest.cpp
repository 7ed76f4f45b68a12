/*
 * Tests three engine parts that need no scene: Input, Random and Log. Input collects changes as
 * they are set and turns them into edges at BeginFrame, so the tests call it before they read an
 * edge. Random is compared draw by draw between generators, which therefore have to make the same
 * calls in the same order. Log passes each line to its sinks, one in memory and one on disk.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

using engine::KeyCode;

TEST(Input, EdgesLastOneFrameAndSurviveAPressBetweenFrames) {
    engine::Input input;
    input.SetKey(KeyCode::Space, true);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input.GetKey(KeyCode::Space));

    input.SetKey(KeyCode::Space, false);
    input.SetKey(KeyCode::Escape, true);
    input.SetKey(KeyCode::Escape, false);  // tapped between two frames
    // Escape is up before and after the tap, so comparing held states from frame to frame would
    // miss it; both edges are still reported.
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(input.GetKey(KeyCode::Escape));
}

TEST(Input, NamedButtonsAxesAndKeyNames) {
    engine::Input input;
    // Names that were never set read as released and as 0.
    EXPECT_FALSE(input.GetButton("Fire1"));
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    input.SetButton("Fire1", true);
    input.SetAxis("Vertical", -0.5f);
    input.BeginFrame();
    EXPECT_TRUE(input.GetButtonDown("Fire1"));
    EXPECT_EQ(input.GetAxis("Vertical"), -0.5f);
    EXPECT_EQ(engine::KeyFromName("Escape"), KeyCode::Escape);
    EXPECT_EQ(engine::KeyFromName("UpArrow"), KeyCode::UpArrow);
    // Key names are matched by case, and an unknown one gives None.
    EXPECT_EQ(engine::KeyFromName("escape"), KeyCode::None);
    EXPECT_EQ(engine::KeyName(KeyCode::Alpha7), "Alpha7");
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    engine::Random a(42), b(42), c(43);
    bool differs = false;
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int x = a.Range(0, 5);
        EXPECT_EQ(x, b.Range(0, 5));
        differs |= x != c.Range(0, 5);
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 5);
        seen.insert(x);
        const float f = a.Range(-1.0f, 1.0f);
        // The result is dropped, but the draw keeps b in step with a; without it the next integers
        // would no longer match.
        b.Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(seen.size(), 5u);  // every value of the exclusive range comes up
    // An empty or reversed range gives its first argument: Range(3, 1) is 3.
    EXPECT_EQ(a.Range(3, 3), 3);
    EXPECT_EQ(a.Range(3, 1), 3);
}

// A generator set to another's state goes on with the very numbers that one draws next.
TEST(Random, ARestoredStateGoesOnWhereItWas) {
    engine::Random a(7);
    for (int i = 0; i < 100; ++i) a.value();
    // Seeded differently, so the matching numbers below can only come from the copied state.
    engine::Random b(99);
    b.SetState(a.state());
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    EXPECT_EQ(a.state(), b.state());
}

TEST(Log, CaptureAndFileSinksSeeEveryLine) {
    engine::Log log;
    auto& capture = log.AddSink<engine::CaptureSink>();
    const std::string path = ::testing::TempDir() + "/log-test.txt";
    // Removes what an earlier run left, so the first line read below is from this one.
    std::remove(path.c_str());
    log.AddSink<engine::FileSink>(path);
    log.Error("------- LoadFirst scene");
    log.Info("Health =======0");
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "------- LoadFirst scene"));
    EXPECT_FALSE(capture.Contains(engine::LogLevel::Info, "------- LoadFirst scene"));
    EXPECT_EQ(capture.Count("Health =======0"), 1);
    // Opened while the log still exists, so the sink has to get its lines to the file without
    // waiting for its destruction.
    std::FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buffer[128] = {};
    ASSERT_NE(std::fgets(buffer, sizeof buffer, f), nullptr);
    std::fclose(f);
    EXPECT_STREQ(buffer, "[error] ------- LoadFirst scene\n");
}

}  // namespace
