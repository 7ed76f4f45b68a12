// The stability aids stepped alone, from given slips, velocities and headings.
#include <gtest/gtest.h>

#include <cmath>

#include "game/vehicle/StabilityAids.h"

namespace {

using engine::Vector3;
using game::StabilityAids;

TEST(StabilityAidsTest, ESPActsOnEitherAxlesSummedSlipEitherWay) {
    struct Case {
        const char* what;
        float fl, fr, rl, rr;
        bool under, over;
    };
    const Case cases[] = {
        {"small slips", 0.2f, 0.2f, 0.2f, 0.2f, false, false},
        {"front axle at the threshold", 0.25f, 0.25f, 0, 0, true, false},
        {"rear axle sliding left", 0, 0, -0.3f, -0.3f, false, true},
        {"both", 0.5f, 0.1f, 0.4f, 0.4f, true, true},
        {"front wheels slipping opposite ways cancel", 0.6f, -0.6f, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        StabilityAids aids;
        aids.CheckESP(c.fl, c.fr, c.rl, c.rr);
        EXPECT_FLOAT_EQ(aids.frontSlip, c.fl + c.fr) << c.what;
        EXPECT_FLOAT_EQ(aids.rearSlip, c.rl + c.rr) << c.what;
        EXPECT_EQ(aids.underSteering, c.under) << c.what;
        EXPECT_EQ(aids.overSteering, c.over) << c.what;
        EXPECT_EQ(aids.ESPAct, c.under || c.over) << c.what;
    }
}

TEST(StabilityAidsTest, DriftIsMeasuredOnTheRearSlipAndCountsAboveTenKmh) {
    StabilityAids aids;
    aids.MeasureDrift(0.4f, 50);
    EXPECT_TRUE(aids.driftingNow);
    EXPECT_FLOAT_EQ(aids.driftAngle, 0.3f);
    aids.MeasureDrift(-0.4f, 10);
    EXPECT_TRUE(aids.driftingNow);
    EXPECT_EQ(aids.driftAngle, 0);
    aids.MeasureDrift(0.25f, 50);
    EXPECT_FALSE(aids.driftingNow);
}

// Heading north (+Z) while travelling north-east: the body slides with its nose left of its
// travel, 45 degrees of slip angle.
TEST(StabilityAidsTest, CounterSteeringASlideSoftensTheFrontGripByTheYawRate) {
    StabilityAids aids;
    aids.tractionHelperStrength = 0.5f;
    aids.MeasureSlide(Vector3::forward(), Vector3::up(), Vector3{10, 3, 10}, 0.8f);
    EXPECT_NEAR(std::fabs(aids.angle), 3.14159265f / 4, 1e-4f);
    EXPECT_EQ(aids.angularVelo, 0.8f);
    const float against = aids.angle > 0 ? -20.0f : 20.0f;  // a wheel steered against the angle
    EXPECT_NEAR(aids.FrontSideGrip(against), 1 - 0.5f * 0.8f, 1e-6f);
    EXPECT_EQ(aids.FrontSideGrip(-against), 1);
    EXPECT_EQ(aids.FrontSideGrip(0), 1);
    aids.angularVelo = -5;  // yawing hard: no grip left, never less
    EXPECT_EQ(aids.FrontSideGrip(against), 0);
    // Travelling straight ahead there is no slide to counter.
    aids.MeasureSlide(Vector3::forward(), Vector3::up(), Vector3{0, -2, 15}, 0.8f);
    EXPECT_NEAR(aids.angle, 0, 1e-6f);
}

TEST(StabilityAidsTest, TheSteeringAidTurnsTheVelocityWithSmallHeadingChangesOnly) {
    StabilityAids aids;
    aids.steerHelperLinearVelStrength = 0.2f;
    aids.oldRotation = 90;
    const std::optional<float> turn = aids.FollowHeading(94);
    ASSERT_TRUE(turn);
    EXPECT_FLOAT_EQ(*turn, 4 * 0.1f);
    EXPECT_EQ(aids.oldRotation, 94);
    EXPECT_FALSE(aids.FollowHeading(104));  // a jump of 10 degrees or more is left alone
    EXPECT_EQ(aids.oldRotation, 104);
    aids.oldRotation = 359;
    EXPECT_FALSE(aids.FollowHeading(1));  // across north
}

TEST(StabilityAidsTest, TheSteeringAidYawsTowardsTheSteeredSideByTheGap) {
    StabilityAids aids;
    aids.steerHelperAngularVelStrength = 1;
    const auto steering = engine::Quaternion::Euler(0, 20, 0);
    const auto travel = engine::Quaternion::Euler(0, 5, 0);
    const float yaw = aids.SteerYaw(steering, travel, 20);  // forward speed counts up to 10 m/s
    EXPECT_NEAR(yaw, 15.0f * 10 / 1000, 1e-4f);
    EXPECT_NEAR(aids.SteerYaw(travel, steering, 20), -yaw, 1e-6f);
    EXPECT_NEAR(aids.SteerYaw(steering, travel, -5), -yaw / 2, 1e-6f);  // backing up
    aids.MeasureTravel(0.5f, 0.5f);
    EXPECT_NEAR(aids.velocityAngle, 0.25f * 57.29578f, 1e-3f);
}

TEST(StabilityAidsTest, AngularDragGrowsWithSpeed) {
    StabilityAids aids;
    aids.angularDragHelperStrength = 0.5f;
    EXPECT_EQ(aids.AngularDrag(0), 0);
    EXPECT_FLOAT_EQ(aids.AngularDrag(100), 0.5f);
    EXPECT_EQ(aids.AngularDrag(100000), 10);
}

}  // namespace
