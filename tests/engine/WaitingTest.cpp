/*
 * Checks how delayed calls, coroutine routines and scene loads follow game time. The fixture loads
 * a scene with one Waiter, whose list of times shows what ran and when; the tests then advance the
 * engine by frames and read that list. Delayed calls survive deactivation of their object while
 * routines end with it, and both end when the component or its scene goes away.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"

namespace {

using engine::Component;
using engine::Object;
using engine::Routine;
using engine::WaitForSeconds;

class Waiter : public Component {
public:
    std::vector<double> fired;  // game time of each call or resumption
    int fixedSteps = 0;
    int updates = 0;

    void FixedUpdate() override { ++fixedSteps; }
    void Update() override { ++updates; }
    void Fire() { fired.push_back(time().time); }
    // Adds one entry after each wait, so the size of fired tells how many waits have completed.
    Routine Every(float seconds, int times) {
        for (int i = 0; i < times; ++i) {
            co_await WaitForSeconds{seconds};
            fired.push_back(time().time);
        }
    }
    // The negative numbers are markers, not times; they show how far the body ran.
    Routine StopsItself() {
        fired.push_back(-1);
        gameObject().SetActive(false);  // ends this routine at its next wait
        fired.push_back(-2);
        co_await WaitForSeconds{0.1f};
        fired.push_back(-3);
    }
};

struct WaitingTest : enginetest::EngineFixture, ::testing::Test {
    Waiter* waiter = nullptr;
    void SetUp() override {
        // Scenes are numbered in the order they are registered: S is 0 and Other is 1, which
        // LoadScene(0) and the build index check rely on. The callback sets waiter afresh each
        // time S is loaded.
        engine.RegisterScene("S", [this](engine::Engine& e) {
            waiter = &e.CreateObject("waiter").AddComponent<Waiter>();
        });
        engine.RegisterScene("Other", [](engine::Engine&) {});
        engine.LoadScene(0);
        engine.Tick(0.02f);  // time 0.02
    }
};

TEST_F(WaitingTest, DelayedCallFiresInGameTimeEvenWhileInactive) {
    const double start = engine.time().time;
    waiter->Invoke(&Waiter::Fire, 3.0f);
    waiter->gameObject().SetActive(false);
    // Eleven frames of 0.25 s make 2.75 s, short of the 3 s delay; the twelfth reaches it.
    Frames(11, 0.25f);
    EXPECT_TRUE(waiter->fired.empty());
    EXPECT_TRUE(waiter->IsInvoking());
    Frames(1, 0.25f);
    ASSERT_EQ(waiter->fired.size(), 1u);
    EXPECT_DOUBLE_EQ(waiter->fired[0], start + 3.0);
    EXPECT_FALSE(waiter->IsInvoking());
}

TEST_F(WaitingTest, DestroyingOrCancellingEndsDelayedCalls) {
    waiter->Invoke(&Waiter::Fire, 0.1f);
    waiter->CancelInvoke();
    RunFor(0.2);
    EXPECT_TRUE(waiter->fired.empty());

    // The raw waiter pointer must not be used after Destroy; the Ref turns false instead.
    engine::Ref<Waiter> ref = waiter;
    waiter->Invoke(&Waiter::Fire, 0.1f);
    engine.Destroy(*waiter);
    RunFor(0.2);
    EXPECT_FALSE(ref);  // the call did not touch a dead component (ASan would tell)
}

TEST_F(WaitingTest, DelayedCallsRunInDueOrderThenRoutines) {
    std::vector<int> order;
    struct Two : Component {
        std::vector<int>* order;
        void First() { order->push_back(1); }
        void Second() { order->push_back(2); }
        Routine Third() {
            co_await WaitForSeconds{0.05f};
            order->push_back(3);
        }
    };
    auto& two = waiter->gameObject().AddComponent<Two>();
    two.order = &order;
    // Started in the reverse of the expected order, so the result cannot come from the order of
    // the requests.
    two.StartRoutine(two.Third());
    two.Invoke(&Two::Second, 0.05f);
    two.Invoke(&Two::First, 0.04f);
    // One frame of 0.1 s makes all three due together. First is due at 0.04 and Second at 0.05,
    // and the routine comes last although its wait also ends at 0.05 and was started earlier.
    RunFor(0.1, 0.1f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(WaitingTest, TimeScaleZeroStopsGameTimePhysicsAndWaits) {
    waiter->StartRoutine(waiter->Every(0.1f, 1));
    waiter->Invoke(&Waiter::Fire, 0.1f);
    const int stepsBefore = waiter->fixedSteps;
    const int updatesBefore = waiter->updates;
    engine.time().timeScale = 0;
    const double gameTime = engine.time().time;
    // Sixty frames add 1 s of unscaled time. Update still runs in each of them, while game time,
    // fixed steps and waits stand still.
    Frames(60);
    EXPECT_EQ(engine.time().time, gameTime);
    EXPECT_EQ(engine.time().deltaTime, 0.0f);
    EXPECT_EQ(waiter->fixedSteps, stepsBefore);
    EXPECT_EQ(waiter->updates, updatesBefore + 60);
    EXPECT_TRUE(waiter->fired.empty());
    EXPECT_NEAR(engine.time().unscaledTime, 0.02 + 1.0, 1e-6);

    engine.time().timeScale = 0.5f;
    RunFor(0.1, 0.02f);  // 0.1 s of game time takes 0.2 s of frames
    EXPECT_EQ(waiter->fired.size(), 2u);
    // The 0.1 s of game time holds five fixed steps of 0.02 s. Half speed changes the number of
    // frames needed, not the number of steps.
    EXPECT_EQ(waiter->fixedSteps, stepsBefore + 5);
}

TEST_F(WaitingTest, RoutineWaitsRepeatAndEndWhenObjectIsDeactivated) {
    waiter->StartRoutine(waiter->Every(0.1f, 5));
    RunFor(0.25, 0.05f);
    // The waits end at 0.1 and 0.2 s; the third would end at 0.3 s, beyond the 0.25 s run.
    EXPECT_EQ(waiter->fired.size(), 2u);
    waiter->gameObject().SetActive(false);
    // Switching the object back on does not revive the routine, so the count stays at 2 for the
    // following second.
    waiter->gameObject().SetActive(true);
    RunFor(1.0, 0.05f);
    EXPECT_EQ(waiter->fired.size(), 2u);
}

TEST_F(WaitingTest, RoutineThatDeactivatesItsObjectRunsToItsNextWaitOnly) {
    waiter->StartRoutine(waiter->StopsItself());
    RunFor(0.5);
    // Deactivation does not cut the body short: -2 is still recorded, but the wait after it never
    // resumes, so -3 is missing.
    EXPECT_EQ(waiter->fired, (std::vector<double>{-1, -2}));
}

TEST_F(WaitingTest, RoutineCannotStartOnInactiveObject) {
    waiter->gameObject().SetActive(false);
    // A return value of 0 means that no routine was started.
    EXPECT_EQ(waiter->StartRoutine(waiter->Every(0.1f, 1)), 0u);
    EXPECT_TRUE(
        logged.Contains(engine::LogLevel::Error,
                        "Routine couldn't be started because the object 'waiter' is inactive"));
}

TEST_F(WaitingTest, SceneLoadEndsWaitsOfTheOldScene) {
    waiter->StartRoutine(waiter->Every(0.1f, 3));
    waiter->Invoke(&Waiter::Fire, 0.1f);
    // Both a routine and a delayed call are pending here. The waiter goes with its scene, so the
    // test does not read it afterwards.
    engine.LoadScene("Other");
    RunFor(1.0);  // would crash under ASan if a dead waiter were resumed
    EXPECT_EQ(engine.activeScene().name, "Other");
}

TEST_F(WaitingTest, BackgroundLoadAdvancesOverFrames) {
    engine.asyncLoadFrames = 4;
    auto op = engine.LoadSceneAsync("Other");
    ASSERT_NE(op, nullptr);
    std::vector<float> progress;
    for (int i = 0; i < 3; ++i) {
        engine.Tick(0.02f);
        progress.push_back(op->progress());
        EXPECT_FALSE(op->isDone());
        EXPECT_EQ(engine.activeScene().name, "S");
    }
    // Progress climbs towards 0.9 while loading: 0.9 * 1/4 is 0.225 and 0.9 * 3/4 is 0.675. It
    // reaches 1 only on the fourth frame, when the new scene becomes active.
    EXPECT_FLOAT_EQ(progress[0], 0.225f);
    EXPECT_FLOAT_EQ(progress[2], 0.675f);
    engine.Tick(0.02f);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine.activeScene().name, "Other");
    EXPECT_EQ(engine.activeScene().buildIndex, 1);
}

TEST_F(WaitingTest, UnknownSceneIsLoggedAndIgnored) {
    engine.LoadScene("Nowhere");
    // Only indexes 0 and 1 are registered, so 7 is unknown just like the name above.
    engine.LoadScene(7);
    // Runs a frame so that a load still pending would take effect before the check.
    Frames(1);
    EXPECT_EQ(engine.activeScene().name, "S");
    EXPECT_TRUE(logged.Contains(engine::LogLevel::Error,
                                "Scene 'Nowhere' couldn't be loaded: it is not in the build list"));
}

}  // namespace
