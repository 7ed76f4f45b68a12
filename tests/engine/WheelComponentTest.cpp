// The wheel as a component: its body, its pose, and what it does without one.

#include "WheelFixture.h"
#include "engine/Log.h"

namespace wheeltest {
namespace {

TEST_F(WheelTest, WheelWithoutABodyWarnsAndDoesNothing) {
    auto& logged = engine.log().AddSink<engine::CaptureSink>();
    Deck();
    Object& loose = Make("Loose", {0, 0.6f, 0});
    auto& wheel = loose.AddComponent<WheelCollider>();
    Steps(5);
    EXPECT_TRUE(logged.Contains(engine::LogLevel::Warning,
                                "WheelCollider on 'Loose' has no Rigidbody on its object or above "
                                "it; it does nothing"));
    EXPECT_FALSE(wheel.isGrounded());
    EXPECT_EQ(wheel.attachedRigidbody(), nullptr);
    EXPECT_EQ(wheel.substeps(), 0);
}

TEST_F(WheelTest, WheelsBelongToTheNearestBodyAbove) {
    Deck();
    Bus bus = MakeBus();
    for (WheelCollider* w : bus.wheels) EXPECT_EQ(w->attachedRigidbody(), bus.body);
}

TEST_F(WheelTest, WorldPoseFollowsSuspensionSteerAndSpin) {
    Deck();
    Bus bus = MakeBus();
    RunFor(2);
    WheelCollider& w = *bus.wheels[1];
    Vector3 position;
    Quaternion rotation;
    w.GetWorldPose(position, rotation);
    EXPECT_NEAR(position.x, kWheelX, 1e-4f);
    EXPECT_NEAR(position.y, kRadius, 1e-3f);  // resting on the deck
    EXPECT_NEAR(position.z, kWheelZ, 1e-3f);
    EXPECT_LT(engine::Angle(rotation, Quaternion::identity()), 0.01f);

    w.steerAngle = 30;
    bus.body->SetVelocity({0, 0, 1});
    Steps(1);
    w.GetWorldPose(position, rotation);
    const Vector3 axle = rotation * Vector3::right();
    EXPECT_NEAR(engine::Angle(engine::ProjectOnPlane(axle, Vector3::up()), Vector3::right()), 30,
                0.5f);
    EXPECT_GT(axle.x, 0);
    // Rolling forwards turns the top of the tyre forwards.
    const Vector3 top = rotation * Vector3::up();
    EXPECT_GT(engine::Dot(top, Quaternion::AngleAxis(30, Vector3::up()) * Vector3::forward()), 0);
}

// What the vehicle's anti-roll bars read: the contact sits radius + extension below the wheel's
// own origin, so (-y - radius) / suspensionDistance is the share of the travel extended.
TEST_F(WheelTest, ContactLiesRadiusPlusExtensionBelowTheWheelsOrigin) {
    Deck();
    Bus bus = MakeBus();
    RunFor(3);
    for (WheelCollider* w : bus.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        const float y = w->transform().InverseTransformPoint(hit.point).y;
        EXPECT_NEAR((-y - w->radius) / w->suspensionDistance, 1 - kTarget, 0.005f);
        EXPECT_NEAR(w->compression(), kTarget * kTravel, 0.001f);
    }
}

TEST_F(WheelTest, DestroyingWheelsOneByOneLeavesTheRestWorking) {
    Deck();
    Bus bus = MakeBus();
    RunFor(1);
    engine.Destroy(bus.wheels[0]->gameObject());
    Steps(1);
    EXPECT_TRUE(bus.wheels[1]->isGrounded());
    for (int i = 1; i < 4; ++i)
        engine.Destroy(bus.wheels[static_cast<std::size_t>(i)]->gameObject());
    RunFor(2);
    EXPECT_NEAR(bus.position().y, kChassis.y / 2, 0.05f);  // down on its chassis, no crash
}

}  // namespace
}  // namespace wheeltest
