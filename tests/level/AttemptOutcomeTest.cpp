#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "game/level/PreLf.h"
#include "game/vehicle/AiCar.h"
#include "kit/VehicleSettings.h"

namespace {

using game::keys::TotalCoins;
using game::keys::UnlockLevels;

// Once an attempt has its outcome it keeps it: the clock stops, a failed attempt is never paid,
// a given-up second chance never comes back, and the pages that cover the level take its input.
struct AttemptOutcomeTest : leveltest::LevelFixture, ::testing::Test {
    game::PreLf& preLf() { return *Named("PreLfPage").GetComponent<game::PreLf>(); }
    bool Click(const std::string& button) {
        engine::Object* object = engine.Find(button);
        auto* b = object ? object->GetComponent<engine::Button>() : nullptr;
        return b && b->Click();
    }
    void Fall() {
        Place(InFallZone());
        ASSERT_TRUE(RunUntilShown("PreLfPage", 1.0));
    }
    void GiveUp() { ASSERT_TRUE(Click("PreLfGiveUpBtn")); }
    std::string Timer() { return gm().timer->text; }
};

TEST_F(AttemptOutcomeTest, TheHudsClockStopsOnceTheCompleteOrFailPageHasOpened) {
    for (const char* page : {"LevelCompletePage", "LevelFailPage"}) {
        SCOPED_TRACE(page);
        Open();
        RunFor(1.0);
        if (std::string(page) == "LevelCompletePage")
            gm().ShowLevelComplete();
        else
            gm().ShowLevelFail();
        Frames(1);
        const float left = gm().time;
        const std::string shown = Timer();
        RunFor(3.0);
        EXPECT_EQ(gm().time, left);
        EXPECT_EQ(Timer(), shown);
    }
}

TEST_F(AttemptOutcomeTest, TheFinishLineDoesNothingOnceTheFailPageHasOpened) {
    prefs.SetInt(UnlockLevels, 1);
    Open(1);
    Fall();
    GiveUp();
    ASSERT_TRUE(RunUntilShown("LevelFailPage", 1.0));
    PlaceOn("Finish", 2);
    RunFor(1.0);
    EXPECT_FALSE(Shown("LevelCompletePage"));
    EXPECT_FALSE(gm().levelCompleted());
    EXPECT_EQ(prefs.GetInt(TotalCoins), 0);
    EXPECT_EQ(prefs.GetInt(UnlockLevels), 1);
}

TEST_F(AttemptOutcomeTest, ReachingTheFinishWithTheSecondChanceOpenClosesItAndCompletes) {
    Open();
    Fall();
    PlaceOn("Finish", 2);
    ASSERT_TRUE(RunUntilShown("LevelCompletePage", 1.0));
    EXPECT_FALSE(Shown("PreLfPage"));
    RunFor(8.0);  // longer than the bar would have lasted
    EXPECT_FALSE(Shown("LevelFailPage"));
    EXPECT_EQ(prefs.GetInt(TotalCoins), 350);
}

TEST_F(AttemptOutcomeTest, AGivenUpSecondChanceNeverComesBackWithAWatchButton) {
    // No Thanks, then another fall before the fail page has opened.
    Open();
    Fall();
    GiveUp();
    gm().ShowPreLfAfterFall();  // the fall zone's route
    EXPECT_FALSE(Shown("PreLfWatchBtn"));
    EXPECT_TRUE(Shown("LevelFailPage"));

    // A time-out whose bar runs out: the page the time-out keeps asking for stays up with its
    // empty bar and no watch button for the fail page's 0.3 s, then the fail page replaces it.
    Open();
    gm().time = 0.9f;
    ASSERT_TRUE(RunUntilShown("PreLfPage", 0.1));
    Frames(1);
    ASSERT_TRUE(preLf().isShowing);
    while (preLf().isShowing) engine.Tick(kDt);
    const double gaveUpAt = engine.time().time;
    engine.Tick(kDt);  // the time-out's route shows the page ExitGame hid
    while (engine.time().time - gaveUpAt < game::PreLf::FailPageDelay - 1e-4) {
        SCOPED_TRACE(engine.time().time - gaveUpAt);
        EXPECT_TRUE(Shown("PreLfPage"));
        EXPECT_FALSE(Shown("PreLfWatchBtn"));
        EXPECT_FALSE(Shown("LevelFailPage"));
        EXPECT_LE(preLf().countTimer, 0);
        engine.Tick(kDt);
    }
    Frames(2);
    EXPECT_TRUE(Shown("LevelFailPage"));
    EXPECT_FALSE(Shown("PreLfPage"));
    EXPECT_EQ(prefs.GetInt(game::keys::PreLfOnce), 1);
}

TEST_F(AttemptOutcomeTest, ARewardThatArrivesDuringThePauseLeavesTheGamePaused) {
    Open();
    PlaceOn("SavePoint1");
    Frames(3);
    Fall();
    gm().ShowPausePage();
    preLf().TestContinueGame();
    EXPECT_EQ(engine.time().timeScale, 0);
    EXPECT_TRUE(Shown("PausePage"));
    EXPECT_FALSE(Shown("PreLfPage"));
    ASSERT_TRUE(Click("PauseResumeBtn"));
    EXPECT_EQ(engine.time().timeScale, 1);
}

TEST_F(AttemptOutcomeTest, APageOverTheLevelTakesThePedals) {
    Open();
    kit::VehicleSettings::Of(engine).controllerType = kit::ControllerType::Keyboard;
    auto& car = *bus().GetComponent<game::AiCar>();
    engine.input().SetKey(engine::KeyCode::W, true);
    Frames(5);
    ASSERT_GT(car.throttleInput, 0);
    for (const char* page : {"PreLfPage", "LevelFailPage", "LevelCompletePage"}) {
        SCOPED_TRACE(page);
        Named(page).SetActive(true);
        Frames(2);
        EXPECT_EQ(car.throttleInput, 0);
        Named(page).SetActive(false);
        Frames(5);
        EXPECT_GT(car.throttleInput, 0);
    }
}

}  // namespace
