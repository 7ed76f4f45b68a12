// The low-speed hold: a braked bus stands on a 10 % slope, a parked one does not creep on the
// flat, and weak brakes or none let it roll.

#include <cmath>
#include <ostream>
#include <string>

#include "WheelFixture.h"

namespace wheeltest {
namespace {

// Parks buses on a tilted or level deck and measures how far and how fast they move once settled.
// The slope cases vary heading, braked axles and torque; the flat ones check a bus without brakes,
// then one that drives off and stops again. Each test lets the suspension settle before it takes a
// reference, so settling does not count as drift.
const float kSlopeDegrees = std::atan(0.1f) * engine::kRad2Deg;

struct ParkCase {
    std::string name;
    bool uphill;       // facing up the slope
    bool frontBrakes;  // which axles brake
    bool rearBrakes;
    float brake;  // N m per braked wheel
    bool holds;
    friend void PrintTo(const ParkCase& c, std::ostream* os) { *os << c.name; }
};

class WheelParkTest : public WheelTest, public ::testing::WithParamInterface<ParkCase> {};

// Holding 10 t on 10 % takes 10000 * 9.81 * sin(5.7 deg) = 9.8 kN at the contacts.
TEST_P(WheelParkTest, StandsOnATenPercentSlopeWhenTheBrakesCanHoldIt) {
    const ParkCase c = GetParam();
    const Quaternion tilt = Quaternion::AngleAxis(kSlopeDegrees, Vector3::right());
    Deck({}, tilt);
    // The yaw is applied before the tilt, so the wheels stay flush with the deck whichever way the
    // bus faces.
    Bus bus = MakeBus({}, tilt * Quaternion::AngleAxis(c.uphill ? 180.0f : 0.0f, Vector3::up()));
    for (int i = 0; i < 4; ++i)
        bus.wheels[static_cast<std::size_t>(i)]->brakeTorque =
            (i < 2 ? c.frontBrakes : c.rearBrakes) ? c.brake : 0;
    RunFor(2);
    const Vector3 parked = bus.position();
    RunFor(10);
    const float drift = engine::Distance(bus.position(), parked);
    if (c.holds) {
        EXPECT_LT(drift, 0.02f);
        EXPECT_LT(bus.velocity().magnitude(), 0.001f);
        for (WheelCollider* w : bus.wheels) EXPECT_TRUE(w->lowSpeedHold());
    } else {
        EXPECT_GT(drift, 5.0f);
    }
}

// With a radius of 0.5 m, rear brakes alone can give 2 * 3000 / 0.5 = 12 kN, enough for the 9.8 kN
// needed. Four at 1000 N m give only 8 kN, and the remainder moves the bus about 12 m in the
// measured 10 s.
INSTANTIATE_TEST_SUITE_P(Brakes, WheelParkTest,
                         ::testing::Values(ParkCase{"AllFacingDown", false, true, true, 3000, true},
                                           ParkCase{"AllFacingUp", true, true, true, 3000, true},
                                           ParkCase{"RearOnly", false, false, true, 3000, true},
                                           ParkCase{"TooWeak", false, true, true, 1000, false},
                                           ParkCase{"None", true, false, false, 0, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(WheelTest, ParkedWithoutBrakesOnTheFlatItNeitherCreepsNorJitters) {
    Deck();
    Bus bus = MakeBus({}, Quaternion::AngleAxis(30, Vector3::up()), 0.1f);
    RunFor(3);
    const Vector3 parked = bus.position();
    float fastest = 0;
    for (int i = 0; i < 500; ++i) {
        // Single steps let the peak speed catch a brief jitter that a reading at the end would
        // miss.
        Steps(1);
        fastest = std::max(fastest, bus.velocity().magnitude());
    }
    EXPECT_LT(engine::Distance(bus.position(), parked), 0.02f);
    EXPECT_LT(fastest, 0.001f);
    for (WheelCollider* w : bus.wheels) EXPECT_LT(std::fabs(w->rpm()), 0.01f);
}

TEST_F(WheelTest, DriveTorqueLeavesTheHoldAndBrakesReturnToIt) {
    Deck();
    Bus bus = MakeBus();
    RunFor(1);
    EXPECT_TRUE(bus.wheels[0]->lowSpeedHold());
    bus.Drive(500);
    Steps(1);
    // After one step the bus has hardly moved, so it is the torque and not the speed that ends the
    // hold.
    EXPECT_FALSE(bus.wheels[0]->lowSpeedHold());
    RunFor(2);
    // 4 * 500 / 0.5 = 4 kN on about 10 t gives roughly 0.8 m/s after 2 s.
    EXPECT_GT(bus.forwardSpeed(), 0.5f);
    bus.Drive(0);
    bus.Brake(5000);
    RunFor(2);
    EXPECT_TRUE(bus.wheels[0]->lowSpeedHold());
    EXPECT_LT(bus.velocity().magnitude(), 0.001f);
}

}  // namespace
}  // namespace wheeltest
