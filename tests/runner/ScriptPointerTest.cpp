// A script's clicks and touches in a window or on a page go through the front-end's own pointer,
// as a player's would, and only to what a player could press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../engine/EngineFixture.h"
#include "engine/Ui.h"
#include "kit/InputSource.h"
#include "runner/ScriptPointer.h"

namespace {

// A front-end's pointer that notes each press and answers as it is told.
struct NotingWindow {
    std::vector<std::string> presses;
    std::string answer;
    std::string Tap(const engine::Object& object) {
        presses.push_back("tap " + object.name());
        return answer;
    }
    std::string Touch(const engine::Object& object, std::int64_t finger, bool down) {
        presses.push_back((down ? "down " : "up ") + object.name() + " " + std::to_string(finger));
        return answer;
    }
};

struct ScriptPointerTest : enginetest::EngineFixture, ::testing::Test {
    NotingWindow window;
    runner::ScriptPointer<NotingWindow> pointer{window};
    void SetUp() override {
        engine.RegisterScene("Level", [](engine::Engine& e) {
            e.CreateObject("PlayBtn").AddComponent<engine::Button>();
            e.CreateObject("LockedBtn").AddComponent<engine::Button>().interactable = false;
            e.CreateObject("Gas").AddComponent<kit::OnScreenControl>().control =
                kit::TouchControl::Gas;
        });
        engine.LoadScene(0);
        engine.Tick(1.0f / 60);
    }
    engine::Button& ButtonNamed(const char* name) {
        return *engine.Find(name)->GetComponent<engine::Button>();
    }
};

TEST_F(ScriptPointerTest, ClicksGoThroughTheWindowOnlyWhereAPlayerCouldPress) {
    EXPECT_EQ(pointer.Click(ButtonNamed("PlayBtn")), "");
    window.answer = "covered by the exit page";
    EXPECT_EQ(pointer.Click(ButtonNamed("PlayBtn")), "covered by the exit page");
    EXPECT_EQ(pointer.Click(ButtonNamed("LockedBtn")), "the button cannot be clicked now");
    EXPECT_EQ(window.presses, (std::vector<std::string>{"tap PlayBtn", "tap PlayBtn"}));
}

TEST_F(ScriptPointerTest, TouchesUseTheControlsOwnScriptFinger) {
    engine::Object& gas = *engine.Find("Gas");
    const std::string finger = std::to_string(runner::ScriptFinger(gas));
    EXPECT_EQ(pointer.Touch(gas, true), "");
    EXPECT_EQ(pointer.Touch(gas, false), "");
    EXPECT_EQ(window.presses, (std::vector<std::string>{"down Gas " + finger, "up Gas " + finger}));
}

}  // namespace
