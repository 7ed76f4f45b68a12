#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelFixture.h"
#include "engine/physics/Collider.h"
#include "game/level/Ghost.h"
#include "kit/InputSource.h"
#include "kit/VehicleSettings.h"

namespace {

using game::Ghost;

// The ghost of a run drives by the attempt's game time, is drawn only, and against it the HUD
// shows the time gained or lost at each checkpoint.
struct GhostTest : leveltest::LevelFixture, ::testing::Test {
    void TestBody() override {}
    // A straight run along +z from the spawn point at 10 m/s, one position per frame.
    std::vector<engine::Vector3> StraightRun(engine::Vector3 from, int frames) {
        std::vector<engine::Vector3> path;
        for (int i = 0; i < frames; ++i)
            path.push_back(from + engine::Vector3{0, 0, 10.0f * static_cast<float>(i) * kDt});
        return path;
    }
    std::string Delta() { return Named("GhostDelta").GetComponent<engine::Text>()->text; }
    // The bus's position after each of `frames` frames on full throttle.
    std::vector<engine::Vector3> Drive(int frames) {
        kit::VehicleSettings::Of(engine).controllerType = kit::ControllerType::Scripted;
        kit::InputSource::Of(engine).SetScripted(kit::ScriptedAxis::Throttle, 1);
        std::vector<engine::Vector3> trace;
        for (int i = 0; i < frames; ++i) {
            engine.Tick(kDt);
            trace.push_back(bus().transform().position());
        }
        kit::InputSource::Of(engine).ReleaseScripted();
        return trace;
    }
};

TEST_F(GhostTest, ItFollowsTheRunByTheAttemptsTimeFacingWhereItGoes) {
    Open(0);
    const engine::Vector3 spawn = bus().transform().position();
    Ghost* ghost = game::AddGhost(engine, StraightRun(spawn, 600), kDt);
    ASSERT_NE(ghost, nullptr);
    RunFor(2.0);
    const engine::Vector3 at = ghost->transform().position();
    EXPECT_NEAR(at.z - spawn.z, 10.0f * gm().attemptSeconds(), 0.2f);
    const engine::Vector3 ahead = ghost->transform().rotation() * engine::Vector3{0, 0, 1};
    EXPECT_NEAR(ahead.z, 1.0f, 1e-3f);
    // Drawn only: nothing of it collides or triggers.
    EXPECT_TRUE(ghost->gameObject().GetComponentsInChildren<engine::Collider>(true).empty());
    // Past the run's end it stands at its last position.
    RunFor(10.0);
    EXPECT_NEAR(ghost->transform().position().z - spawn.z, 10.0f * 599 * kDt, 1e-3f);
}

TEST_F(GhostTest, TooShortARunOrNoLevelGivesNoGhost) {
    EXPECT_EQ(game::AddGhost(engine, {{0, 0, 0}, {0, 0, 1}}, kDt), nullptr);  // no level
    Open(0);
    EXPECT_EQ(game::AddGhost(engine, {{0, 0, 0}}, kDt), nullptr);
    EXPECT_EQ(game::AddGhost(engine, {{0, 0, 0}, {0, 0, 1}}, 0), nullptr);
}

// Each drive in an engine of its own, from the same start: the ghost's is the only difference.
struct Drive {
    std::vector<engine::Vector3> trace;
    std::vector<std::string> log;
};
Drive DriveFirstLevel(const std::vector<engine::Vector3>* ghostPath) {
    GhostTest f;
    f.Open(0);
    if (ghostPath) {
        EXPECT_NE(game::AddGhost(f.engine, *ghostPath, GhostTest::kDt), nullptr);
    }
    Drive drive{f.Drive(240), {}};
    for (const engine::LogLine& line : f.logged.lines()) drive.log.push_back(line.text);
    return drive;
}

TEST(GhostBesideTheBus, TheSameDriveWithAndWithoutAGhostPlaysAlike) {
    const Drive alone = DriveFirstLevel(nullptr);
    const Drive beside = DriveFirstLevel(&alone.trace);
    ASSERT_EQ(alone.trace.size(), beside.trace.size());
    for (std::size_t i = 0; i < alone.trace.size(); ++i)
        ASSERT_EQ(alone.trace[i], beside.trace[i]) << i;
    EXPECT_GT((alone.trace.back() - alone.trace.front()).magnitude(), 5.0f);
    EXPECT_EQ(beside.log, alone.log);
}

TEST_F(GhostTest, DeltaTextSaysAheadOrBehindToTheHundredth) {
    struct Case {
        float seconds;
        const char* text;
    };
    for (const Case& c : {Case{-1.254f, "-1.25 s"}, Case{0.4f, "+0.40 s"}, Case{0.0f, "-0.00 s"},
                          Case{-0.004f, "-0.00 s"}, Case{62.5f, "+62.50 s"}}) {
        EXPECT_EQ(Ghost::DeltaText(c.seconds), c.text) << c.seconds;
    }
}

TEST_F(GhostTest, EnteringACheckpointShowsTheTimeAgainstTheRunForAFewSeconds) {
    Open(0);
    engine::Object& checkpoint = Named("SavePoint1");
    const engine::Vector3 mark = checkpoint.transform().position();
    // The run passed the checkpoint 1.5 s in; the bus reaches it after about 2 s: behind.
    std::vector<engine::Vector3> path(300, mark + engine::Vector3{0, 0, 500});
    path[90] = mark;
    Ghost* ghost = game::AddGhost(engine, path, kDt);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(Delta(), "");
    RunFor(2.0);
    const float enteredAbout = gm().attemptSeconds();
    PlaceOn("SavePoint1");
    Frames(3);
    const std::string shown = Delta();
    ASSERT_EQ(shown.substr(0, 1), "+");
    ASSERT_EQ(shown.substr(shown.size() - 2), " s");
    EXPECT_NEAR(std::stof(shown.substr(1)), enteredAbout - 1.5f, 0.06f);
    const engine::Color red = Named("GhostDelta").GetComponent<engine::Text>()->color;
    EXPECT_GT(red.r, red.g);
    RunFor(ghost->deltaSeconds + 0.5);
    EXPECT_EQ(Delta(), "");
}

}  // namespace
