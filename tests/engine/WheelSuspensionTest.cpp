// The suspension carries the bus: settling at the target position, landing, bottoming out,
// load shares, and which ground it accepts.

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "WheelFixture.h"

namespace wheeltest {
namespace {

using engine::WheelCast;

constexpr float kTargetCompression = kTarget * kTravel;

float MaxSpeed(const Bus& bus) {
    return std::max(bus.velocity().magnitude(), bus.body->angularVelocity().magnitude());
}

class WheelSettleTest : public WheelTest, public ::testing::WithParamInterface<WheelCast> {};

TEST_P(WheelSettleTest, SettlesAtTheTargetPositionAndStaysStill) {
    Deck();
    Bus bus = MakeBus({}, Quaternion::identity(), 0.1f);
    for (WheelCollider* w : bus.wheels) w->castShape = GetParam();
    RunFor(1);
    const float early = std::fabs(bus.velocity().y);
    RunFor(4);
    for (WheelCollider* w : bus.wheels) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_NEAR(w->compression(), kTargetCompression, 0.001f);
    }
    EXPECT_NEAR(bus.position().y, kRestHeight, 0.001f);
    EXPECT_LT(std::fabs(bus.velocity().y), early);
    // No jitter: everything stays below 1 mm/s (and 1 mrad/s) from here on.
    float fastest = 0;
    for (int i = 0; i < 250; ++i) {
        Steps(1);
        fastest = std::max(fastest, MaxSpeed(bus));
    }
    EXPECT_LT(fastest, 0.001f);
}

INSTANTIATE_TEST_SUITE_P(Casts, WheelSettleTest,
                         ::testing::Values(WheelCast::Ray, WheelCast::Sphere),
                         [](const auto& info) {
                             return info.param == WheelCast::Ray ? "Ray" : "Sphere";
                         });

// A deck the shape of the game's (12 x 1 x 400 m): the ground is found, at the right height,
// wherever the wheel is over it.
TEST_P(WheelSettleTest, FindsTheGroundAllAlongALongNarrowDeck) {
    Deck({}, Quaternion::identity(), {12, 1, 400});
    const float top = kRadius + kTravel - kTargetCompression;
    WheelCollider& wheel = HeldWheel({0, top, 0});
    wheel.castShape = GetParam();
    int misses = 0;
    float worst = 0;
    for (int i = 0; i < 400; ++i) {
        const float x = -5 + 10 * static_cast<float>(i % 41) / 40;
        const float z = -199 + 398 * static_cast<float>(i) / 399;
        wheel.transform().SetPosition({x, top, z});
        Steps(1);
        misses += wheel.isGrounded() ? 0 : 1;
        if (wheel.isGrounded())
            worst = std::max(worst, std::fabs(wheel.compression() - kTargetCompression));
    }
    EXPECT_EQ(misses, 0);
    EXPECT_LT(worst, 0.001f);
}

TEST_F(WheelTest, LandsFromTwoMetresWithoutBouncingOff) {
    Deck();
    Bus bus = MakeBus({}, Quaternion::identity(), 2);
    int touchdown = -1, airborneAfter = 0;
    float highestAfter = 0, lowest = 10, deepest = 0;
    for (int i = 0; i < 300; ++i) {
        Steps(1);
        int grounded = 0;
        for (WheelCollider* w : bus.wheels) {
            grounded += w->isGrounded() ? 1 : 0;
            deepest = std::max(deepest, w->compression());
        }
        if (touchdown < 0 && grounded > 0) touchdown = i;
        if (touchdown < 0) continue;
        if (grounded == 0) ++airborneAfter;
        highestAfter = std::max(highestAfter, bus.position().y);
        lowest = std::min(lowest, bus.position().y);
    }
    ASSERT_GE(touchdown, 0);
    EXPECT_EQ(airborneAfter, 0);
    EXPECT_LT(highestAfter, kRestHeight + 0.1f);  // the rebound stays on the springs
    EXPECT_FLOAT_EQ(deepest, kTravel);            // it did reach the hard stop
    EXPECT_GT(lowest - kChassis.y / 2, 0.25f);    // and the chassis stayed clear of the deck
    for (WheelCollider* w : bus.wheels) EXPECT_NEAR(w->compression(), kTargetCompression, 0.002f);
}

// Pushes its body down every fixed step, as a load the suspension was not sized for.
class Press : public engine::Component {
public:
    Vector3 force;
    void FixedUpdate() override { GetComponent<Rigidbody>()->AddForce(force); }
};

TEST_F(WheelTest, HardStopHoldsAnOverloadedBusAtFullCompression) {
    Deck();
    Bus bus = MakeBus();
    RunFor(1);
    bus.body->gameObject().AddComponent<Press>().force = {0, -3 * kBusMass * 9.81f, 0};
    RunFor(3);
    for (WheelCollider* w : bus.wheels) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_FLOAT_EQ(w->compression(), kTravel);
    }
    // Below the fully compressed ride height by the stop's give, which grows with the load the
    // stop cannot see coming (the press, here about 6 cm), far from the 0.4 m the chassis has.
    const float bottomedHeight = kRestHeight - (kTravel - kTargetCompression);
    EXPECT_LT(bus.position().y, bottomedHeight);
    EXPECT_GT(bus.position().y, bottomedHeight - 0.08f);
    const float sunk = bus.position().y;
    RunFor(2);
    EXPECT_NEAR(bus.position().y, sunk, 0.001f);
    EXPECT_LT(bus.velocity().magnitude(), 0.001f);
}

