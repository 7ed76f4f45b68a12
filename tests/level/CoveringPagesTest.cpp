/*
 * Checks that a page shown over the level keeps clicks from the buttons beneath it, and that those
 * buttons work again once it closes. Clicks go by object name, in the real level scene.
 */
#include <gtest/gtest.h>

#include "LevelFixture.h"

namespace {

// The pages that cover the level take its clicks: nothing under them reacts while they show.
struct CoveringPagesTest : leveltest::LevelFixture, ::testing::Test {
    // False stands for a refused click, but also for a name no shown object has or an object
    // without a Button.
    bool Click(const std::string& button) {
        engine::Object* object = engine.Find(button);
        auto* b = object ? object->GetComponent<engine::Button>() : nullptr;
        return b && b->Click();
    }
    void BackKey() {
        engine.input().SetKey(engine::KeyCode::Escape, true);
        Frames(1);
        engine.input().SetKey(engine::KeyCode::Escape, false);
        Frames(1);
    }
};

TEST_F(CoveringPagesTest, EveryCoveringPageKeepsTheHudsPauseButtonFromReacting) {
    for (const char* page : {"PreLfPage", "LevelCompletePage", "LevelFailPage"}) {
        SCOPED_TRACE(page);
        Open();
        Named(page).SetActive(true);
        EXPECT_FALSE(Click("PauseBtn"));
        EXPECT_FALSE(Shown("PausePage"));
        EXPECT_EQ(engine.time().timeScale, 1);
    }
}

TEST_F(CoveringPagesTest, TheExitPageCoversTheSecondChanceUntilItCloses) {
    Open();
    Named("PreLfPage").SetActive(true);
    BackKey();
    ASSERT_TRUE(Shown("ExitPage"));
    EXPECT_FALSE(Click("PreLfGiveUpBtn"));
    EXPECT_TRUE(Click("ExitNoBtn"));
    EXPECT_FALSE(Shown("ExitPage"));
    // The same button now takes the click, so the refusal above came from the exit page.
    EXPECT_TRUE(Click("PreLfGiveUpBtn"));
}

TEST_F(CoveringPagesTest, ThePausePageCoversTheHud) {
    Open();
    ASSERT_TRUE(Click("PauseBtn"));
    EXPECT_FALSE(Click("PauseBtn"));
    EXPECT_TRUE(Click("PauseResumeBtn"));
    EXPECT_TRUE(Click("PauseBtn"));
}

}  // namespace
