#include <cmath>

#include "VehicleFixture.h"

namespace vehicletest {

using kit::ScriptedAxis;

// Full throttle from rest until the box starts its first up-shift; returns the step at which it
// started, with the speed and engine speed the box saw then and one step before.
struct FirstShift {
    float speed = 0, rpm = 0;
    float speedBefore = 0, rpmBefore = 0;
    float movedAfter = -1;  // s until the vehicle had moved 5 cm
    // Stays at -1 when no up-shift came within the time allowed, so callers must check it before
    // trusting the other values.
    float at = -1;          // s
};

class DrivingTest : public DriveTest {
protected:
    // Expects a vehicle at rest in first gear and leaves the throttle held when it returns.
    FirstShift PullAway() {
        FirstShift shift;
        Hold(ScriptedAxis::Throttle, 1);
        const float startZ = position().z;
        for (int i = 1; i <= 1500; ++i) {
            // Read before the step, so they hold what the box saw one step earlier, when it had
            // not shifted yet.
            const float speedBefore = car->speed, rpmBefore = car->engineRPM;
            Steps(1);
            if (shift.movedAfter < 0 && position().z - startZ > 0.05f) shift.movedAfter = i * kStep;
            // currentGear keeps its old value until the shift delay ends, so a change under way
            // with gear 0 and direction 1 is the first up-shift just starting.
            if (car->changingGear && car->currentGear == 0 && car->direction == 1) {
                // The whole record is replaced, so movedAfter is passed back in to survive.
                shift = {car->speed, car->engineRPM,   speedBefore,
                         rpmBefore,  shift.movedAfter, i * kStep};
                return shift;
            }
        }
        return shift;
    }
};

TEST_F(DrivingTest, ADefaultCarPullsAwayAndShiftsUpAt30OnceTheEngineReaches5250) {
    LoadCar();
    const FirstShift shift = PullAway();
    ASSERT_GT(shift.at, 0);
    EXPECT_GT(shift.movedAfter, 0);
    EXPECT_LT(shift.movedAfter, 1);
    EXPECT_GE(shift.speed, 30);
    EXPECT_GE(shift.rpm, 5250);
    // One step earlier at least one condition was still unmet, which proves the shift came on the
    // first step that met both.
    EXPECT_TRUE(shift.speedBefore < 30 || shift.rpmBefore < 5250);
    Seconds(0.4f);
    EXPECT_EQ(car->currentGear, 1);
    EXPECT_FALSE(car->changingGear);
}

TEST_F(DrivingTest, ABusShiftsUpAtItsOwnShiftSpeedAndEngineSpeed) {
    LoadBus();
    const FirstShift shift = PullAway();
    ASSERT_EQ(car->gears[0].targetSpeedForNextGear, 11);  // 90 km/h x 0.75 / 6
    ASSERT_GT(shift.at, 0);
    EXPECT_LT(shift.movedAfter, 1);
    EXPECT_GE(shift.speed, 11);
    EXPECT_GE(shift.rpm, car->gearShiftUpRPM);
    EXPECT_TRUE(shift.speedBefore < 11 || shift.rpmBefore < car->gearShiftUpRPM);
    EXPECT_LT(shift.speed, 20);
}

TEST_F(DrivingTest, EveryBusReaches50In6To12SecondsAndStopsFromItWithin25Metres) {
    for (const float mass : {11000.0f, 12000.0f, 16500.0f}) {
        kit::InputSource::Of(engine).ReleaseScripted();
        game::DeckSpec deck;
        deck.length = 800;
        LoadBus(game::BusSpecForMass(mass), deck, -350);
        ASSERT_FLOAT_EQ(car->rigid->mass, mass);
        Hold(ScriptedAxis::Throttle, 1);
        const float toFifty = SecondsUntil([this] { return car->speed >= 50; }, 20);
        EXPECT_GE(toFifty, 6) << mass << " kg";
        EXPECT_LE(toFifty, 12) << mass << " kg";
        Hold(ScriptedAxis::Throttle, 0);
        Hold(ScriptedAxis::Brake, 1);
        const float from = position().z;
        ASSERT_GT(SecondsUntil([this] { return forwardSpeed() < 0.05f; }, 15), 0);
        EXPECT_LT(position().z - from, 25) << mass << " kg";
        EXPECT_GT(position().z - from, 10) << mass << " kg";  // a bus, not a wall
        EXPECT_TRUE(car->isGrounded);
    }
}

// At a light throttle the automatic clutch closes once the bus rolls, as it does at full
// throttle, so a gentle start gets going rather than slipping the clutch for ever.
TEST_F(DrivingTest, ALightThrottlePullsABusAwayWithTheClutchClosed) {
    for (const float throttle : {0.15f, 0.3f}) {
        kit::InputSource::Of(engine).ReleaseScripted();
        LoadBus();
        Hold(ScriptedAxis::Throttle, throttle);
        Seconds(20);
        EXPECT_LT(car->clutchInput, 0.05f) << throttle;
        EXPECT_GT(car->speed, 100 * throttle) << throttle;
    }
}

// Held at the brake pedal from a standstill, reverse engages and backs the vehicle away up to
// its own reverse speed and no faster, however long the pedal is held; the clutch engages in
// reverse as it does in first gear.
TEST_F(DrivingTest, ReverseBacksAwayNoFasterThanTheReverseSpeed) {
    struct Case {
        const char* what;
        float reverseSpeed;  // km/h
        bool bus;
    };
    game::DeckSpec deck;
    deck.length = 1000;
    for (const Case c :
         {Case{"bus", 16, true}, Case{"slow bus", 8, true}, Case{"default car", 20, false}}) {
        kit::InputSource::Of(engine).ReleaseScripted();
        if (c.bus) {
            game::BusSpec design;
            design.reverseSpeed = c.reverseSpeed;
            LoadBus(design, deck, 300);
        } else {
            LoadCar({}, deck);
        }
        ASSERT_EQ(car->reverseSpeed, c.reverseSpeed) << c.what;
        Hold(ScriptedAxis::Brake, 1);
        float fastest = 0;
        for (int i = 0; i * kStep < 40; ++i) {
            Steps(1);
            fastest = std::max(fastest, -forwardSpeed() * 3.6f);
        }
        EXPECT_EQ(car->direction, -1) << c.what;
        EXPECT_LE(fastest, c.reverseSpeed * 1.03f + 0.3f) << c.what;
        EXPECT_GE(fastest, c.reverseSpeed * 0.9f) << c.what;
        EXPECT_LT(car->clutchInput, 0.05f) << c.what;
        EXPECT_EQ(car->WheelStatus().maxspeed, c.reverseSpeed) << c.what;
    }
}

TEST_F(DrivingTest, ABusTurnsAroundWithinA12MetreRadiusAtLowSpeed) {
    game::DeckSpec pad;
    pad.width = 100;
    pad.length = 100;
    LoadBus({}, pad, 0);
    Hold(ScriptedAxis::Steer, 1);
    Hold(ScriptedAxis::Throttle, 0.3f);
    Seconds(3);
    Hold(ScriptedAxis::Throttle, 0);  // let it roll on at walking pace
    for (int i = 0; i < 5; ++i) {
        Seconds(1);
        const float yawRate = std::fabs(body().angularVelocity().y);
        // Guards the division below: without a real turn the radius would be huge or undefined.
        ASSERT_GT(yawRate, 0.01f);
        // The outer front wheel draws the widest circle.
        const engine::Vector3 outer = car->FrontLeftWheelCollider->transform().position();
        // On a circle, radius is speed over yaw rate: 3 m/s at 0.3 rad/s gives 10 m. Taking the
        // velocity at the wheel itself gives that wheel's own circle, not the body's.
        const float radius = body().GetPointVelocity(outer).magnitude() / yawRate;
        EXPECT_LT(radius, 12) << "after " << i + 4 << " s at " << car->speed << " km/h";
        EXPECT_LT(car->speed, 15);
    }
}

TEST_F(DrivingTest, ACoastingBusLosesSpeed) {
    LoadBus();
    Hold(ScriptedAxis::Throttle, 1);
    ASSERT_GT(SecondsUntil([this] { return car->speed >= 30; }, 10), 0);
    Hold(ScriptedAxis::Throttle, 0);
    Seconds(0.5f);
    const float before = car->speed;
    Seconds(3);
    EXPECT_LT(car->speed, before);
    // The upper bound on the loss separates coasting from braking.
    EXPECT_GT(car->speed, before - 10);
}

TEST_F(DrivingTest, BrakedToRestItStaysThere) {
    // With autoReverse on, the brake still held at rest would engage reverse and drive the bus
    // away.
    settings().autoReverse = false;
    LoadBus();
    Hold(ScriptedAxis::Throttle, 1);
    Seconds(5);
    Hold(ScriptedAxis::Throttle, 0);
    Hold(ScriptedAxis::Brake, 1);
    ASSERT_GT(SecondsUntil([this] { return car->speed < 0.1f; }, 10), 0);
    const engine::Vector3 rest = position();
    Seconds(3);
    EXPECT_LT(engine::Distance(position(), rest), 0.01f);
    EXPECT_EQ(car->direction, 1);
}

TEST_F(DrivingTest, TheSteeringLimitShrinksWithSpeed) {
    game::DeckSpec deck;
    deck.length = 1000;
    LoadCar({}, deck);
    Hold(ScriptedAxis::Throttle, 1);
    ASSERT_GT(SecondsUntil([this] { return car->speed >= 100; }, 20), 0);
    Hold(ScriptedAxis::Steer, 1);
    Steps(2);  // the frame reads the wheel after the step; the next step steers with it
    // At exactly 100 km/h the limit is 22.5 degrees, and this wheel turns to 36.84 / 40 of it,
    // about 20.7, hence the final bound of 22.
    const float limit = engine::Lerp(40, 5, car->speed / 200);
    EXPECT_NEAR(car->steerAngle, limit, 1e-3f);
    EXPECT_NEAR(car->FrontLeftWheelCollider->wheelCollider().steerAngle,
                car->steerInput * limit * 36.84f / 40, 0.01f);
    EXPECT_LT(car->FrontLeftWheelCollider->wheelCollider().steerAngle, 22);
}

TEST_F(DrivingTest, ABusWithItsHandbrakeOnStandsStillOnA10PercentSlope) {
    game::DeckSpec slope;
    slope.grade = 0.1f;
    Load([this, slope](engine::Engine& e) {
        game::BuildDeck(e, slope);
        engine::Object& root = NewBusRoot(e, {0, game::DeckHeightAt(slope, 0), 0});
        // Pitches the bus nose up by atan(0.1), about 5.7 degrees, before set-up, so its wheels
        // meet the slope evenly.
        root.transform().SetEulerAngles({-std::atan(slope.grade) * engine::kRad2Deg, 0, 0});
        car = &game::SetUpBus(root);
    });
    Hold(ScriptedAxis::Handbrake, 1);
    Seconds(1);
    const engine::Vector3 parked = position();
    Seconds(10);
    EXPECT_LT(engine::Distance(position(), parked), 0.02f);
    EXPECT_TRUE(car->isGrounded);
    // Let go and it rolls back down.
    Hold(ScriptedAxis::Handbrake, 0);
    Seconds(3);
    // Proves that the handbrake was what held the bus and that the slope is steep enough to move
    // it.
    EXPECT_LT(position().z, parked.z - 1);
}

// The bus's root stands on the road: put on a road point at rest, it sits on its wheels at
// their rest compression at once rather than popping up out of the deck.
TEST_F(DrivingTest, ABusPutOnTheRoadStandsStillOnItsWheels) {
    LoadBus();
    float fastest = 0;
    for (int i = 0; i < 50; ++i) {
        Steps(1);
        fastest = std::max(fastest, std::fabs(body().velocity().y));
    }
    EXPECT_LT(fastest, 0.05f);
    EXPECT_NEAR(position().y, kDeckTop, 0.02f);
    for (const kit::WheelComponent* w : car->allWheelColliders) {
        const engine::WheelCollider& wheel = w->wheelCollider();
        EXPECT_TRUE(wheel.isGrounded());
        EXPECT_NEAR(wheel.compression(), wheel.targetPosition * wheel.suspensionDistance, 0.01f);
    }
}

TEST_F(DrivingTest, ABusDroppedFrom2MetresLandsWithoutBouncingOff) {
    Load([this](engine::Engine& e) {
        game::BuildDeck(e);
        car = &game::SetUpBus(NewBusRoot(e, {0, kDeckTop + 2, 0}));
    });
    ASSERT_GT(SecondsUntil([this] { return car->isGrounded; }, 2), 0);
    float highest = position().y;
    bool leftTheGround = false;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        highest = std::max(highest, position().y);
        for (const kit::WheelComponent* w : car->allWheelColliders)
            if (!w->wheelCollider().isGrounded()) leftTheGround = true;
    }
    EXPECT_FALSE(leftTheGround);
    const float rest = kDeckTop;  // the bus root stands on the road
    EXPECT_LT(highest, rest + 0.05f);
    EXPECT_NEAR(position().y, rest, 0.01f);
    EXPECT_LT(body().velocity().magnitude(), 0.01f);
}

}  // namespace vehicletest