TEST_F(WheelTest, LoadSharesFollowTheCentreOfMassAndKeepTheBusLevel) {
    Deck();
    Bus bus = MakeBus();
    bus.body->SetCenterOfMass({0, 0, 1.75f});  // halfway to the front axle
    RunFor(5);
    const float front = bus.wheels[0]->sprungMass(), rear = bus.wheels[2]->sprungMass();
    EXPECT_NEAR(front, 0.375f * kBusMass, 1.0f);  // 3/4 of the mass on the front axle
    EXPECT_NEAR(rear, 0.125f * kBusMass, 1.0f);
    EXPECT_FLOAT_EQ(bus.wheels[1]->sprungMass(), front);
    EXPECT_FLOAT_EQ(bus.wheels[3]->sprungMass(), rear);
    for (WheelCollider* w : bus.wheels) EXPECT_NEAR(w->compression(), kTargetCompression, 0.001f);
    EXPECT_LT(engine::Angle(bus.body->rotation(), Quaternion::identity()), 0.05f);
}

TEST_F(WheelTest, WheelForcesActOnlyAsLongAsTheWheelsAreEnabled) {
    Deck();
    Bus bus = MakeBus();
    RunFor(1);
    for (WheelCollider* w : bus.wheels) w->SetEnabled(false);
    RunFor(2);
    for (WheelCollider* w : bus.wheels) EXPECT_FALSE(w->isGrounded());
    EXPECT_NEAR(bus.position().y, kChassis.y / 2, 0.05f);  // resting on its chassis
    for (WheelCollider* w : bus.wheels) w->SetEnabled(true);
    RunFor(4);
    for (WheelCollider* w : bus.wheels) EXPECT_NEAR(w->compression(), kTargetCompression, 0.002f);
}

struct GroundAngleCase {
    float slope;     // degrees
    float maxAngle;  // degrees
    bool grounded;
    friend void PrintTo(const GroundAngleCase& c, std::ostream* os) {
        *os << "slope " << c.slope << ", max " << c.maxAngle;
    }
};

class WheelGroundAngleTest : public WheelTest,
                             public ::testing::WithParamInterface<GroundAngleCase> {};

