#include <gtest/gtest.h>

#include <optional>

#include "LevelFixture.h"
#include "game/level/LevelHud.h"
#include "game/level/Stars.h"

namespace {

using game::keys::BestTime;
using game::keys::ReadBestTime;

// The finish keeps the attempt's game time as the level's best time only when it beats the
// kept one; a failed attempt keeps nothing, and the other levels' times stay as they are.
struct BestTimeTest : leveltest::LevelFixture, ::testing::Test {
    void Finish() {
        PlaceOn("Finish");
        ASSERT_TRUE(RunUntilShown("LevelCompletePage", 1.0));
        Frames(1);
    }
};

TEST_F(BestTimeTest, TheFinishKeepsTheTimeOnlyWhenItBeatsTheKeptOne) {
    struct Case {
        const char* name;
        int level;
        std::optional<float> kept;
        bool beaten;
    };
    prefs.SetInt(game::keys::UnlockLevels, 9);
    prefs.SetFloat(BestTime(1), 42.0f);
    for (const Case& c :
         {Case{"none kept", 2, std::nullopt, true}, Case{"slower kept", 3, 500.0f, true},
          Case{"faster kept", 4, 1.0f, false}, Case{"damaged value kept", 5, -3.0f, true}}) {
        SCOPED_TRACE(c.name);
        if (c.kept) prefs.SetFloat(BestTime(c.level), *c.kept);
        Open(c.level);
        RunFor(2.0);
        Finish();
        const float took = gm().completedSeconds();
        EXPECT_GT(took, 2.0f);
        EXPECT_LT(took, 3.0f);
        EXPECT_EQ(gm().newBestTime(), c.beaten);
        EXPECT_FLOAT_EQ(ReadBestTime(prefs, c.level), c.beaten ? took : *c.kept);
        EXPECT_FLOAT_EQ(ReadBestTime(prefs, 1), 42.0f);
        // Crossing the finish again books nothing more.
        RunFor(1.0);
        gm().ShowLevelComplete();
        EXPECT_FLOAT_EQ(gm().completedSeconds(), took);
    }
}

// A finish is graded by the level's star times: here by its time limit's shares, as no course
// of the test gives its own; the stars kept are the most ever earned.
TEST_F(BestTimeTest, TheFinishEarnsStarsByTimeAndKeepsTheMostEarned) {
    struct Case {
        const char* name;
        float limitShare;  // of level 2's limit, when the bus crosses the finish
        int kept;          // before
        int earned, keptAfter;
    };
    prefs.SetInt(game::keys::UnlockLevels, 9);
    const float limit = game::GameManager::TimeLimits[2];
    for (const Case& c :
         {Case{"fast", 0.55f, 0, 3, 3}, Case{"steady", 0.7f, 0, 2, 2}, Case{"slow", 0.9f, 0, 1, 1},
          Case{"slower than kept", 0.9f, 2, 1, 2}, Case{"damaged value kept", 0.7f, 7, 2, 3}}) {
        SCOPED_TRACE(c.name);
        prefs.SetInt(game::keys::Stars(2), c.kept);
        Open(2);
        RunFor(limit * c.limitShare);
        Finish();
        EXPECT_EQ(gm().stars(), c.earned);
        EXPECT_EQ(game::keys::ReadStars(prefs, 2), c.keptAfter);
        // The page shows what was earned, with the time and the best time.
        const engine::Object* stars = engine.Find("Stars");
        ASSERT_NE(stars, nullptr);
        EXPECT_FLOAT_EQ(stars->GetComponent<engine::Image>()->fillAmount,
                        static_cast<float>(c.earned) / 3);
        const std::string time = engine.Find("LcTime")->GetComponent<engine::Text>()->text;
        EXPECT_EQ(time, "Time " + game::LevelResult::ClockText(gm().completedSeconds()));
        EXPECT_EQ(engine.Find("LcBest")->GetComponent<engine::Text>()->text,
                  gm().newBestTime()
                      ? "New best!"
                      : "Best " + game::LevelResult::ClockText(game::keys::ReadBestTime(prefs, 2)));
        EXPECT_EQ(game::keys::ReadStars(prefs, 1), 0) << "another level's stars";
    }
}

TEST(StarTimes, TimesGradeAFinishAndZeroesFollowTheLimit) {
    const game::StarTimes own{60, 90};
    const game::StarTimes byLimit = game::StarTimes{}.For(100);
    EXPECT_FLOAT_EQ(byLimit.three, 60);
    EXPECT_FLOAT_EQ(byLimit.two, 80);
    EXPECT_FLOAT_EQ(own.For(100).two, 90) << "a course's own time stays";
    const struct {
        float seconds;
        int stars;
    } cases[] = {{30, 3}, {60, 3}, {60.01f, 2}, {90, 2}, {90.5f, 1}, {1000, 1}, {0, 0}, {-5, 0}};
    for (const auto& c : cases) EXPECT_EQ(game::StarsFor(c.seconds, own), c.stars) << c.seconds;
}

TEST_F(BestTimeTest, AFailedAttemptKeepsNoTime) {
    Open(0);
    RunFor(1.0);
    gm().ShowLevelFail();
    gm().ShowLevelComplete();
    Frames(2);
    EXPECT_FALSE(prefs.HasKey(BestTime(0)));
    EXPECT_FALSE(prefs.HasKey(game::keys::Stars(0)));
    EXPECT_LT(ReadBestTime(prefs, 0), 0.0f);
}

}  // namespace
