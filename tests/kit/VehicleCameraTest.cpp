/*
 * Puts a camera and a target object in a scene and checks where the camera comes to rest.
 * SnapToTarget takes up the settled pose at once, while ticks bring the camera there gradually.
 * The object to follow is the camera's own target or, when that is unset, the registry's active
 * player vehicle.
 */
#include "KitFixture.h"
#include "engine/Object.h"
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
    kit::VehicleRegistry::Instance().SetActivePlayerVehicle(&player);
    camera->SnapToTarget();
    EXPECT_NEAR(camera->transform().position().x, 10, 1e-4f);
    kit::VehicleRegistry::Instance().SetActivePlayerVehicle(nullptr);
    const engine::Vector3 before = camera->transform().position();
    target->transform().SetPosition({50, 2, 0});
    Steps(2);
    EXPECT_EQ(camera->transform().position(), before);  // nothing to follow
}

}  // namespace
