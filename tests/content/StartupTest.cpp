/*
 * Runs the startup scene frame by frame and checks how it hands over to the menu. The fixture
 * registers three scenes and loads the first; the tests then tick the engine and read the effects
 * through the active scene, the log, the stored preferences and the AdManager instance. That
 * instance has to outlive the scene it was made in.
 */
#include <gtest/gtest.h>

#include "../engine/EngineFixture.h"
#include "game/ads/AdController.h"
#include "game/ads/AdManager.h"
#include "game/content/Scenes.h"
#include "game/flow/Keys.h"

namespace {

struct StartupTest : enginetest::EngineFixture, ::testing::Test {
    void SetUp() override {
        // Build indices follow the order of registration: Startup is 0, which LoadScene(0) opens,
        // and Menu is 1.
        engine.RegisterScene("Startup",
                             [](engine::Engine& e) { game::content::BuildStartupScene(e); });
        engine.RegisterScene("Menu", [](engine::Engine& e) { e.CreateObject("MainPage"); });
        engine.RegisterScene("InGame", [](engine::Engine& e) { e.CreateObject("Level"); });
        engine.LoadScene(0);
    }
    bool LoadingPageShown() { return engine.Find("LoadingPage") != nullptr; }
};

TEST_F(StartupTest, LoadingPageCoversTheScreenUntilTheMenuHasLoaded) {
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(LoadingPageShown());
    ASSERT_TRUE(game::AdManager::Instance);
    ASSERT_TRUE(game::AdController::Instance);
    EXPECT_EQ(game::AdManager::Instance->LoadingPage.get(),
              engine.FindIncludingInactive("LoadingPage"));

    // 3.0 s after the first frame the menu is requested; it replaces the scene one frame later.
    while (!logged.Contains("------- LoadFirst scene")) {
        EXPECT_TRUE(LoadingPageShown());
        EXPECT_EQ(engine.activeScene().name, "Startup");
        engine.Tick(1.0f / 60);
        // Ends the test if the message never comes; without it the loop would not stop.
        ASSERT_LT(engine.time().time, 3.1);
    }
    // The first frame ends at 0.0167 s, so the request is due at 3.0167 s, give or take one frame.
    EXPECT_NEAR(engine.time().time, 1.0 / 60 + 3.0, 1.0 / 60 + 1e-6);
    EXPECT_TRUE(logged.Contains(engine::LogLevel::Error, "------- LoadFirst scene"));
    EXPECT_TRUE(LoadingPageShown());
    engine.Tick(1.0f / 60);
    EXPECT_EQ(engine.activeScene().name, "Menu");
    EXPECT_EQ(engine.activeScene().buildIndex, 1);
    EXPECT_FALSE(LoadingPageShown());
}

TEST_F(StartupTest, LaunchIsCountedOnceAndTheManagerSurvivesLevelRoundTrips) {
    prefs.SetInt(game::keys::SessionCount, 4);
    engine.Tick(1.0f / 60);
    EXPECT_EQ(prefs.GetInt(game::keys::SessionCount), 5);
    // The manager keeps the count from before this launch was added, 4, while 5 is stored.
    EXPECT_EQ(game::AdManager::Instance->SessionCount, 4);
    RunFor(3.1);
    engine::Ref<game::AdManager> manager = game::AdManager::Instance;
    for (int i = 0; i < 3; ++i) {
        engine.LoadScene("InGame");
        engine.Tick(1.0f / 60);
        EXPECT_FALSE(LoadingPageShown());  // only the menu load hides it; nothing shows it again
        engine.LoadScene("Menu");
        engine.Tick(1.0f / 60);
    }
    EXPECT_TRUE(manager);
    EXPECT_EQ(game::AdManager::Instance.get(), manager.get());
    EXPECT_EQ(prefs.GetInt(game::keys::SessionCount), 5);
    EXPECT_EQ(logged.Count("------- LoadFirst scene"), 1);
}

}  // namespace
