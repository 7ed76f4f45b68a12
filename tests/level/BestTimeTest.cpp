#include <gtest/gtest.h>

#include <optional>

#include "LevelFixture.h"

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

TEST_F(BestTimeTest, AFailedAttemptKeepsNoTime) {
    Open(0);
    RunFor(1.0);
    gm().ShowLevelFail();
    gm().ShowLevelComplete();
    Frames(2);
    EXPECT_FALSE(prefs.HasKey(BestTime(0)));
    EXPECT_LT(ReadBestTime(prefs, 0), 0.0f);
}

}  // namespace
