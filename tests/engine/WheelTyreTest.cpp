// Drive, brake and steer through the tyres: speeds, rpm, locking, slips and their signs.

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "WheelFixture.h"

namespace wheeltest {
namespace {

constexpr float kWheelInertia = 0.5f * 100 * kRadius * kRadius;  // TuneForBus's 100 kg wheels
// The bus as the tyres feel it: its own mass and the four wheels' spin inertia at the rim.
constexpr float kRollingMass = kBusMass + 4 * kWheelInertia / (kRadius * kRadius);

// -1, 0 or 1: which side of (-dead, dead) the value is on.
int SignBeyond(float value, float dead) {
    return value > dead ? 1 : value < -dead ? -1 : 0;
}

float GroundRpm(float speed) {
    return speed / (2 * engine::kPi * kRadius) * 60;
}

WheelHit HitOf(const WheelCollider& wheel) {
    WheelHit hit;
    EXPECT_TRUE(wheel.GetGroundHit(hit)) << wheel.gameObject().name() << " is in the air";
    return hit;
}

class WheelTyreTest : public WheelTest {
protected:
    void SetUp() override {
        Deck();
        bus = MakeBus();
        RunFor(1);
    }
    // Rolling freely straight ahead at `speed`.
    void Roll(float speed) {
        bus.body->SetVelocity({0, 0, speed});
        RunFor(0.5f);
    }
    Bus bus;
};

TEST_F(WheelTyreTest, DriveTorqueAcceleratesAndRpmFollowsGroundSpeed) {
    const float torque = 2000;
    bus.Drive(torque);
    RunFor(5);
    const float expected = 4 * torque / kRadius / kRollingMass * 5;
    EXPECT_NEAR(bus.forwardSpeed(), expected, 0.02f * expected);
    EXPECT_NEAR(bus.position().x, 0, 0.001f);  // straight
    // Under torque the tyre turns a little faster than the ground passes: its slip.
    for (WheelCollider* w : bus.wheels) {
        const float ratio = w->rpm() / GroundRpm(bus.forwardSpeed());
        EXPECT_GT(ratio, 1.0f);
        EXPECT_LT(ratio, 1.06f);
        EXPECT_NEAR(ratio - 1, HitOf(*w).forwardSlip, 0.005f);
    }
    bus.Drive(0);
    RunFor(1);
    for (WheelCollider* w : bus.wheels)
        EXPECT_NEAR(w->rpm(), GroundRpm(bus.forwardSpeed()), 0.002f * w->rpm());
}

TEST_F(WheelTyreTest, ReverseTorqueRollsBackwardsWithNegativeRpm) {
    bus.Drive(-2000);
    RunFor(3);
    EXPECT_LT(bus.forwardSpeed(), -4);
    for (WheelCollider* w : bus.wheels) {
        EXPECT_NEAR(w->rpm(), GroundRpm(bus.forwardSpeed()) * 1.04f, 0.03f * -w->rpm());
        EXPECT_LT(w->rpm(), 0);
        EXPECT_LT(HitOf(*w).forwardSlip, 0);  // spinning faster backwards than the ground
    }
}

TEST_F(WheelTyreTest, BrakesBringTheBusToRestWithoutReversing) {
    Roll(8);
    const float start = bus.position().z, speed = bus.forwardSpeed();
    const float brake = 5000;  // below what the tyres can take: no locking
    bus.Brake(brake);
    int steps = 0;
    while (bus.forwardSpeed() > 0.01f && steps < 500) {
        Steps(1);
        ++steps;
    }
    ASSERT_LT(steps, 500);
    const float deceleration = 4 * brake / kRadius / kRollingMass;
    EXPECT_NEAR(bus.position().z - start, speed * speed / (2 * deceleration), 0.3f);
    // The body pitches back on its springs as it stops, but the tyres hold where they stopped.
    const float stopped = bus.position().z;
    float furthestBack = 0, lowestRpm = 0;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        furthestBack = std::min(furthestBack, bus.position().z - stopped);
        for (WheelCollider* w : bus.wheels) lowestRpm = std::min(lowestRpm, w->rpm());
    }
    EXPECT_GT(furthestBack, -0.01f);
    EXPECT_GT(lowestRpm, -0.05f);
    EXPECT_LT(bus.velocity().magnitude(), 0.001f);
}

TEST_F(WheelTyreTest, LockedWheelsSlideAtTheAsymptote) {
    Roll(10);
    bus.Brake(1e5f);
    Steps(2);
    const float before = bus.forwardSpeed();
    Steps(10);
    for (WheelCollider* w : bus.wheels) {
        EXPECT_EQ(w->rpm(), 0);
        EXPECT_FLOAT_EQ(HitOf(*w).forwardSlip, -1);  // faster than the floor: -v / v
    }
    // The locked wheels don't spin, so only the bus's own mass slows.
    const float deceleration = (before - bus.forwardSpeed()) / (10 * kDt);
    EXPECT_NEAR(deceleration, 0.5f * 9.81f, 0.1f);
}

// With a slip limit the brake lets go, within each sub-step, of what would lock the tyre: the
// slip stays at the limit, near the curve's peak, so the bus stops harder than on locked wheels,
// and a harder brake never stops later. A brake too weak to reach the limit is left whole.
TEST_F(WheelTyreTest, TheAntiLockHoldsTheSlipAtItsLimitAndAHarderBrakeNeverStopsLater) {
    auto stopping = [this](float brake, float limit, bool& letGo, float& lowestSlip) {
        bus.body->transform().SetPosition({0, bus.position().y, -150});
        Roll(15);
        for (WheelCollider* w : bus.wheels) w->brakeSlipLimit = limit;
        bus.Brake(brake);
        const float from = bus.position().z;
        letGo = false;
        lowestSlip = 0;
        for (int i = 0; i < 1000 && bus.forwardSpeed() > 0.05f; ++i) {
            Steps(1);
            for (WheelCollider* w : bus.wheels) {
                letGo = letGo || w->brakeLetGo();
                if (bus.forwardSpeed() > 3)
                    lowestSlip = std::min(lowestSlip, HitOf(*w).forwardSlip);
            }
        }
        bus.Brake(0);
        return bus.position().z - from;
    };
    bool letGo = false;
    float slip = 0;
    const float locked = stopping(1e5f, 0, letGo, slip);
    EXPECT_FALSE(letGo);
    EXPECT_FLOAT_EQ(slip, -1);
    float previous = 1e9f;
    for (const float brake : {4000.0f, 8000.0f, 12000.0f, 20000.0f, 1e5f}) {
        const float metres = stopping(brake, 0.35f, letGo, slip);
        EXPECT_LE(metres, previous + 0.01f) << brake;
        EXPECT_GE(slip, -0.35f - 1e-4f) << brake;
        previous = metres;
        if (brake == 4000) {
            EXPECT_FALSE(letGo);
        }
        if (brake == 1e5f) {
            EXPECT_TRUE(letGo);
            EXPECT_LT(metres, 0.9f * locked);
        }
    }
}

TEST_F(WheelTyreTest, SteeringRightTurnsClockwiseSeenFromAbove) {
    for (float steer : {20.0f, -20.0f}) {
        SCOPED_TRACE(steer);
        Bus other = MakeBus({steer * 2, 0, 0});
        RunFor(1);
        other.Drive(1000);
        RunFor(3);
        other.Steer(steer);
        RunFor(2);
        other.Drive(0);
        const float yawRate = other.body->angularVelocity().y;
        EXPECT_GT(yawRate * steer, 0.05f * std::fabs(steer));
        EXPECT_GT((other.position().x - steer * 2) * steer, 0.5f * std::fabs(steer));
        // The rear tyres slide outwards (left in a right turn), the front ones steer into it.
        EXPECT_LT(HitOf(*other.wheels[2]).sidewaysSlip * steer, 0);
    }
}

// Tyre forces act at the contact, below the centre of mass, so the bus leans out of a turn; a
// force point asked for far above it is held at its level, where the bus does not lean at all
// (rather than into the turn).
TEST_F(WheelTyreTest, TyreForcesActNoHigherThanTheCentreOfMass) {
    auto leanInRightTurn = [&](float forceAppPointDistance) {
        Bus other = MakeBus({forceAppPointDistance, 0, 0});
        for (WheelCollider* w : other.wheels) w->forceAppPointDistance = forceAppPointDistance;
        RunFor(1);
        other.body->SetVelocity({0, 0, 6});
        RunFor(0.5f);
        other.Steer(15);
        RunFor(1.5f);
        EXPECT_GT(other.body->angularVelocity().y, 0.2f);      // turning
        return (other.body->rotation() * Vector3::right()).y;  // > 0: leaning left, outwards
    };
    EXPECT_GT(leanInRightTurn(0), 0.005f);
    EXPECT_NEAR(leanInRightTurn(100), 0, 0.002f);
}

// Forward and sideways forces share one friction ellipse: a tyre driven at its limit has
// little left to stop a slide.
TEST_F(WheelTyreTest, DrivingAtTheLimitLeavesLessSidewaysGrip) {
    auto sidewaysLoss = [&](float torque) {
        Bus other = MakeBus({torque > 0 ? 20.0f : -20.0f, 0, 0});
        RunFor(1);
        other.body->SetVelocity({0, 0, 8});
        RunFor(0.5f);
        other.body->SetVelocity({2, 0, 8});
        other.Drive(torque);
        Steps(2);
        return 2 - other.velocity().x;
    };
    const float free = sidewaysLoss(0), driven = sidewaysLoss(12000);
    EXPECT_GT(free, 0.2f);
    EXPECT_LT(driven, 0.85f * free);
}

struct SpinCase {
    std::string name;
    float motor;  // N m, from rest
    float brake;  // N m
    int sign;     // where the spin goes: +1, 0 (held), -1
    friend void PrintTo(const SpinCase& c, std::ostream* os) { *os << c.name; }
};

class WheelSpinTest : public WheelTest, public ::testing::WithParamInterface<SpinCase> {};

// A wheel in the air: the brake pulls its spin to 0 and holds it there, never beyond.
TEST_F(WheelTest, BrakeStopsASpinningWheelWithoutReversingIt) {
    for (float brake : {20.0f, 200.0f, 1e6f}) {
        SCOPED_TRACE(brake);
        Bus lifted = MakeBus({brake, 50, 0});
        lifted.body->useGravity = false;
        lifted.Drive(200);
        RunFor(0.5f);
        WheelCollider& w = *lifted.wheels[0];
        ASSERT_FALSE(w.isGrounded());
        const float spin = w.angularVelocity();
        ASSERT_GT(spin, 7);
        lifted.Drive(0);
        lifted.Brake(brake);
        // d spin / dt = -(brake + damping * spin) / inertia, until it stops.
        const float damping = w.wheelDampingRate, ratio = brake / damping;
        const float stopsAfter = kWheelInertia / damping * std::log((spin + ratio) / ratio);
        int steps = 0;
        float previous = spin;
        while (w.angularVelocity() > 0 && steps < 1000) {
            Steps(1);
            ++steps;
            EXPECT_LE(w.angularVelocity(), previous);
            previous = w.angularVelocity();
        }
        EXPECT_EQ(w.angularVelocity(), 0);
        EXPECT_NEAR(steps * kDt, stopsAfter, kDt);
        RunFor(1);
        EXPECT_EQ(w.angularVelocity(), 0);
        EXPECT_EQ(w.rpm(), 0);
    }
}

TEST_P(WheelSpinTest, BrakeHoldsAgainstSmallerTorquesOnly) {
    const SpinCase c = GetParam();
    Bus lifted = MakeBus({0, 50, 0});
    lifted.body->useGravity = false;
    lifted.Drive(c.motor);
    lifted.Brake(c.brake);
    RunFor(1);
    for (WheelCollider* w : lifted.wheels) {
        EXPECT_EQ(SignBeyond(w->angularVelocity(), c.sign == 0 ? 0.0f : 1.0f), c.sign);
    }
}

INSTANTIATE_TEST_SUITE_P(Torques, WheelSpinTest,
                         ::testing::Values(SpinCase{"NoBrake", 100, 0, 1},
                                           SpinCase{"BrakeHoldsForward", 90, 100, 0},
                                           SpinCase{"BrakeHoldsBackward", -90, 100, 0},
                                           SpinCase{"MotorBeatsBrake", 150, 100, 1},
                                           SpinCase{"ReverseBeatsBrake", -150, 100, -1}),
                         [](const auto& info) { return info.param.name; });

struct SlipCase {
    std::string name;
    std::function<void(WheelTest&, Bus&)> act;
    int forwardSign;   // of every wheel's forward slip, 0 inside (-dead, dead)
    int sidewaysSign;  // the same for the sideways slip
    float dead = 1e-3f;
    friend void PrintTo(const SlipCase& c, std::ostream* os) { *os << c.name; }
};

class WheelSlipTest : public WheelTyreTest, public ::testing::WithParamInterface<SlipCase> {};

TEST_P(WheelSlipTest, SlipsHaveTheDocumentedSigns) {
    const SlipCase c = GetParam();
    c.act(*this, bus);
    for (WheelCollider* w : bus.wheels) {
        SCOPED_TRACE(w->gameObject().name());
        const WheelHit hit = HitOf(*w);
        EXPECT_TRUE(std::isfinite(hit.forwardSlip) && std::isfinite(hit.sidewaysSlip));
        EXPECT_EQ(SignBeyond(hit.forwardSlip, c.dead), c.forwardSign) << hit.forwardSlip;
        EXPECT_EQ(SignBeyond(hit.sidewaysSlip, c.dead), c.sidewaysSign) << hit.sidewaysSlip;
    }
}

void Steps(WheelTest& t, int n) {
    for (int i = 0; i < n; ++i) t.engine.Tick(kDt);
}

void Slide(WheelTest& t, Bus& bus, float sideways) {
    bus.body->SetVelocity({0, 0, 8});
    Steps(t, 25);
    bus.body->SetVelocity({sideways, 0, 8});
    Steps(t, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WheelSlipTest,
    ::testing::Values(SlipCase{"AtRest", [](WheelTest& t, Bus&) { Steps(t, 10); }, 0, 0},
                      SlipCase{"DriveFromRest",
                               [](WheelTest& t, Bus& bus) {
                                   bus.Drive(3000);
                                   Steps(t, 1);
                               },
                               1, 0},
                      SlipCase{"Driving",
                               [](WheelTest& t, Bus& bus) {
                                   bus.Drive(3000);
                                   Steps(t, 50);
                               },
                               1, 0},
                      SlipCase{"Reversing",
                               [](WheelTest& t, Bus& bus) {
                                   bus.Drive(-3000);
                                   Steps(t, 50);
                               },
                               -1, 0},
                      SlipCase{"Braking",
                               [](WheelTest& t, Bus& bus) {
                                   bus.body->SetVelocity({0, 0, 8});
                                   Steps(t, 25);
                                   bus.Brake(5000);
                                   Steps(t, 5);
                               },
                               -1, 0},
                      SlipCase{"SlidingRight", [](WheelTest& t, Bus& bus) { Slide(t, bus, 0.5f); },
                               0, 1, 0.01f},
                      SlipCase{"SlidingLeft", [](WheelTest& t, Bus& bus) { Slide(t, bus, -0.5f); },
                               0, -1, 0.01f}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace wheeltest
