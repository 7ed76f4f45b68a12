#include <gtest/gtest.h>

#include <cmath>

#include "game/vehicle/AirAttitude.h"
#include "level/LevelFixture.h"

namespace {

struct AirAttitudeTest : leveltest::LevelFixture, ::testing::Test {
    // Throws the bus high over the first course, nose 30 degrees up and rolled 20, flying level
    // forward; returns its pitch and roll (degrees) after `seconds`.
    engine::Vector3 Thrown(bool active, float seconds) {
        Open(0, 0);
        bus().GetComponent<game::AirAttitude>()->active = active;
        Place({0, 60, 100}, engine::Quaternion::Euler(-30, 0, 20));
        body().SetVelocity({0, 4, 15});
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) engine.Tick(kDt);
        const engine::Vector3 forward = bus().transform().forward();
        const engine::Vector3 right = bus().transform().right();
        const float pitch = std::asin(std::clamp(forward.y, -1.0f, 1.0f)) * 57.2958f;
        const float roll = std::asin(std::clamp(right.y, -1.0f, 1.0f)) * 57.2958f;
        return {pitch, roll, 0};
    }
};

// In the air the aid brings the nose down to the flight path (no steeper than its limit) and the
// roof up within a second; without it the bus keeps the attitude it was thrown with.
TEST_F(AirAttitudeTest, LevelsATumbledBusWithTheFlightPathWithinASecond) {
    const engine::Vector3 aided = Thrown(true, 1.0f);
    const float limit = bus().GetComponent<game::AirAttitude>()->maxPitch;
    EXPECT_LT(aided.x, 10);  // no longer nose-up: following a path that now falls
    EXPECT_GT(aided.x, -limit - 3);
    EXPECT_LT(std::abs(aided.y), 5);

    const engine::Vector3 left = Thrown(false, 1.0f);
    EXPECT_GT(left.x, 20);
    EXPECT_GT(std::abs(left.y), 12);
}

// On the ground it does nothing: a bus standing on the road is not turned.
TEST_F(AirAttitudeTest, OnTheGroundItLeavesTheBusAlone) {
    Open(0, 0);
    for (int i = 0; i < 120; ++i) engine.Tick(kDt);
    EXPECT_EQ(bus().GetComponent<game::AirAttitude>()->airborneSeconds(), 0);
    EXPECT_LT(body().angularVelocity().magnitude(), 0.05f);
}

}  // namespace
