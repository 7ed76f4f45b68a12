/*
 * Opens, closes and confirms the exit page through key presses and button clicks, once in the menu
 * scene and once in the level scene. The fixture builds the real scenes on a store that counts its
 * writes and flushes, and each step ticks the engine so that the handler sees the input. The last
 * test follows the Yes button through to the activity, the engine's quit request and the store's
 * counters.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Activity.h"
#include "engine/Engine.h"
#include "engine/Ui.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/content/Scenes.h"
#include "game/menus/ExitPageHandler.h"

namespace {

using game::ExitPageHandler;

// Counts every write, so a test can tell that leaving stored nothing; flushes are counted too.
class CountingPrefs : public engine::MemoryPrefs {
public:
    int writes = 0;
    int flushes = 0;
    void SetInt(std::string_view key, int value) override {
        ++writes;
        MemoryPrefs::SetInt(key, value);
    }
    void SetFloat(std::string_view key, float value) override {
        ++writes;
        MemoryPrefs::SetFloat(key, value);
    }
    void SetString(std::string_view key, std::string_view value) override {
        ++writes;
        MemoryPrefs::SetString(key, value);
    }
    // Only counts: the base class's flush is not called.
    void Flush() override { ++flushes; }
};

// Hears the pause the activity's trip to the background causes.
struct PauseProbe : engine::Component {
    int pauses = 0;
    // A pause adds 1 and a resume adds 0, so only trips to the background are counted.
    void OnApplicationPause(bool paused) override { pauses += paused; }
};

// The menu scene and the level scene both carry the exit page.
struct ExitPageTest : ::testing::TestWithParam<const char*> {
    CountingPrefs prefs;
    // Declared after prefs because it is built on that store; members are destroyed in reverse, so
    // the store outlives the engine.
    engine::Engine engine{prefs};

    void SetUp() override {
        game::content::RegisterScenes(engine);
        engine.LoadScene(GetParam());
        engine.Tick(1.0f / 60);
    }
    ExitPageHandler& handler() { return *ExitPageHandler::Instance; }
    bool PageShown() { return engine.Find("ExitPage") != nullptr; }
    // The second tick lets the engine see the key released, so the next call counts as a new
    // press.
    void PressBack() {
        engine.input().SetKey(engine::kBackKey, true);
        engine.Tick(1.0f / 60);
        engine.input().SetKey(engine::kBackKey, false);
        engine.Tick(1.0f / 60);
    }
    bool Click(const char* name) {
        engine::Object* object = engine.Find(name);
        auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
        return button && button->Click();
    }
};

TEST_P(ExitPageTest, BackKeyOpensThenClosesThePage) {
    ASSERT_TRUE(ExitPageHandler::Instance);
    EXPECT_FALSE(PageShown());
    EXPECT_FALSE(handler().IsExitPageOpened);
    PressBack();
    EXPECT_TRUE(PageShown());
    EXPECT_TRUE(handler().IsExitPageOpened);
    engine.Tick(1.0f / 60);  // holding or releasing the key is no second press
    EXPECT_TRUE(PageShown());
    PressBack();
    EXPECT_FALSE(PageShown());
    EXPECT_FALSE(handler().IsExitPageOpened);
}

TEST_P(ExitPageTest, NoButtonClosesAndTheBackKeyOpensAgain) {
    PressBack();
    ASSERT_TRUE(Click("ExitNoBtn"));
    EXPECT_FALSE(PageShown());
    EXPECT_FALSE(handler().IsExitPageOpened);
    PressBack();
    EXPECT_TRUE(PageShown());
}

TEST_P(ExitPageTest, YesButtonSendsTheGameBackAndFinishesWithoutStoringAnything) {
    auto& probe = engine.CreateObject("Probe").AddComponent<PauseProbe>();
    PressBack();
    // Taken after the page is open, so writes made while the scene started up are not blamed on
    // the Yes button.
    const int writes = prefs.writes;
    const int flushes = prefs.flushes;
    ASSERT_TRUE(Click("ExitYesBtn"));
    engine::Activity& activity = engine::Activity::Current(engine);
    EXPECT_TRUE(activity.inBackground());
    EXPECT_TRUE(activity.isFinishing());
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(probe.pauses, 1);
    EXPECT_EQ(prefs.writes, writes);
    // Leaving adds no write but must still flush what earlier play has stored.
    EXPECT_GT(prefs.flushes, flushes);
}

// The parameter is the scene name to load, and it doubles as the test's name suffix.
INSTANTIATE_TEST_SUITE_P(Scenes, ExitPageTest, ::testing::Values("Menu", "InGame"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
