/*
 * Plays through the second chance that follows a fall or a time-out: the page with its draining
 * bar, the return to a checkpoint, the replay without one and the fail page. The helpers put the
 * bus into a checkpoint or the fall zone and run frames until the page appears. From there the
 * tests let the bar run out, give up, or call TestContinueGame directly in place of a watched
 * video. The outcome is spread over the save point handler, the stored keys, the game manager's
 * clock and the bus's body, so the tests look at all of these.
 */
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "game/level/PreLf.h"
#include "game/level/SavePoints.h"

namespace {

using game::PreLf;
using game::SavePointHandler;

struct SecondChanceTest : leveltest::LevelFixture, ::testing::Test {
    // Named also finds hidden objects, so the page can be read before it opens and after it
    // closes.
    PreLf& page() { return *Named("PreLfPage").GetComponent<PreLf>(); }
    float fill() { return Named("FillBar").GetComponent<engine::Image>()->fillAmount; }
    // Null until a checkpoint has been entered in this run of the level.
    engine::Object* checkpoint() { return SavePointHandler::_instance->mg_CurrentSavepoint.get(); }
    // Drives into the course's checkpoint `number`.
    void EnterCheckpoint(int number) {
        PlaceOn("SavePoint" + std::to_string(number));
        // A few frames let the physics step notice the bus in the trigger.
        Frames(3);
    }
    void Fall() {
        Place(InFallZone());
        // A failed assertion here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(RunUntilShown("PreLfPage", 1.0));
    }
    // Runs frames while the object is shown; returns the game time it took.
    double RunWhileShown(const std::string& name, double limit) {
        // Both the result and the limit are in game time, so timeScale must not be 0, or the loop
        // would never end.
        const double start = engine.time().time;
        while (Shown(name) && engine.time().time - start < limit) engine.Tick(kDt);
        return engine.time().time - start;
    }
};

TEST_F(SecondChanceTest, FallDrainsAFullBarInAboutSixPointSevenSecondsThenTheFailPageFollows) {
    Open();
    Fall();
    EXPECT_TRUE(page().isShowing);
    EXPECT_NEAR(page().countTimer, 1 - 0.15 * kDt, 1e-6);  // a full bar, one frame drained
    RunFor(1.0);
    // One second plus the opening frame at 0.15 a second leaves about 0.8475.
    EXPECT_NEAR(fill(), 1 - 0.15 * (1 + kDt), 1e-4);

    const double shown = 1.0 + RunWhileShown("PreLfPage", 10);
    EXPECT_NEAR(shown, 1 / 0.15, 2 * kDt);
    EXPECT_FALSE(page().isShowing);
    EXPECT_FALSE(Shown("LevelFailPage"));
    // The key is still 0 in the gap between the two pages and becomes 1 by the time the fail page
    // is shown.
    EXPECT_EQ(prefs.GetInt(game::keys::PreLfOnce), 0);

    const double start = engine.time().time;
    ASSERT_TRUE(RunUntilShown("LevelFailPage", 1.0));
    EXPECT_NEAR(engine.time().time - start, 0.3, kDt + 1e-6);
    EXPECT_EQ(prefs.GetInt(game::keys::PreLfOnce), 1);
    EXPECT_FALSE(Shown("PreLfPage"));
}

TEST_F(SecondChanceTest, ContinueAtACheckpointPutsTheBusThereFrozenForExactlyOneSecond) {
    Open();
    EnterCheckpoint(1);
    EXPECT_TRUE(logged.Contains("---- SavePoint Setting"));
    ASSERT_EQ(checkpoint(), &Named("SavePoint1"));
    gm().time = 80;
    Fall();
    RunFor(2.0);
    // A value other than 0, so that the reset by continuing can be seen.
    prefs.SetInt(game::keys::Health, 2);
    engine.time().timeScale = 0;  // as a full-screen video leaves it
    // Read after the two seconds of falling, because the clock may have moved on from 80.
    const float left = gm().time;

    page().TestContinueGame();
    EXPECT_EQ(engine.time().timeScale, 1);
    EXPECT_FALSE(Shown("PreLfPage"));
    EXPECT_EQ(prefs.GetInt(game::keys::Health), 0);
    EXPECT_EQ(prefs.GetInt(game::keys::PreLfOnce), 1);
    EXPECT_FLOAT_EQ(gm().time, left);  // well above a time-out: nothing granted
    const engine::Vector3 spot = Named("SavePoint1").transform().position();
    EXPECT_EQ(bus().transform().position(), spot);
    // A kinematic body ignores gravity, which holds the bus on the spot until the second is over.
    EXPECT_TRUE(body().isKinematic);

    // Fifty-nine frames stay just under a second and the sixtieth completes it. The wait runs in
    // game time, so it depends on timeScale being back at 1.
    Frames(59);
    EXPECT_TRUE(body().isKinematic);
    EXPECT_EQ(bus().transform().position(), spot);
    Frames(1);
    EXPECT_FALSE(body().isKinematic);
    RunFor(3.0);  // released at rest, it settles on its wheels instead of falling on
    EXPECT_NEAR(bus().transform().position().y, spot.y, 0.4);
    EXPECT_NEAR(bus().transform().position().z, spot.z, 0.2);
    EXPECT_FALSE(Shown("PreLfPage"));
}

TEST_F(SecondChanceTest, ContinueBeforeAnyCheckpointReplaysTheSameLevelAndBus) {
    Open(3, 5);
    Fall();
    engine.time().timeScale = 0;
    page().TestContinueGame();
    // Without a checkpoint, continuing reloads the scene, and this frame brings up the new one.
    Frames(1);
    EXPECT_EQ(engine.activeScene().name, "InGame");
    EXPECT_EQ(engine.time().timeScale, 1);
    EXPECT_TRUE(Shown("Level4"));
    EXPECT_TRUE(Shown("Bus6"));
    // The clock starts again at level 4's full 170 s, less the one frame run.
    EXPECT_NEAR(gm().time, 170 - kDt, 1e-4);
    EXPECT_FALSE(Shown("PreLfPage"));
    EXPECT_EQ(prefs.GetInt(game::keys::PreLfOnce), 0);
    EXPECT_FALSE(SavePointHandler::_instance->mg_CurrentSavepoint);
    // The line is logged once at each start of the level, so two mean a real reload.
    EXPECT_EQ(logged.Count("Health =======0"), 2);
}

TEST_F(SecondChanceTest, TimeOutWithPointEightLeftIsGrantedFiftySeconds) {
    Open();
    EnterCheckpoint(2);
    // The frame below takes off kDt, leaving exactly 0.8, which already counts as a time-out.
    gm().time = 0.8f + kDt;
    Frames(1);
    ASSERT_TRUE(Shown("PreLfPage"));
    EXPECT_NEAR(gm().time, 0.8f, 1e-5);
    page().TestContinueGame();
    EXPECT_EQ(gm().time, 50);
    Frames(1);
    // After one frame 49.98 s are left; the display cuts the fraction off and does not round up to
    // 50.
    EXPECT_EQ(gm().timer->text, "00:49");
    RunFor(2.0);
    EXPECT_FALSE(Shown("PreLfPage"));
    // The granted time lifts the clock out of the time-out, so it is not reported again.
    EXPECT_EQ(logged.Count("COMING HERE Time"), 1);
}

TEST_F(SecondChanceTest, SecondFallReopensTheBarAtTheFillItHad) {
    Open();
    EnterCheckpoint(1);
    Fall();
    RunFor(2.0);
    const float kept = page().countTimer;
    page().TestContinueGame();
    // Longer than the one-second freeze, so the bus is free before it falls again.
    RunFor(1.5);
    Fall();
    EXPECT_NEAR(page().countTimer, kept - 0.15f * kDt, 1e-4);
    // About 0.70 was left at the first fall; a refilled bar would be close to 1.
    EXPECT_LT(page().countTimer, 0.71f);
}

TEST_F(SecondChanceTest, TheCheckpointEnteredLastIsWhereTheBusGoesBack) {
    Open();
    EnterCheckpoint(1);
    EnterCheckpoint(2);
    EXPECT_EQ(checkpoint(), &Named("SavePoint2"));
    EnterCheckpoint(1);
    EXPECT_EQ(checkpoint(), &Named("SavePoint1"));
    // Going back to a checkpoint already visited is recorded as a new entry, hence three lines.
    EXPECT_EQ(logged.Count("---- SavePoint Setting"), 3);
    Fall();
    page().TestContinueGame();
    EXPECT_EQ(bus().transform().position(), Named("SavePoint1").transform().position());
}

TEST_F(SecondChanceTest, GivingUpOpensTheFailPageAndALateRewardChangesNothing) {
    Open();
    EnterCheckpoint(1);
    Fall();
    Named("PreLfGiveUpBtn").GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(Shown("PreLfPage"));
    // Taken before the late call, so the bus must be exactly where it was, in mid-fall.
    const engine::Vector3 falling = bus().transform().position();
    page().TestContinueGame();
    EXPECT_TRUE(logged.Contains("---- Continue too late: the second chance was given up"));
    EXPECT_NE(bus().transform().position(), Named("SavePoint1").transform().position());
    EXPECT_EQ(bus().transform().position(), falling);
    EXPECT_FALSE(body().isKinematic);
    // The late call must not cancel the fail page, which still comes after its usual 0.3 s.
    ASSERT_TRUE(RunUntilShown("LevelFailPage", 0.3 + 2 * kDt));
    EXPECT_EQ(prefs.GetInt(game::keys::PreLfOnce), 1);
}

TEST_F(SecondChanceTest, WatchButtonWithoutAnAdManagerLeavesThePageCounting) {
    Open();
    Fall();
    const float before = page().countTimer;
    Named("PreLfWatchBtn").GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(logged.Contains("---- MenuWatchVideo Click"));
    Frames(6);
    EXPECT_TRUE(Shown("PreLfPage"));
    // Six frames drain 0.015, so the click neither stopped the bar nor refilled it.
    EXPECT_NEAR(page().countTimer, before - 0.15f * 6 * kDt, 1e-5);
}

TEST_F(SecondChanceTest, CompletedLevelNeverGetsTheFailPageFromARunOutBar) {
    Open();
    Fall();
    gm().ShowLevelComplete();
    // Longer than the 6.67 s of a full bar plus the 0.3 s before a fail page, so one would have
    // appeared by now.
    RunFor(7.5);
    EXPECT_FALSE(Shown("PreLfPage"));
    EXPECT_FALSE(Shown("LevelFailPage"));
    EXPECT_TRUE(Shown("LevelCompletePage"));
}

}  // namespace
