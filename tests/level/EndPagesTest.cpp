/*
 * Covers what the end and pause pages do to stored progress, game time and the active scene. Tests
 * put coins and unlocks into the preferences before opening a level, then bring a page up through
 * the finish line, the manager, a button or by activating it. The results are read back from the
 * preferences, the time scale and the texts on the page.
 */
#include <gtest/gtest.h>

#include <limits>

#include "LevelFixture.h"
#include "game/level/LevelEndPages.h"

namespace {

using game::keys::TotalCoins;
using game::keys::UnlockLevels;

struct EndPagesTest : leveltest::LevelFixture, ::testing::Test {
    // ASSERT_TRUE returns from this helper only, so after a failed click the calling test still
    // goes on.
    void Click(const std::string& button) {
        ASSERT_TRUE(Named(button).GetComponent<engine::Button>()->Click()) << button;
    }
    // If the page already shows, the wait ends without a tick, and only the last frame runs.
    void Finish() {
        PlaceOn("Finish");
        ASSERT_TRUE(RunUntilShown("LevelCompletePage", 1.0));
        Frames(1);
    }
    std::string ScoreText() { return Named("MyLevelScore").GetComponent<engine::Text>()->text; }
};

TEST(LevelCompleteScore, FirstLevelPaysThreeHundredFiftyEveryOtherSevenHundredTwenty) {
    EXPECT_EQ(game::LevelComplete::ScoreFor(0), 350);
    for (int level = 1; level < 10; ++level) EXPECT_EQ(game::LevelComplete::ScoreFor(level), 720);
}

// The reward is added to the stored balance and the sum stops at the largest int: 100 + 720 gives
// 820, while max - 100 + 720 gives max. A stored unlock of zero or more goes up by one when the
// level played is not below it: level 4 on 4 gives 5, level 2 on 6 leaves 6.
TEST(LevelCompleteBooking, RewardAndUnlockByLevelAndProgress) {
    const struct {
        int level, unlockedBefore, coinsBefore;
        int coinsAfter, unlockedAfter;
        const char* shown;
    } cases[] = {
        {0, 0, 0, 350, 1, "350"},    // fresh install
        {0, 1, 350, 700, 1, "350"},  // replaying a passed level unlocks nothing
        {4, 4, 100, 820, 5, "720"},  // the highest open level
        {2, 6, 0, 720, 6, "720"},    // a lower level pays but unlocks nothing
        {9, 9, 0, 720, 10, "720"},   // the last level
        {3, 2, 0, 720, 3, "720"},    // above the stored value still adds only one
        {1, 1, std::numeric_limits<int>::max() - 100, std::numeric_limits<int>::max(), 2, "720"},
        // From an edited or older store: a negative balance counts as none, an unlock past the
        // last level is left alone, and a negative one opens the first.
        {0, 0, -500, 350, 1, "350"},
        {3, 3, std::numeric_limits<int>::min(), 720, 4, "720"},
        {9, std::numeric_limits<int>::max(), 0, 720, std::numeric_limits<int>::max(), "720"},
        {0, -1, 0, 350, 1, "350"},
    };
    for (const auto& c : cases) {
        leveltest::LevelFixture f;
        f.prefs.SetInt(UnlockLevels, c.unlockedBefore);
        f.prefs.SetInt(TotalCoins, c.coinsBefore);
        f.Open(c.level);
        f.gm().ShowLevelComplete();
        f.Frames(1);
        SCOPED_TRACE(c.level);
        EXPECT_EQ(f.prefs.GetInt(TotalCoins), c.coinsAfter);
        EXPECT_EQ(f.prefs.GetInt(UnlockLevels), c.unlockedAfter);
        EXPECT_EQ(f.Named("MyLevelScore").GetComponent<engine::Text>()->text, c.shown);
    }
}

TEST_F(EndPagesTest, FinishLineBooksOnceHoweverOftenTheBusCrossesIt) {
    prefs.SetInt(UnlockLevels, 4);
    Open(4);
    Finish();
    EXPECT_EQ(prefs.GetInt(TotalCoins), 720);
    EXPECT_EQ(prefs.GetInt(UnlockLevels), 5);
    PlaceOn("Finish", 40);
    Frames(5);
    Finish();
    gm().LevelCompletePage->SetActive(false);
    gm().ShowLevelComplete();
    Frames(3);
    // A second booking would show in the coins, as 1440. The unlock would stay 5 even then,
    // because level 4 is by now below it.
    EXPECT_EQ(prefs.GetInt(TotalCoins), 720);
    EXPECT_EQ(prefs.GetInt(UnlockLevels), 5);
    EXPECT_EQ(ScoreText(), "720");
}

TEST_F(EndPagesTest, NextAndRetryLeaveForTheLevelSelectionHomeForTheMainPage) {
    const struct {
        const char* page;
        const char* button;
        int lc;
    } cases[] = {{"LevelCompletePage", "LcNextBtn", 1}, {"LevelCompletePage", "LcHomeBtn", 0},
                 {"LevelFailPage", "LfRetryBtn", 1},    {"LevelFailPage", "LfHomeBtn", 0},
                 {"PausePage", "PauseRetryBtn", 1},     {"PausePage", "PauseHomeBtn", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The store outlives each pass of the loop, so a 1 left by the case before could otherwise
        // still be there when a Home button is expected to give 0.
        prefs.SetInt(game::keys::Lc, 0);
        Open();
        if (std::string(c.page) == "PausePage") {
            // Pausing sets the time scale to 0 by itself; the other pages get it by hand below, so
            // each case starts frozen.
            Click("PauseBtn");
        } else {
            Named(c.page).SetActive(true);
            Frames(1);
            engine.time().timeScale = 0;  // frozen, as a full-screen ad or a pause can leave it
        }
        Click(c.button);
        EXPECT_EQ(prefs.GetInt(game::keys::Lc), c.lc);
        EXPECT_EQ(engine.time().timeScale, 1);
        Frames(1);
        EXPECT_EQ(engine.activeScene().name, "Menu");
    }
}

TEST_F(EndPagesTest, PauseStopsGameTimeAndResumeRestartsIt) {
    Open();
    const engine::Vector3 start = bus().transform().position();
    Click("PauseBtn");
    EXPECT_TRUE(Shown("PausePage"));
    EXPECT_EQ(engine.time().timeScale, 0);
    const float left = gm().time;
    const std::string shown = gm().timer->text;
    const double gameTime = engine.time().time;
    // The values are compared exactly afterwards, so a single step slipping through in these
    // frames fails the test.
    Frames(120);
    EXPECT_EQ(gm().time, left);
    EXPECT_EQ(gm().timer->text, shown);
    EXPECT_EQ(engine.time().time, gameTime);
    EXPECT_EQ(bus().transform().position(), start);

    Click("PauseResumeBtn");
    EXPECT_FALSE(Shown("PausePage"));
    EXPECT_EQ(engine.time().timeScale, 1);
    Frames(60);
    EXPECT_NEAR(gm().time, left - 1.0f, 1e-3);  // sixty float steps
}

TEST_F(EndPagesTest, PagesWithoutAnAdManagerStillWork) {
    Open(1);
    Named("LevelFailPage").SetActive(true);
    Frames(1);
    Open(1);
    gm().ShowLevelComplete();
    Frames(1);
    EXPECT_EQ(prefs.GetInt(TotalCoins), 720);
    EXPECT_FALSE(logged.Contains("------- Wait for addelay or Ads Not Activated"));
}

}  // namespace