TEST_P(WheelGroundAngleTest, RejectsGroundSteeperThanTheLimit) {
    const GroundAngleCase c = GetParam();
    Deck({}, Quaternion::AngleAxis(c.slope, Vector3::forward()), {6, 1, 6});
    WheelCollider& wheel = HeldWheel({0, 0.6f, 0});
    wheel.maxGroundAngle = c.maxAngle;
    Steps(1);
    EXPECT_EQ(wheel.isGrounded(), c.grounded);
    WheelHit hit;
    EXPECT_EQ(wheel.GetGroundHit(hit), c.grounded);
    if (c.grounded) {
        EXPECT_NEAR(engine::Angle(hit.normal, Vector3::up()), c.slope, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Slopes, WheelGroundAngleTest,
    ::testing::Values(GroundAngleCase{0, 60, true}, GroundAngleCase{45, 60, true},
                      GroundAngleCase{59, 60, true}, GroundAngleCase{61, 60, false},
                      GroundAngleCase{75, 60, false}, GroundAngleCase{45, 30, false}),
    [](const auto& info) {
        return "Slope" + std::to_string(std::lround(info.param.slope)) + "Max" +
               std::to_string(std::lround(info.param.maxAngle));
    });

TEST_F(WheelTest, GroundHitIsLeftUnchangedInTheAir) {
    WheelCollider& wheel = HeldWheel({0, 5, 0});
    Steps(1);
    WheelHit hit;
    hit.force = 123;
    EXPECT_FALSE(wheel.isGrounded());
    EXPECT_FALSE(wheel.GetGroundHit(hit));
    EXPECT_EQ(hit.force, 123);
    EXPECT_EQ(wheel.compression(), 0);
}

// A step 0.2 m high whose edge is 0.3 m ahead of the wheel's centre: the ray still sees the
// deck below, the sphere finds the edge the tyre is about to climb.
TEST_F(WheelTest, SphereCastFindsAStepEdgeThatARayMisses) {
    Deck();
    Object& step = Make("Step", {0, 0.1f, 0.3f + 2});
    step.AddComponent<BoxCollider>().size = {6, 0.2f, 4};
    const float top = kRadius + kTravel - kTargetCompression;
    WheelCollider& ray = HeldWheel({-1, top, 0});
    WheelCollider& sphere = HeldWheel({1, top, 0});
    sphere.castShape = WheelCast::Sphere;
    Steps(1);
    WheelHit rayHit, sphereHit;
    ASSERT_TRUE(ray.GetGroundHit(rayHit));
    ASSERT_TRUE(sphere.GetGroundHit(sphereHit));
    EXPECT_NEAR(ray.compression(), kTargetCompression, 0.001f);
    EXPECT_NEAR(rayHit.point.y, 0, 0.001f);
    // Touching the edge 0.3 m ahead, the centre sits sqrt(0.5^2 - 0.3^2) = 0.4 m over it (Bullet
    // rounds a box's edges by its 4 cm margin, hence the looser tolerances).
    EXPECT_NEAR(sphereHit.point.z, 0.3f, 0.015f);
    EXPECT_NEAR(sphereHit.point.y, 0.2f, 0.015f);
    EXPECT_NEAR(sphere.compression(), kTravel - (top - 0.6f), 0.015f);
    // The edge's normal points from the edge to the sphere's centre.
    EXPECT_NEAR(sphereHit.normal.y, 0.8f, 0.03f);
    EXPECT_NEAR(sphereHit.normal.z, -0.6f, 0.03f);
}

}  // namespace
}  // namespace wheeltest

namespace wheeltest {
namespace {

// The last ground hit names its collider only while that collider lives: a deck destroyed at
// the end of a frame is not handed out from the hit of the step before.
TEST_F(WheelTest, GroundHitForgetsADestroyedGroundCollider) {
    BoxCollider& deck = Deck();
    Bus bus = MakeBus();
    RunFor(0.5f);
    engine::WheelHit hit;
    ASSERT_TRUE(bus.wheels[0]->GetGroundHit(hit));
    EXPECT_EQ(hit.collider, &deck);
    engine.Destroy(deck.gameObject());
    Steps(1);  // the destroy takes effect at the end of this frame, after the wheel's step
    ASSERT_TRUE(bus.wheels[0]->GetGroundHit(hit));
    EXPECT_EQ(hit.collider, nullptr);
}

}  // namespace
}  // namespace wheeltest
