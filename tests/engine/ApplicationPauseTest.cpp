/*
 * Drives an engine through SetPaused and checks what stops, what keeps running and what comes back
 * on resume. SetUp loads a scene holding one object with a Probe and a Button, and the tests then
 * step frames and read the Probe's counters. Input is set before or during the pause, so the tests
 * can tell a hidden state from a lost one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "engine/Ui.h"
#include "engine/audio/Audio.h"

namespace {

// Counts what the engine does to it while the application is paused and resumed.
class Probe : public engine::Component {
public:
    std::vector<bool> pauses;  // the OnApplicationPause notices, in order
    int fixedSteps = 0, updates = 0, fired = 0;

    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    void FixedUpdate() override { ++fixedSteps; }
    void Update() override { ++updates; }
    void Fire() { ++fired; }
};

struct ApplicationPauseTest : enginetest::EngineFixture, ::testing::Test {
    Probe* probe = nullptr;
    engine::Button* button = nullptr;
    int clicks = 0;

    // The scene's builder fills probe and button, so both stay null until the load has run.
    void SetUp() override {
        engine.RegisterScene("S", [this](engine::Engine& e) {
            engine::Object& object = e.CreateObject("probe");
            probe = &object.AddComponent<Probe>();
            button = &object.AddComponent<engine::Button>();
            button->AddListener("Count", [this] { ++clicks; });
        });
        engine.LoadScene(0);
        Frames(1);
    }
};

TEST_F(ApplicationPauseTest, WhilePausedGameTimeStandsStillYetFramesRun) {
    // The call is due in 0.5 s of game time. The paused second below is longer than that, so a
    // timer counting real time would have fired during it.
    probe->Invoke(&Probe::Fire, 0.5f);
    engine.input().SetKey(engine::KeyCode::W, true);
    Frames(1);
    const double gameTime = engine.time().time;
    const double realTime = engine.time().unscaledTime;
    const int steps = probe->fixedSteps, updates = probe->updates;

    engine.SetPaused(true);
    EXPECT_TRUE(engine.paused());
    Frames(60);
    EXPECT_EQ(engine.time().time, gameTime);
    EXPECT_EQ(engine.time().deltaTime, 0.0f);
    // 60 frames of 1/60 s add up to one real second; the tolerance takes up the float rounding of
    // the sum.
    EXPECT_NEAR(engine.time().unscaledTime, realTime + 1.0, 1e-6);
    EXPECT_EQ(engine.time().timeScale, 1.0f) << "the game's own time scale is its own";
    EXPECT_EQ(probe->fixedSteps, steps);
    EXPECT_EQ(probe->updates, updates + 60);
    EXPECT_EQ(probe->fired, 0);

    // Sound, keys and clicks stop too.
    EXPECT_TRUE(engine.audioListener().pause);
    EXPECT_FALSE(engine.input().GetKey(engine::KeyCode::W));
    // Pressed during the pause and hidden there, yet remembered: after the resume Space reads as
    // held, with no down edge.
    engine.input().SetKey(engine::KeyCode::Space, true);
    Frames(1);
    EXPECT_FALSE(engine.input().GetKeyDown(engine::KeyCode::Space));
    EXPECT_FALSE(button->clickable());
    EXPECT_FALSE(button->Click());

    // All of it comes back as it was, the held keys held, without edges.
    engine.SetPaused(false);
    Frames(1);
    EXPECT_FALSE(engine.audioListener().pause);
    EXPECT_TRUE(engine.input().GetKey(engine::KeyCode::W));
    EXPECT_TRUE(engine.input().GetKey(engine::KeyCode::Space));
    EXPECT_FALSE(engine.input().GetKeyDown(engine::KeyCode::Space));
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(clicks, 1);
    // One frame before the pause and one after it have already counted towards the 0.5 s, so this
    // is more than enough.
    RunFor(0.5);
    EXPECT_EQ(probe->fired, 1);
    EXPECT_GT(probe->fixedSteps, steps);
}

TEST_F(ApplicationPauseTest, EveryComponentHearsEachChangeOnce) {
    engine.SetPaused(true);
    engine.SetPaused(true);
    engine.SetPaused(false);
    engine.SetPaused(false);
    // No frame runs in this test, so the notices arrive within SetPaused itself, and a call that
    // changes nothing sends none.
    EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false}));
}

TEST_F(ApplicationPauseTest, NamedButtonsAndAxesReadUntouchedWhilePaused) {
    engine.input().SetButton("Fire1", true);
    engine.input().SetAxis("Xbox_throttle", 0.8f);
    Frames(1);
    engine.SetPaused(true);
    EXPECT_FALSE(engine.input().GetButton("Fire1"));
    EXPECT_FALSE(engine.input().GetButtonDown("Fire1"));
    EXPECT_EQ(engine.input().GetAxis("Xbox_throttle"), 0.0f);
    engine.SetPaused(false);
    EXPECT_TRUE(engine.input().GetButton("Fire1"));
    EXPECT_EQ(engine.input().GetAxis("Xbox_throttle"), 0.8f);
}

}  // namespace
