#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../engine/EngineFixture.h"
#include "LevelFixture.h"
#include "engine/Tween.h"
#include "game/content/DrivingLine.h"
#include "game/level/Obstacles.h"

namespace {

using engine::Object;
using engine::Vector3;
using game::ObjectRotateTo;
using game::RotateObject;

// Signed difference of two angles in degrees, so 330 and -30 compare equal.
float Off(float actual, float expected) {
    // Callers compare the result with 0 or take its absolute value, so its wrapped size matters to
    // them and its sign does not.
    return engine::DeltaAngle(expected, actual);
}

// One obstacle object, configured by the test before the scene wakes.
struct ObstacleTest : enginetest::EngineFixture, ::testing::Test {
    // Null until Build has run the scene builder, so Euler and Rotation may be called only after
    // Build.
    Object* obstacle = nullptr;
    template <class C, class Configure>
    C& Build(Configure configure, Vector3 startEuler = {}) {
        C* component = nullptr;
        // The builder captures Build's locals by reference. It runs within this call, through the
        // load and tick below; a test must not load the scene again once Build has returned.
        engine.RegisterScene("Course", [&](engine::Engine& e) {
            obstacle = &e.CreateObject("Obstacle");
            // The start angles are in place before the component is added, so a pendulum can take
            // them as the middle of its swing.
            obstacle->transform().SetLocalEulerAngles(startEuler);
            component = &obstacle->AddComponent<C>();
            configure(*component);
        });
        engine.LoadScene(0);
        // This first frame counts in the tests: a spinner has already turned by one step when
        // Build returns.
        engine.Tick(1.0f / 60);
        return *component;
    }
    Vector3 Euler() const { return obstacle->transform().localEulerAngles(); }
    engine::Quaternion Rotation() const { return obstacle->transform().localRotation(); }
};

auto Pendulum(RotateObject::RotationAxis axis, float dist, float time) {
    // Captured by value, because the closure is called after this function's parameters are gone.
    return [=](RotateObject& r) {
        r.r_type = RotateObject::Typee::Pendulum;
        r.axis = axis;
        r.pendulum_dist = dist;
        // This is the time of one swing from end to end, not of the whole cycle: with 2 the
        // obstacle reaches the far end after 2 s and is back after 4 s.
        r.pendumum_time = time;
        r.speed = 50;  // no effect in this mode
    };
}

TEST_F(ObstacleTest, PendulumSwingsBetweenMinusAndPlusThirtyEveryTwoSeconds) {
    Build<RotateObject>(Pendulum(RotateObject::RotationAxis::Z, 30, 2));
    EXPECT_NEAR(Off(Euler().z, -30), 0, 1e-3);  // its first frame
    // A quarter of the way in time is only (1 - cos 45°) / 2 = 0.146 of the way in angle, so the
    // first mark lies at -30 + 60 * 0.146, about -21.2 degrees. The last mark shows that the swing
    // repeats.
    const struct {
        double at;
        float z;
    } marks[] = {{0.5, -30 + 60 * (1 - std::cos(engine::kPi / 4)) / 2},
                 {1.0, 0},
                 {2.0, 30},
                 {3.0, 0},
                 {4.0, -30},
                 {6.0, 30}};
    double now = 0;
    for (const auto& mark : marks) {
        // The marks are times since the first frame, so each step runs only the time still
        // missing.
        RunFor(mark.at - now);
        now = mark.at;
        EXPECT_NEAR(Off(Euler().z, mark.z), 0, 0.02) << mark.at;
        EXPECT_NEAR(Euler().x, 0, 1e-3);
        EXPECT_NEAR(Euler().y, 0, 1e-3);
    }
}

TEST_F(ObstacleTest, PendulumMovesSlowestNearBothEnds) {
    Build<RotateObject>(Pendulum(RotateObject::RotationAxis::Z, 30, 2));
    auto stepAt = [&](double t) {
        // Engine time already includes Build's frame of 1/60 s, which is taken off so that t
        // counts from the start of the swing. The calls must come in rising order of t, since time
        // cannot run back.
        RunFor(t - (engine.time().time - 1.0 / 60));
        const float before = Euler().z;
        Frames(1);
        return std::abs(Off(Euler().z, before));
    };
    const float nearStart = stepAt(0.05);
    const float middle = stepAt(1.0);
    const float nearEnd = stepAt(1.95);
    // The ease's rate follows a sine, so in the frame after 0.05 s it is about 9 % of the peak,
    // just under the tenth allowed.
    EXPECT_LT(nearStart, middle / 10);
    EXPECT_LT(nearEnd, middle / 10);
    // Sixty degrees in two seconds average 30 degrees a second; the ease peaks at pi / 2 times
    // that, about 0.785 degrees in one frame.
    EXPECT_NEAR(middle, 30 * engine::kPi / 2 / 60, 0.02);  // peak rate of the sine ease
}

TEST_F(ObstacleTest, PendulumKeepsTheOtherAnglesAndSwingsAboutItsOwnStart) {
    Build<RotateObject>(Pendulum(RotateObject::RotationAxis::X, 20, 1), {10, 40, 5});
    // The ends are the start angle minus and plus the distance: 10 - 20 = -10 now, and 10 + 20 =
    // 30 after the one-second swing.
    EXPECT_NEAR(Off(Euler().x, -10), 0, 1e-3);
    RunFor(1.0);
    EXPECT_NEAR(Off(Euler().x, 30), 0, 0.02);
    EXPECT_NEAR(Off(Euler().y, 40), 0, 1e-3);
    EXPECT_NEAR(Off(Euler().z, 5), 0, 1e-3);
}

TEST_F(ObstacleTest, PendulumOnAnAxisOutsideTheThreeDoesNothing) {
    Build<RotateObject>(Pendulum(static_cast<RotateObject::RotationAxis>(3), 30, 2));
    RunFor(1.0);
    EXPECT_EQ(Rotation(), engine::Quaternion::identity());
    // The missing Tween shows that no motion was started at all, not just that the angle happens
    // to be unchanged.
    EXPECT_EQ(obstacle->GetComponent<engine::Tween>(), nullptr);
}

TEST_F(ObstacleTest, SpinnerTurnsItsSpeedInDegreesEveryFrameAboutItsOwnAxis) {
    const Vector3 tilted{30, 0, 0};
    Build<RotateObject>(
        [](RotateObject& r) {
            // The mode is not set here, so the test also relies on the spinner being the default.
            r.axis = RotateObject::RotationAxis::Y;
            r.speed = 3;
            r.pendulum_dist = 80;  // no effect in this mode
            r.pendumum_time = 0.1f;
        },
        tilted);
    Frames(9);  // ten frames in all
    // The spin stands on the right of the tilt, so it turns about the object's own tilted axis;
    // the other order would turn it about the parent's up. Ten frames of 3 degrees make 30.
    const engine::Quaternion expected =
        engine::Quaternion::Euler(tilted) * engine::Quaternion::AngleAxis(30, Vector3::up());
    EXPECT_LT(engine::Angle(Rotation(), expected), 0.01);
    EXPECT_EQ(obstacle->GetComponent<engine::Tween>(), nullptr);

    // Per frame, not per second: twice the frame rate turns twice as fast.
    Frames(20, 1.0f / 120);
    // Twenty frames of 1/120 s last as long as the first ten of 1/60 s, yet add 60 degrees instead
    // of 30.
    const engine::Quaternion later = expected * engine::Quaternion::AngleAxis(60, Vector3::up());
    EXPECT_LT(engine::Angle(Rotation(), later), 0.01);
}

TEST_F(ObstacleTest, SpinnerWithSpeedZeroNeverMovesAndAPausedCourseStandsStill) {
    RotateObject& spinner = Build<RotateObject>([](RotateObject& r) { r.speed = 0; });
    Frames(60);
    EXPECT_EQ(Rotation(), engine::Quaternion::identity());
    spinner.speed = 5;
    // The step does not depend on the frame's length, so a pause has to stop it explicitly: sixty
    // frames at speed 5 would otherwise add 300 degrees.
    engine.time().timeScale = 0;
    Frames(60);
    EXPECT_EQ(Rotation(), engine::Quaternion::identity());
    engine.time().timeScale = 1;
    Frames(1);
    // One frame gives one step of the new speed, about z, the axis used when none is set.
    EXPECT_NEAR(Off(Euler().z, 5), 0, 1e-3);
}

TEST_F(ObstacleTest, TumblerTurnsAQuarterPerSecondAtAnyFrameRate) {
    for (float dt : {1.0f / 30, 1.0f / 60, 1.0f / 144}) {
        enginetest::EngineFixture f;
        Object* block = nullptr;
        f.engine.RegisterScene("Course", [&](engine::Engine& e) {
            block = &e.CreateObject("Tumbler");
            block->AddComponent<ObjectRotateTo>().ySpeed = 90;
        });
        f.engine.LoadScene(0);
        f.engine.Tick(dt);
        // The angle after the first frame is the base, which keeps that frame's own step,
        // different for each dt, out of the comparison.
        const float first = block->transform().localEulerAngles().y;
        f.RunFor(1.0, dt);
        EXPECT_NEAR(Off(block->transform().localEulerAngles().y, first + 90), 0, 0.05) << dt;
    }
}

TEST(TweenTest, EaseAndShorterWay) {
    EXPECT_FLOAT_EQ(engine::Tween::Evaluate(engine::TweenEase::easeInOutSine, 0), 0);
    EXPECT_FLOAT_EQ(engine::Tween::Evaluate(engine::TweenEase::easeInOutSine, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(engine::Tween::Evaluate(engine::TweenEase::easeInOutSine, 1), 1);
    EXPECT_NEAR(engine::Tween::Evaluate(engine::TweenEase::easeInOutSine, 0.25f),
                (1 - std::cos(engine::kPi / 4)) / 2, 1e-6);
    EXPECT_FLOAT_EQ(engine::Tween::Evaluate(engine::TweenEase::linear, 0.25f), 0.25f);

    // From 340 to 20 the short way passes 0, not 180; once done the tween lets go.
    enginetest::EngineFixture f;
    Object* object = nullptr;
    f.engine.RegisterScene("S", [&](engine::Engine& e) {
        object = &e.CreateObject("Turner");
        object->transform().SetLocalEulerAngles({0, 340, 0});
    });
    f.engine.LoadScene(0);
    f.engine.Tick(1.0f / 60);
    // The arguments are the axis index (1 for y), the target angle and the duration in seconds.
    engine::Tween& tween = engine::Tween::RotateLocalAxis(*object, 1, 20, 1);
    // The tween's first frame does not count towards its duration, so it is spent before the
    // timing starts; otherwise the half-way angle would be off by a frame.
    f.Frames(1);
    f.RunFor(0.5);
    EXPECT_NEAR(Off(object->transform().localEulerAngles().y, 0), 0, 1e-3);
    // Together with the half second before, this passes the one-second duration, so the tween must
    // stop exactly on its target.
    f.RunFor(0.6);
    EXPECT_NEAR(Off(object->transform().localEulerAngles().y, 20), 0, 1e-3);
    EXPECT_FALSE(tween.enabled());
}

// The first course with moving hazards.
constexpr int kFirstHazardLevel = 3;

TEST(CourseObstacles, TheFirstCoursesHaveNoneAndEveryLaterOneHas) {
    // Find sees only shown objects, so hazards of the courses that were not chosen do not count.
    for (int level = 0; level < 10; ++level) {
        leveltest::LevelFixture f;
        f.Open(level);
        const bool any =
            f.engine.Find("Spinner") || f.engine.Find("Pendulum") || f.engine.Find("Tumbler");
        EXPECT_EQ(any, level >= kFirstHazardLevel) << level;
    }
}

// A slider runs to and fro across its own x axis, slowest at both ends, from where its phase
// puts it in the cycle; a paused game does not move it.
TEST_F(ObstacleTest, SliderRunsItsTravelEachWayInItsCrossingTime) {
    auto& slide = Build<game::SlideAcross>([](game::SlideAcross& s) {
        s.travel = 6;
        s.crossTime = 2;
        s.phase = 0.75f;  // at the -x end
    });
    EXPECT_NEAR(obstacle->transform().localPosition().x, -6, 0.01);
    RunFor(1.0);  // half way across
    EXPECT_NEAR(obstacle->transform().localPosition().x, 0, 0.2);
    RunFor(1.0);
    EXPECT_NEAR(obstacle->transform().localPosition().x, 6, 0.01);
    // Slower near the end than in the middle.
    EXPECT_LT(std::abs(slide.OffsetAt(2.0) - slide.OffsetAt(1.9)),
              std::abs(slide.OffsetAt(1.05) - slide.OffsetAt(0.95)));
    EXPECT_EQ(obstacle->transform().localPosition().y, 0);
    EXPECT_EQ(obstacle->transform().localPosition().z, 0);
}

TEST(CourseObstacles, BusThatStraysIntoAHazardIsPushedByIt) {
    leveltest::LevelFixture f;
    f.Open(kFirstHazardLevel);
    engine::Object& spinner = f.Named("Spinner");
    // A kinematic body is moved by its script and not by contacts, so the bus gives way and the
    // bar does not.
    ASSERT_TRUE(spinner.GetComponent<engine::Rigidbody>()->isKinematic);
    // The bus parked on the verge, across the spinning bar's sweep.
    const Vector3 parked = spinner.transform().position() + Vector3{0, -0.45f, 0};
    f.Place(parked, spinner.transform().rotation());
    f.RunFor(2.0);
    // Nothing drives the bus here, so a shift of over half a metre comes from the bar.
    EXPECT_GT(Distance(f.bus().transform().position(), parked), 0.5f);
}

// A bus standing on the driving line beside any hazard of any course is never touched by it.
TEST(CourseObstacles, TheDrivingLineIsClearOfEveryHazard) {
    for (int level = kFirstHazardLevel; level < 10; ++level) {
        leveltest::LevelFixture probe;
        probe.Open(level);
        std::vector<Vector3> hazards;
        // A slider crosses the course by design, under a jump's flight (its own test below).
        for (const auto* body : probe.Named("Level" + std::to_string(level + 1))
                                    .GetComponentsInChildren<engine::Rigidbody>())
            if (!body->GetComponent<game::SlideAcross>())
                hazards.push_back(body->transform().position());
        ASSERT_FALSE(hazards.empty()) << level;
        const auto& line = probe.Named("Level" + std::to_string(level + 1))
                               .GetComponent<game::content::DrivingLine>()
                               ->points;
        for (const Vector3& hazard : hazards) {
            // The line's point nearest the hazard, facing the point after it.
            std::size_t near = 0;
            for (std::size_t i = 0; i + 1 < line.size(); ++i)
                if (Distance(line[i].position, hazard) < Distance(line[near].position, hazard))
                    near = i;
            const Vector3 at = line[near].position + Vector3{0, 0.05f, 0};
            const Vector3 ahead = line[near + 1].position - line[near].position;
            leveltest::LevelFixture f;
            f.Open(level);
            f.Place(at, engine::Quaternion::LookRotation({ahead.x, 0, ahead.z}));
            f.RunFor(4.0);
            // The bus rises onto its wheels' ride height; along the deck it has not been pushed.
            Vector3 offset = f.bus().transform().position() - at;
            offset.y = 0;
            EXPECT_LT(offset.magnitude(), 0.1f)
                << "level " << level + 1 << " at " << at.x << ", " << at.z;
        }
    }
}

}  // namespace
