// The window's frame loop on a virtual display of its own: game time keeps to the clock however
// slow the drawing, a stall is not made up beyond a quarter second, and without real time every
// draw plays exactly one frame; a window out of focus or a gamepad unplugged pauses the game,
// and F11 takes the window full screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <SDL.h>

#include "VirtualDisplay.h"
#include "adnet/Networks.h"
#include "desktop/Play.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Ui.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/content/Scenes.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrameDt = 1.0f / 60;

struct PlayLoopTest : ::testing::Test {
    windowtest::VirtualDisplay display;
    engine::MemoryPrefs prefs;
    engine::Engine engine{prefs};
    desktop::PlayOptions options;
    std::vector<int> framesPerDraw{0};  // the frames played before each draw
    Clock::time_point firstFrame, lastFrame;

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
            lastFrame = Clock::now();
            if (framesPerDraw.size() == 1 && framesPerDraw.back() == 0) firstFrame = lastFrame;
            ++framesPerDraw.back();
            return true;
        };
    }

    // Plays until `seconds` of game time; returns the wall time from the first frame to the
    // last, which took that game time less one frame's (the window's opening left out).
    double PlayFor(double seconds) {
        options.seconds = seconds;
        EXPECT_EQ(desktop::Play(engine, options), desktop::kPlayed);
        return std::chrono::duration<double>(lastFrame - firstFrame).count();
    }
    // Puts an event in the window's queue after `ms` of real time, from SDL's timer thread.
    static void PushLater(std::uint32_t ms, SDL_Event event) {
        auto* copy = new SDL_Event(event);
        SDL_AddTimer(
            ms,
            [](std::uint32_t, void* param) -> std::uint32_t {
                auto* e = static_cast<SDL_Event*>(param);
                SDL_PushEvent(e);
                delete e;
                return 0;
            },
            copy);
    }
    static SDL_Event WindowEvent(SDL_WindowEventID what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<std::uint8_t>(what);
        return event;
    }
    static SDL_Event KeyDown(SDL_Keycode key, SDL_Scancode scancode) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = scancode;
        return event;
    }
    // Plays a second of game time; the window loses its focus after half of it and gets it back
    // half a second of real time later. `pausedBefore`: something pauses the game just before.
    // Returns the wall time it took.
    double PlayAwayAndBack(bool pausedBefore) {
        int frames = 0;
        options.seconds = 1.0;
        options.afterFrame = [&](double) {
            if (++frames == 30) {
                if (pausedBefore) engine.SetPaused(true);
                SDL_Event lost = WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
                SDL_PushEvent(&lost);
                PushLater(500, WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
            }
            return true;
        };
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(desktop::Play(engine, options), desktop::kPlayed);
        EXPECT_EQ(frames, 60);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    // The window's width before a key pressed at the fifth frame, and the widest after it.
    std::pair<int, int> WidthsAroundAKey(SDL_Keycode key, SDL_Scancode scancode,
                                         std::uint16_t mod) {
        std::pair<int, int> widths{0, 0};
        int frames = 0;
        options.seconds = 1.5;
        options.afterFrame = [&](double) {
            if (++frames == 5) {
                widths.first = engine.screen().width;
                SDL_Event press = KeyDown(key, scancode);
                press.key.keysym.mod = mod;
                SDL_PushEvent(&press);
            }
            if (frames > 5) widths.second = std::max(widths.second, engine.screen().width);
            return true;
        };
        EXPECT_EQ(desktop::Play(engine, options), desktop::kPlayed);
        return widths;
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
    EXPECT_LT(wall, 2.5) << "game time fell behind the clock";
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
    EXPECT_GT(wall, 1.0 + 1.5 - 0.25 - 0.15);  // less a frame, and a draw or two
    EXPECT_LE(mostFramesInOneDraw(), 15);      // 0.25 s of 1/60 s frames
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

// The window loses its focus for half a second at 0.5 s of game time, then gets it back: the
// game pauses with the engine's pause (game time and frames stand still) and goes on.
TEST_F(PlayLoopTest, TheWindowOutOfFocusPausesTheGameUntilItIsBack) {
    auto& log = engine.log().AddSink<engine::CaptureSink>();
    const double wall = PlayAwayAndBack(false);
    EXPECT_FALSE(engine.paused());
    EXPECT_NEAR(engine.time().time, 1.0, 0.05);  // none of the time away was played
    EXPECT_GT(wall, 1.4);
    EXPECT_TRUE(log.Contains("desktop: the window is away: the game pauses"));
    EXPECT_TRUE(log.Contains("desktop: the player is back: the game goes on"));
}

// A game that something else had paused (an ad) stays paused when the window comes back.
TEST_F(PlayLoopTest, TheWindowBackInFocusLeavesAGameAnAdPausedPaused) {
    PlayAwayAndBack(true);
    EXPECT_TRUE(engine.paused()) << "the window's return resumed a game paused by another";
}

// A gamepad that drove the game, unplugged: the game pauses with a notice until a key is pressed.
TEST_F(PlayLoopTest, AGamepadUnpluggedPausesTheGameUntilAKey) {
    auto& log = engine.log().AddSink<engine::CaptureSink>();
    int virtualPad = -1;
    int frames = 0;
    options.seconds = 1.0;
    options.afterFrame = [&](double) {
        ++frames;
        if (frames == 5)
            virtualPad = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
        if (frames == 20) {
            SDL_JoystickDetachVirtual(virtualPad);
            PushLater(400, KeyDown(SDLK_SPACE, SDL_SCANCODE_SPACE));
        }
        return true;
    };
    const Clock::time_point start = Clock::now();
    ASSERT_EQ(desktop::Play(engine, options), desktop::kPlayed);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_GE(virtualPad, 0) << SDL_GetError();
    EXPECT_TRUE(log.Contains("desktop: the gamepad was unplugged: the game pauses"));
    EXPECT_TRUE(log.Contains("desktop: the player is back: the game goes on"));
    EXPECT_FALSE(engine.paused());
    EXPECT_GT(wall, 1.3);
}

// F11, or Alt with Enter, takes the window to the whole screen of the display. (Back again is
// the window manager's to do, and a virtual display has none.)
TEST_F(PlayLoopTest, F11TakesTheWindowFullScreen) {
    EXPECT_EQ(WidthsAroundAKey(SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE),
              (std::pair{320, 1280}));  // the display is 1280 wide
}

TEST_F(PlayLoopTest, AltEnterTakesTheWindowFullScreen) {
    EXPECT_EQ(WidthsAroundAKey(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT),
              (std::pair{320, 1280}));
}

// The game's first page from the keyboard alone: Tab shows the focus ring on a button, Enter
// presses it, as a click would.
TEST_F(PlayLoopTest, TabAndEnterPressAPageButton) {
    engine::MemoryPrefs gamePrefs;
    engine::Engine game(gamePrefs);
    game::content::RegisterScenes(game);
    game.LoadScene(0);
    std::vector<std::string> clicked;
    game.SetClickWatcher([&clicked](const engine::Button& button) {
        clicked.push_back(button.gameObject().name());
    });
    std::size_t clicksBeforeEnter = 0;
    int tabFrame = -1;
    adnet::Networks& networks = adnet::Networks::Of(game);
    options.realTime = false;
    options.viewerDrivesAds = false;  // the opening ad leaves by itself
    options.quality = desktop::RenderQuality::Low();
    options.width = 640;
    options.height = 360;
    options.seconds = 20.0;
    options.afterFrame = [&](double) {
        const long frame = game.time().frameCount;
        const bool menuUp = game.activeScene().name == "Menu" && networks.adsOnScreen() == 0;
        if (tabFrame < 0 && menuUp && frame > 200) {
            tabFrame = static_cast<int>(frame);
            SDL_Event tab = KeyDown(SDLK_TAB, SDL_SCANCODE_TAB);
            SDL_PushEvent(&tab);
        }
        if (tabFrame > 0 && frame == tabFrame + 2) {
            clicksBeforeEnter = clicked.size();
            SDL_Event enter = KeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN);
            SDL_PushEvent(&enter);
        }
        return tabFrame < 0 || frame < tabFrame + 5;
    };
    ASSERT_EQ(desktop::Play(game, options), desktop::kPlayed);
    EXPECT_EQ(clicksBeforeEnter, 0u);
    ASSERT_EQ(clicked.size(), 1u) << "Enter pressed no button";
}

}  // namespace
