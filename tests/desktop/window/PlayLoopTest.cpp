// The window's frame loop on a virtual display of its own: game time keeps to the clock however
// slow the drawing, a stall is not made up beyond a quarter second, and without real time every
// draw plays exactly one frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "VirtualDisplay.h"
#include "desktop/Play.h"
#include "engine/Engine.h"
#include "engine/prefs/MemoryPrefs.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrameDt = 1.0f / 60;

struct PlayLoopTest : ::testing::Test {
    windowtest::VirtualDisplay display;
    engine::MemoryPrefs prefs;
    engine::Engine engine{prefs};
    desktop::PlayOptions options;
    std::vector<int> framesPerDraw{0};  // the frames played before each draw

    void SetUp() override {
        if (!display.Start()) GTEST_SKIP() << "no Xvfb to open a virtual display";
        setenv("DISPLAY", display.Name().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine.RegisterScene("Empty", [](engine::Engine& e) { e.CreateObject("thing"); });
        engine.LoadScene(0);
        options.width = 320;
        options.height = 180;
        options.frameDt = kFrameDt;
        options.afterFrame = [this](double) {
            ++framesPerDraw.back();
            return true;
        };
    }

    // Plays until `seconds` of game time; returns the wall time it took.
    double PlayFor(double seconds) {
        options.seconds = seconds;
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(desktop::Play(engine, options), desktop::kPlayed);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    int mostFramesInOneDraw() const {
        return *std::max_element(framesPerDraw.begin(), framesPerDraw.end());
    }
};

// A draw taking 50 ms, three frames' time: were one frame played per draw, 2 s of game would
// take 6 s.
TEST_F(PlayLoopTest, GameTimeKeepsToTheClockWhenEveryDrawIsSlow) {
    options.afterDraw = [this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        framesPerDraw.push_back(0);
    };
    const double wall = PlayFor(2.0);
    EXPECT_NEAR(engine.time().time, 2.0, 0.05);
    EXPECT_GT(wall, 1.8);
    EXPECT_LT(wall, 3.0) << "game time fell behind the clock";
    EXPECT_GE(mostFramesInOneDraw(), 2);
    EXPECT_LT(framesPerDraw.size(), 70u);  // 120 frames over about 40 draws
}

// A window held still for 1.5 s (dragged, say) plays at most a quarter second after it, rather
// than racing to catch up.
TEST_F(PlayLoopTest, AStallIsNotMadeUpBeyondAQuarterSecond) {
    options.afterDraw = [this] {
        if (framesPerDraw.size() == 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        framesPerDraw.push_back(0);
    };
    const double wall = PlayFor(1.0);
    EXPECT_GT(wall, 1.0 + 1.5 - 0.25 - 0.05);
    EXPECT_LE(mostFramesInOneDraw(), 15);  // 0.25 s of 1/60 s frames
    EXPECT_GE(mostFramesInOneDraw(), 14);
}

// Screenshots and tests play one frame per draw, as fast as they draw, whatever the clock.
TEST_F(PlayLoopTest, WithoutRealTimeEveryDrawPlaysOneFrame) {
    options.realTime = false;
    options.afterDraw = [this] { framesPerDraw.push_back(0); };
    PlayFor(0.5);
    EXPECT_EQ(mostFramesInOneDraw(), 1);
    EXPECT_EQ(framesPerDraw.size(), 31u);  // a count per draw, and the empty one after the last
}

}  // namespace
