#include <cmath>

#include "KitFixture.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "kit/VehicleCamera.h"

namespace {

class CameraTest : public kittest::KitTest {
protected:
    engine::Object* target = nullptr;
    kit::VehicleCamera* camera = nullptr;

    CameraTest() {
        Load([this](engine::Engine& e) {
            target = &e.CreateObject("Bus");
            target->transform().SetPosition({10, 2, 0});
            camera = &e.CreateObject("Camera").AddComponent<kit::VehicleCamera>();
        });
    }
};

TEST_F(CameraTest, SettlesBehindAndAboveItsTargetLookingAtIt) {
    camera->target = target;
    camera->SnapToTarget();
    const engine::Vector3 at = camera->transform().position();
    EXPECT_NEAR(at.x, 10, 1e-4f);
    EXPECT_NEAR(at.y, 2 + camera->height, 1e-4f);
    // The unrotated target faces +Z from z = 0, so behind it means z = -distance.
    EXPECT_NEAR(at.z, -camera->distance, 1e-4f);
    EXPECT_GT(camera->transform().forward().z, 0.9f);
}

TEST_F(CameraTest, TurnsAfterItsTargetGradually) {
    camera->target = target;
    camera->SnapToTarget();
    target->transform().SetEulerAngles({0, 90, 0});  // now facing +X
    Steps(1);
    const float heading = camera->transform().eulerAngles().y;
    // One step covers only part of the 90 degree turn: more than 0.5 degrees but less than half of
    // it.
    EXPECT_GT(heading, 0.5f);
    EXPECT_LT(heading, 45);
    // 200 steps are 4 s, enough to close the lag to the tolerance. With the target facing +X,
    // behind it is x = 10 - distance.
    Steps(200);
    const engine::Vector3 at = camera->transform().position();
    EXPECT_NEAR(at.x, 10 - camera->distance, 0.05f);
    EXPECT_NEAR(at.z, 0, 0.05f);
}

TEST_F(CameraTest, WithoutATargetFollowsThePlayerVehicle) {
    auto& player = target->AddComponent<engine::Component>();
    registry().SetActivePlayerVehicle(&player);
    camera->SnapToTarget();
    EXPECT_NEAR(camera->transform().position().x, 10, 1e-4f);
    registry().SetActivePlayerVehicle(nullptr);
    const engine::Vector3 before = camera->transform().position();
    target->transform().SetPosition({50, 2, 0});
    Steps(2);
    EXPECT_EQ(camera->transform().position(), before);  // nothing to follow
}

// Seen from the chase view the road ahead shows over the roof: the camera looks at a point ahead
// of the target, below its own height.
TEST_F(CameraTest, TheChaseViewLooksAtTheRoadAheadOverTheRoof) {
    camera->target = target;
    camera->SnapToTarget();
    const engine::Vector3 focus = camera->focus();
    EXPECT_NEAR(focus.z, camera->lookAhead, 1e-4f);
    EXPECT_LT(focus.y, camera->transform().position().y);
    EXPECT_LT(camera->transform().forward().y, 0);
}

// The cycle key steps chase, far chase, driver's seat, top view and back to chase, each view
// placed at once where it belongs.
TEST_F(CameraTest, TheCycleKeyStepsThroughTheFourViews) {
    camera->target = target;
    camera->SnapToTarget();
    struct Case {
        kit::VehicleCamera::Mode mode;
        float minHeight, maxHeight;  // above the target
        float minBehind, maxBehind;  // m behind it
    };
    const Case cases[] = {
        {kit::VehicleCamera::Mode::FarChase, 9, 11, 21, 23},
        {kit::VehicleCamera::Mode::Driver, 0, 4, -7, 0},
        {kit::VehicleCamera::Mode::Top, 35, 45, 0, 8},
        {kit::VehicleCamera::Mode::Chase, 6, 8, 12, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        engine.input().SetKey(camera->cycleKey, true);
        Steps(1);
        engine.input().SetKey(camera->cycleKey, false);
        Steps(1);
        EXPECT_EQ(camera->mode, c.mode);
        const engine::Vector3 offset =
            camera->transform().position() - target->transform().position();
        EXPECT_GE(offset.y, c.minHeight);
        EXPECT_LE(offset.y, c.maxHeight);
        EXPECT_GE(-offset.z, c.minBehind);
        EXPECT_LE(-offset.z, c.maxBehind);
        EXPECT_GT(engine::Dot(camera->focus() - camera->transform().position(),
                              camera->transform().forward()),
                  0);
    }
}

// Damping closes the same share of the gap over a second whether the frames come at 50 or at
// 200 a second, so that the view does not depend on the frame rate.
TEST_F(CameraTest, FollowingIsTheSameAtAnyFrameRate) {
    camera->target = target;
    auto after = [this](float dt) {
        target->transform().SetPosition({10, 2, 0});
        camera->SnapToTarget();
        target->transform().SetPosition({10, 2, 20});
        for (int i = 0; i < static_cast<int>(std::lround(0.5f / dt)); ++i) engine.Tick(dt);
        return camera->transform().position();
    };
    const engine::Vector3 slow = after(0.02f), fast = after(0.005f);
    EXPECT_GT(slow.z, -camera->distance + 5);  // well on its way
    EXPECT_LT(slow.z, 20 - camera->distance);  // not yet there
    EXPECT_NEAR(slow.z, fast.z, 0.3f);
}

}  // namespace

namespace {

// A wall across the view pulls the eye in front of it at once; once the wall is gone the eye is
// back at its distance within about half a second.
TEST_F(CameraTest, AWallAcrossTheViewPullsTheEyeInAndItEasesBackOutInHalfASecond) {
    camera->target = target;
    camera->SnapToTarget();
    engine::Object& wall = engine.CreateObject("Wall");
    wall.transform().SetPosition({10, 5, -8});
    wall.AddComponent<engine::BoxCollider>().size = {20, 20, 0.5f};
    Steps(1);
    const float full = (engine::Vector3{0, camera->height - camera->lookAtHeight,
                                        -camera->distance - camera->lookAhead})
                           .magnitude();
    auto reach = [&] { return (camera->transform().position() - camera->focus()).magnitude(); };
    EXPECT_GT(camera->transform().position().z, -8);  // in front of the wall
    EXPECT_LT(reach(), full - 4);
    wall.SetActive(false);
    Steps(25);
    EXPECT_GT(reach(), full * 0.95f);
}

// A target backing up towards the eye pushes it back: it never comes closer than its distance.
TEST_F(CameraTest, ATargetBackingUpNeverComesCloserThanTheDistance) {
    camera->target = target;
    camera->SnapToTarget();
    for (int i = 0; i < 100; ++i) {
        target->transform().SetPosition({10, 2, -0.2f * static_cast<float>(i)});
        Steps(1);
        const engine::Vector3 d = camera->transform().position() - target->transform().position();
        ASSERT_GT(std::hypot(d.x, d.z), camera->distance * 0.9f) << i;
    }
}

// A target put somewhere else far away is picked up at once, not swept to through the world.
TEST_F(CameraTest, ATargetPutFarAwayIsPickedUpAtOnce) {
    camera->target = target;
    camera->SnapToTarget();
    target->transform().SetPosition({300, 2, 500});
    Steps(1);
    EXPECT_NEAR(camera->transform().position().z, 500 - camera->distance, 0.01f);
}

// A shake moves the eye for its time and then leaves it where it was.
TEST_F(CameraTest, AShakeDiesAwayInItsTime) {
    camera->target = target;
    camera->SnapToTarget();
    Steps(5);
    const engine::Vector3 still = camera->transform().position();
    camera->Shake(0.5f, 0.4f);
    Steps(1);
    const float moved = (camera->transform().position() - still).magnitude();
    EXPECT_GT(moved, 0.01f);
    EXPECT_LT(moved, 0.9f);
    Steps(25);
    EXPECT_NEAR((camera->transform().position() - still).magnitude(), 0, 1e-3f);
}

}  // namespace
