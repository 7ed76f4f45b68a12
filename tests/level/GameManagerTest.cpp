/*
 * Tests the level manager alone, on a scene of empty objects standing in for courses, buses and
 * pages. Build stores the chosen level and bus, loads that scene and runs one frame, in which the
 * manager picks its objects and starts the countdown. After that the tests steer it through the
 * preferences, its time field and its methods, run frames, and look at which objects show, what
 * was logged and what was stored.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "../engine/EngineFixture.h"
#include "engine/Ui.h"
#include "game/flow/Keys.h"
#include "game/level/GameManager.h"

namespace {

using game::GameManager;

// A level scene with plain objects for courses and buses: what the manager itself needs.
struct LevelFixture : enginetest::EngineFixture {
    // The choice is stored before the scene loads because the manager takes it from there. The
    // tick at the end means that the countdown has already lost 1/60 s when this returns.
    void Build(int level, int bus) {
        prefs.SetInt(game::keys::SelectLevel, level);
        prefs.SetInt(game::keys::SelectBus, bus);
        engine.RegisterScene("InGame", [](engine::Engine& e) {
            auto& gm = e.CreateObject("GameManager").AddComponent<GameManager>();
            for (int i = 0; i < 10; ++i) {
                gm.Levels.emplace_back(e.CreateObject("Level" + std::to_string(i + 1)));
                auto& spawn = e.CreateObject("SpawnPoint" + std::to_string(i + 1));
                // Each spawn point has its own place and heading, so a wrong one is noticed: index
                // 3 is at x 3, z 300, turned by 30 degrees.
                spawn.transform().SetPosition({float(i), 10, float(100 * i)});
                spawn.transform().SetEulerAngles({0, float(10 * i), 0});
                gm.SpawnPoints.emplace_back(spawn);
            }
            for (int i = 0; i < 12; ++i) {
                auto& bus = e.CreateObject("Bus" + std::to_string(i + 1));
                bus.SetTag("MyPlayer");
                gm.buses.emplace_back(bus);
            }
            gm.timer = e.CreateObject("timer").AddComponent<engine::Text>();
            gm.bar_1 = e.CreateObject("bar_1");
            gm.bar_2 = e.CreateObject("bar_2");
            gm.bar_3 = e.CreateObject("bar_3");
            gm.LevelCompletePage = e.CreateObject("LevelCompletePage");
            gm.LevelFailPage = e.CreateObject("LevelFailPage");
            gm.PreLfPage = e.CreateObject("PreLfPage");
            auto& pause = e.CreateObject("PausePage");
            // Only this page is hidden here. The other three start active, and the first test
            // expects them hidden after the first frame.
            pause.SetActive(false);
            gm.PausePage = pause;
        });
        engine.RegisterScene("Menu", [](engine::Engine&) {});
        engine.LoadScene(0);
        engine.Tick(1.0f / 60);
    }
    GameManager& gm() { return *GameManager::Instance; }
    bool Shown(const char* name) { return engine.Find(name) != nullptr; }
    std::string Timer() { return gm().timer->text; }
};

// The scene helper is kept apart from ::testing::Test so that plain TESTs can create a fresh one
// for each case in a loop.
struct GameManagerTest : LevelFixture, ::testing::Test {};

TEST_F(GameManagerTest, ActivatesOnlyTheChosenLevelAndBusOnItsSpawnPoint) {
    // Starts as spent, so that the 0 expected below can only come from the manager's reset.
    prefs.SetInt(game::keys::PreLfOnce, 1);
    Build(3, 7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(gm().Levels[i]->activeSelf(), i == 3) << "level " << i;
    for (int i = 0; i < 12; ++i) EXPECT_EQ(gm().buses[i]->activeSelf(), i == 7) << "bus " << i;
    EXPECT_EQ(gm().myCar.get(), gm().buses[7].get());
    const engine::Vector3 p = gm().myCar->transform().position();
    EXPECT_FLOAT_EQ(p.x, 3);
    EXPECT_FLOAT_EQ(p.z, 300);
    EXPECT_NEAR(gm().myCar->transform().eulerAngles().y, 30, 1e-3);
    EXPECT_EQ(prefs.GetInt(game::keys::PreLfOnce), 1 - 1);
    EXPECT_FALSE(Shown("LevelCompletePage"));
    EXPECT_FALSE(Shown("LevelFailPage"));
    EXPECT_FALSE(Shown("PreLfPage"));
}

// A level or bus index from an edited or older store picks the nearest level and bus rather than
// reading past the scene's lists; the store keeps the value until the game writes it.
TEST(GameManagerStoredChoice, OutOfRangeLevelAndBusAreClampedWithAWarning) {
    const struct {
        int level, bus, levelUsed, busUsed;
    } cases[] = {
        {10, 0, 9, 0},
        {-1, 12, 0, 11},
        {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 9, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + ", " + std::to_string(c.bus));
        LevelFixture f;
        f.Build(c.level, c.bus);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(f.gm().Levels[i]->activeSelf(), i == c.levelUsed);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(f.gm().buses[i]->activeSelf(), i == c.busUsed);
        EXPECT_EQ(f.gm().myCar->transform().position(),
                  f.gm().SpawnPoints[c.levelUsed]->transform().position());
        // One warning is due for each value that had to be changed and none for one in range: in
        // the first case level 10 logs once and bus 0 not at all.
        EXPECT_EQ(f.logged.Count("Stored SelectLevel " + std::to_string(c.level) +
                                 " is outside 0 to 9: using " + std::to_string(c.levelUsed)),
                  c.level == c.levelUsed ? 0 : 1);
        EXPECT_EQ(f.logged.Count("Stored SelectBus " + std::to_string(c.bus) +
                                 " is outside 0 to 11: using " + std::to_string(c.busUsed)),
                  c.bus == c.busUsed ? 0 : 1);
        EXPECT_EQ(f.prefs.GetInt(game::keys::SelectLevel), c.level);
        EXPECT_EQ(f.prefs.GetInt(game::keys::SelectBus), c.bus);
    }
}

TEST(GameManagerTimeLimits, EveryLevelStartsWithItsLimitOnTheTimer) {
    const struct {
        int level;
        float limit;
        const char* shownAfterFirstFrame;
    } cases[] = {{0, 100, "01:39"}, {2, 130, "02:09"}, {3, 170, "02:49"},
                 {6, 210, "03:29"}, {8, 225, "03:44"}, {9, 220, "03:39"}};
    for (const auto& c : cases) {
        LevelFixture f;
        f.Build(c.level, 0);
        SCOPED_TRACE(c.level);
        // Build's frame has already run: a limit of 100 stands at about 99.983, and the timer cuts
        // that to 01:39.
        EXPECT_NEAR(f.gm().time, c.limit - 1.0f / 60, 1e-4);
        EXPECT_EQ(f.Timer(), c.shownAfterFirstFrame);
    }
}

// The time is rounded to a millisecond and then cut to whole seconds: 59.9996 becomes 60.000 and
// shows 01:00, 59.9994 becomes 59.999 and shows 00:59. The cut goes toward zero, so -1.5 gives
// -01, and minutes start again at 60, so 3600 shows 00:00.
TEST(GameManagerTimer, FormatsMinutesAndSecondsOfTheNearestMillisecond) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{100, "01:40"},    {61.5f, "01:01"},    {0.5f, "00:00"},     {170, "02:50"},
                 {225, "03:45"},    {59.9996f, "01:00"}, {59.9994f, "00:59"}, {0, "00:00"},
                 {-0.01f, "00:00"}, {-1.5f, "00:-01"},   {3599, "59:59"},     {3600, "00:00"}};
    for (const auto& c : cases) EXPECT_EQ(GameManager::FormatTimer(c.seconds), c.text) << c.seconds;
}

TEST_F(GameManagerTest, LogsAndResetsHealthAndKeepsIconsShown) {
    prefs.SetInt(game::keys::Health, 2);
    Build(0, 0);
    // The log holds the value from before the reset, so the manager has to read it first. Had the
    // 2 stayed in the store, the next frame would hide two icons.
    EXPECT_TRUE(logged.Contains("Health =======2"));
    EXPECT_EQ(prefs.GetInt(game::keys::Health), 0);
    Frames(1);
    EXPECT_TRUE(Shown("bar_1") && Shown("bar_2") && Shown("bar_3"));
}

// The value counts icons lost, from bar_3 down to bar_1, and anything above 3 acts like 3. The
// step from 2 to 0 shows that hidden icons come back.
TEST_F(GameManagerTest, HealthIconsFollowTheStoredValueEveryFrame) {
    Build(0, 0);
    const struct {
        int health;
        bool bar1, bar2, bar3;
    } cases[] = {{1, true, true, false},
                 {2, true, false, false},
                 {0, true, true, true},
                 {3, false, false, false},
                 {7, false, false, false}};
    for (const auto& c : cases) {
        prefs.SetInt(game::keys::Health, c.health);
        Frames(1);
        EXPECT_EQ(Shown("bar_1"), c.bar1) << c.health;
        EXPECT_EQ(Shown("bar_2"), c.bar2) << c.health;
        EXPECT_EQ(Shown("bar_3"), c.bar3) << c.health;
    }
    EXPECT_TRUE(Shown("PreLfPage"));  // out of health with the second chance available
    EXPECT_TRUE(logged.Contains("COMING HERE"));
}

TEST_F(GameManagerTest, TimeOutOpensSecondChanceAtOneSecondLeftThenFailOnceSpent) {
    Build(0, 0);
    // Two frames bring this to about 1.017, still above one second; the third brings it to about
    // 1.0, where the page opens.
    gm().time = 1.05f;
    Frames(2);
    EXPECT_FALSE(Shown("PreLfPage"));
    Frames(1);
    EXPECT_TRUE(Shown("PreLfPage"));
    EXPECT_EQ(Timer(), "00:01");
    EXPECT_EQ(logged.Count("COMING HERE Time"), 1);
    Frames(3);
    EXPECT_EQ(logged.Count("COMING HERE Time"), 4);  // repeats while the condition holds
    EXPECT_NEAR(prefs.GetFloat(game::keys::Time), gm().time + 1.0f / 60,
                1e-5);  // before this frame's step

    // The time is still below one second, so with the second chance marked as spent the next frame
    // has to choose the fail page.
    prefs.SetInt(game::keys::PreLfOnce, 1);
    gm().PreLfPage->SetActive(false);
    Frames(1);
    EXPECT_TRUE(Shown("LevelFailPage"));
    EXPECT_FALSE(Shown("PreLfPage"));
}

TEST_F(GameManagerTest, CountdownStopsAtZeroAndWhileParked) {
    Build(0, 0);
    prefs.SetInt(game::keys::Parked, 1);
    const float before = gm().time;
    Frames(30);
    EXPECT_FLOAT_EQ(gm().time, before);
    prefs.SetInt(game::keys::Parked, 0);
    // Less than one step of about 0.0167: the first frame ends near -0.0067 and the countdown must
    // stop there, since a second step would reach -0.023 and break the bound below.
    gm().time = 0.01f;
    Frames(5);
    EXPECT_LE(gm().time, 0.0f);
    EXPECT_GT(gm().time, -0.02f);  // no further countdown once at or below zero
    EXPECT_EQ(Timer(), "00:00");
}

TEST_F(GameManagerTest, CompletedLevelIsNeverReportedAsFailed) {
    Build(0, 0);
    gm().ShowLevelComplete();
    // Both ways to lose are tried after completion, too little time left and a fall; either could
    // otherwise open the second-chance page.
    gm().time = 0.5f;
    gm().ShowPreLfAfterFall();
    Frames(5);
    EXPECT_TRUE(Shown("LevelCompletePage"));
    EXPECT_FALSE(Shown("PreLfPage"));
    EXPECT_FALSE(Shown("LevelFailPage"));
    EXPECT_FALSE(logged.Contains("COMING HERE Time"));
}

TEST_F(GameManagerTest, ButtonsLeaveForTheMenuWithOrWithoutTheLevelSelectionFlag) {
    Build(0, 0);
    gm().homeBtnClick();
    Frames(1);
    EXPECT_EQ(engine.activeScene().name, "Menu");
    EXPECT_EQ(prefs.GetInt(game::keys::Lc), 0);
    // Going home left the level, so it is loaded again, and gm() then returns the new scene's
    // manager.
    engine.LoadScene("InGame");
    Frames(1);
    gm().RetryClick();
    Frames(1);
    EXPECT_EQ(prefs.GetInt(game::keys::Lc), 1);
    EXPECT_EQ(engine.activeScene().name, "Menu");
}

TEST_F(GameManagerTest, PauseShowsThePausePageAndFreezesTheLevel) {
    Build(0, 0);
    gm().ShowPausePage();
    const float left = gm().time;
    Frames(10);
    EXPECT_TRUE(Shown("PausePage"));
    EXPECT_FLOAT_EQ(gm().time, left);
}

}  // namespace
