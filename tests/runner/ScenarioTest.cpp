/*
 * Runs short scripts through the scenario executor on an engine that holds one small scene, with
 * the test playing the part of the run loop. Make parses the text and ties the script to the
 * fixture's engine and log. The test then hands RunDue the seconds played so far, and ticks the
 * engine itself where input has to arrive. RunDue answers false once the script has stopped, and
 * failure() then gives the reason.
 */
#include <gtest/gtest.h>

#include "../engine/EngineFixture.h"
#include "engine/Ui.h"
#include "runner/Scenario.h"
#include "runner/Script.h"

namespace {

// A scene with one button that counts its clicks and a label, for the executor alone.
struct ScenarioTest : enginetest::EngineFixture, ::testing::Test {
    int clicks = 0;
    void SetUp() override {
        engine.RegisterScene("Menu", [this](engine::Engine& e) {
            engine::Object& play = e.CreateObject("PlayBtn");
            play.AddComponent<engine::Button>().AddListener("count", [this] { ++clicks; });
            e.CreateObject("Label").AddComponent<engine::Text>().text = "Coins: 5";
            // Carries a button although it is inactive, so "click Hidden" fails because the button
            // is not shown and not because there is none.
            engine::Object& hidden = e.CreateObject("Hidden");
            hidden.SetActive(false);
            hidden.AddComponent<engine::Button>();
        });
        engine.LoadScene(0);
        engine.Tick(1.0f / 60);
    }
    runner::Scenario Make(const char* text) {
        auto parsed = runner::ParseScript(text, "t.script");
        // A text that does not parse makes std::get throw std::bad_variant_access, which ends the
        // test. No options are passed, so names are not checked here.
        return runner::Scenario(engine, logged, std::get<runner::Script>(std::move(parsed)));
    }
};

TEST_F(ScenarioTest, CommandsRunAtTheirOffsetsAndExpectationsAreCounted) {
    auto scenario = Make(
        "click PlayBtn\n"
        "pref set Total_Coins int 40\n"
        "wait 1\n"
        "click PlayBtn\n"
        "expect pref Total_Coins 40\n"
        "expect pref Total_Coins 30..50\n"
        "expect text Label \"Coins: 5\"\n"
        "expect shown PlayBtn\n"
        "expect hidden Hidden\n"
        "expect scene Menu\n");
    EXPECT_TRUE(scenario.RunDue(0));
    EXPECT_EQ(clicks, 1);
    // The "wait 1" puts the remaining commands at 1.0, so nothing is due at 0.5; having nothing to
    // do still counts as success.
    EXPECT_TRUE(scenario.RunDue(0.5));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(scenario.finished(0.5));
    EXPECT_TRUE(scenario.RunDue(1.0));
    EXPECT_EQ(clicks, 2);
    // The six expect lines at 1.0; clicks, waits and pref set do not count.
    EXPECT_EQ(scenario.expectationsPassed(), 6);
    EXPECT_TRUE(scenario.finished(1.0));
}

TEST_F(ScenarioTest, FailedExpectationNamesTheLineAndWhatWasFound) {
    const struct {
        const char* script;
        const char* failure;
    } cases[] = {
        {"expect pref Total_Coins 7", "t.script:1: expect pref Total_Coins 7: Total_Coins is 0"},
        {"expect text Label \"x\"",
         "t.script:1: expect text Label \"x\": the text is \"Coins: 5\""},
        {"expect scene InGame", "t.script:1: expect scene InGame: the scene is Menu"},
        {"expect shown Hidden", "t.script:1: expect shown Hidden: Hidden is not shown"},
        {"expect log \"hello\"", "t.script:1: expect log \"hello\": no such line has been logged"},
        {"click Hidden", "t.script:1: click Hidden: no shown button is named Hidden"},
        {"\nexpect pref Name \"Ann\"",
         "t.script:2: expect pref Name \"Ann\": no value is stored under Name"},
    };
    for (const auto& c : cases) {
        auto scenario = Make(c.script);
        EXPECT_FALSE(scenario.RunDue(0)) << c.script;
        EXPECT_EQ(scenario.failure(), c.failure);
    }
}

// A script parsed without the layers' name lists may carry a name no layer knows: the run stops
// there with the reason, rather than looking up nothing.
TEST_F(ScenarioTest, NamesNoLayerKnowsStopTheRunWithTheReason) {
    // The message shows the command in its canonical form, not as typed: "hold gas 1" comes back
    // as "hold gas 1.0".
    const struct {
        const char* script;
        const char* failure;
    } cases[] = {
        {"hold gas 1", "t.script:1: hold gas 1.0: no pedal is named gas"},
        {"touch down throttle",
         "t.script:1: touch down throttle: no on-screen control is named throttle"},
        {"expect ads yahoo shows 0",
         "t.script:1: expect ads yahoo shows 0: no ad network is named yahoo"},
    };
    for (const auto& c : cases) {
        auto scenario = Make(c.script);
        EXPECT_FALSE(scenario.RunDue(0)) << c.script;
        EXPECT_EQ(scenario.failure(), c.failure);
    }
}

TEST_F(ScenarioTest, KeysReachTheInputAtTheNextFrame) {
    auto scenario = Make("key down Escape\nwait 0.1\nkey up Escape\n");
    // RunDue has to come before Tick: the key only shows as pressed in the frame that starts after
    // the command ran.
    scenario.RunDue(0);
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(engine.input().GetKeyDown(engine::KeyCode::Escape));
    scenario.RunDue(0.1);
    engine.Tick(1.0f / 60);
    EXPECT_TRUE(engine.input().GetKeyUp(engine::KeyCode::Escape));
}

}  // namespace
