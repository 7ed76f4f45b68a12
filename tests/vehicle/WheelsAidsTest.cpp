/*
 * Pins down how a car turns its inputs and motion into per-wheel brake, steer and motor values,
 * and what its driving aids add on top. WheelsTest loads a car and lets it settle. Many tests then
 * set fields, call one method such as Wheels() or SteerHelper() directly and read the result
 * before a physics step can disturb it; others run whole steps and measure the body. AirborneTest
 * builds on the settled car by lifting it weightless off the road. The last two tests start from
 * DriveTest because they must change the setup before or while the car loads.
 */
#include <cmath>

#include "VehicleFixture.h"

namespace vehicletest {

using game::AiCar;

class WheelsTest : public DriveTest {
protected:
    // Settled on its wheels: grounded, with the steering aid's markers made.
    WheelsTest() {
        LoadCar();
        Steps(5);
    }
    kit::WheelComponent& fl() const { return *car->FrontLeftWheelCollider; }
    kit::WheelComponent& fr() const { return *car->FrontRightWheelCollider; }
    kit::WheelComponent& rl() const { return *car->RearLeftWheelCollider; }
    kit::WheelComponent& rr() const { return *car->RearRightWheelCollider; }
    static float brakeOf(const kit::WheelComponent& w) { return w.wheelCollider().brakeTorque; }
};

// A handbrake above 0.5 takes over: the rear gets handbrake * 2000, here 1020, and the front is
// left uncommanded. At exactly 0.5 the pedal still rules, with brake * 2000 in front and half that
// at the rear. Below a pedal of 0.05 the brakes are released to 0, unless ESPAct is set, in which
// case Wheels() leaves the torques as they were.
TEST_F(WheelsTest, BrakeCommandsByHandbrakePedalAndESP) {
    car->ABS = false;
    struct Case {
        float handbrake, brake;
        bool espAct;
        float front, rear;  // brake torque reaching the colliders
    };
    const float kept = 777;  // a front brake not commanded keeps this
    for (const Case c : {Case{0.51f, 1, false, kept, 0.51f * 2000},
                         Case{0.5f, 1, false, 2000, 1000}, Case{0, 0.05f, false, 100, 50},
                         Case{0, 0.049f, false, 0, 0}, Case{0, 0.049f, true, kept, kept}}) {
        // Reseeded for each case, since a torque left by the previous one would hide whether
        // Wheels() wrote anything.
        for (kit::WheelComponent* w : car->allWheelColliders) w->wheelCollider().brakeTorque = kept;
        car->handbrakeInput = c.handbrake;
        car->brakeInput = c.brake;
        car->ESPAct = c.espAct;
        car->Wheels();
        EXPECT_FLOAT_EQ(brakeOf(fl()), c.front) << c.handbrake << " " << c.brake << " " << c.espAct;
        EXPECT_FLOAT_EQ(brakeOf(fr()), c.front);
        EXPECT_FLOAT_EQ(brakeOf(rl()), c.rear) << c.handbrake << " " << c.brake << " " << c.espAct;
        EXPECT_FLOAT_EQ(brakeOf(rr()), c.rear);
    }
}

// Stale values are planted on wheels that lack the matching role; Wheels() must overwrite them
// with 0 rather than skip the wheel. The front right wheel, still braking, shows that the pedal
// itself was working.
TEST_F(WheelsTest, WheelsThatAreNotPoweredBrakedOrSteeredAreClearedEveryStep) {
    car->throttleInput = 1;
    car->steerInput = 1;
    car->brakeInput = 1;
    fl().isBraking = false;
    rl().wheelCollider().steerAngle = 12;
    fl().wheelCollider().motorTorque = 99;
    car->Wheels();
    EXPECT_EQ(brakeOf(fl()), 0);
    EXPECT_EQ(rl().wheelCollider().steerAngle, 0);
    EXPECT_EQ(fl().wheelCollider().motorTorque, 0);
    EXPECT_GT(brakeOf(fr()), 0);
}

// In a right turn the left wheel is the outer one and gets the smaller angle. Reversing the input
// swaps the two magnitudes and flips their signs.
TEST_F(WheelsTest, FullLockTurnsTheOuterWheel36Point84AndTheInner46Point12Degrees) {
    car->steerInput = 1;
    car->steerAngle = 40;
    car->Wheels();
    EXPECT_NEAR(fl().wheelCollider().steerAngle, 36.84f, 0.01f);
    EXPECT_NEAR(fr().wheelCollider().steerAngle, 46.12f, 0.01f);
    car->steerInput = -1;
    car->Wheels();
    EXPECT_NEAR(fl().wheelCollider().steerAngle, -46.12f, 0.01f);
    EXPECT_NEAR(fr().wheelCollider().steerAngle, -36.84f, 0.01f);
    // The multiplier scales this wheel alone: -36.84 * 0.5 = -18.42.
    fr().steeringMultiplier = 0.5f;
    car->Wheels();
    EXPECT_NEAR(fr().wheelCollider().steerAngle, -18.42f, 0.01f);  // outside wheel, half input
}

TEST_F(WheelsTest, TheDrivenWheelsGetTheDriveTorqueThroughTractionControl) {
    car->TCS = false;
    car->engineRPM = 4500;
    car->throttleInput = 1;
    car->clutchInput = 0;
    // The torque is split by this count, so the expected value for one rear wheel ends in / 2.
    car->poweredWheels = 2;
    car->Wheels();
    EXPECT_NEAR(rl().wheelCollider().motorTorque, 250 * 4.35f * 3.23f / 2, 0.05f);
    EXPECT_EQ(fl().wheelCollider().motorTorque, 0);
    // Just past maxspeed the drive is cut to zero, not tapered.
    car->speed = car->maxspeed + 0.1f;
    car->Wheels();
    EXPECT_EQ(rl().wheelCollider().motorTorque, 0);
}

TEST_F(WheelsTest, DriftAndESPFlags) {
    struct Drift {
        float slip, speed, angle;
        bool drifting;
    };
    // Above a speed of 10 the angle is 0.75 * slip, so 0.4 gives 0.3; at exactly 10 it is 0. The
    // flag depends on the size of the slip, not on the angle: 0.25 is not yet a drift, 0.26 is,
    // whatever the sign.
    for (const Drift d : {Drift{0.4f, 10, 0, true}, Drift{0.4f, 10.01f, 0.3f, true},
                          Drift{-0.25f, 50, -0.1875f, false}, Drift{-0.26f, 50, -0.195f, true}}) {
        rr().contact.sidewaysSlip = d.slip;
        car->speed = d.speed;
        car->DriftVariables();
        EXPECT_FLOAT_EQ(car->driftAngle, d.angle) << d.slip << " " << d.speed;
        EXPECT_EQ(car->driftingNow, d.drifting);
    }
    struct Slips {
        float fl, fr, rl, rr;
        bool under, over;
    };
    // The two slips of an axle are added with their signs, and a sum of magnitude 0.5 or more sets
    // the flag: 0.25 + 0.25 does, 0.25 + 0.24 does not, and 0.1 - 0.6 = -0.5 does.
    for (const Slips s :
         {Slips{0.25f, 0.25f, 0, 0, true, false}, Slips{0.25f, 0.24f, 0, 0, false, false},
          Slips{-0.3f, -0.2f, 0.1f, -0.6f, true, true}, Slips{0, 0, 0.3f, 0.2f, false, true}}) {
        fl().contact.sidewaysSlip = s.fl;
        fr().contact.sidewaysSlip = s.fr;
        rl().contact.sidewaysSlip = s.rl;
        rr().contact.sidewaysSlip = s.rr;
        car->ESPCheck(0);
        EXPECT_FLOAT_EQ(car->frontSlip, s.fl + s.fr);
        EXPECT_FLOAT_EQ(car->rearSlip, s.rl + s.rr);
        EXPECT_EQ(car->underSteering, s.under) << s.fl << " " << s.fr;
        EXPECT_EQ(car->overSteering, s.over) << s.rl << " " << s.rr;
        EXPECT_EQ(car->ESPAct, s.under || s.over);
    }
}

// Drag is speed / 1000, capped at 10.
TEST_F(WheelsTest, TheAngularDragAidGrowsWithSpeed) {
    for (const auto& [speed, drag] :
         {std::pair{0.0f, 0.0f}, {100.0f, 0.1f}, {10000.0f, 10.0f}, {20000.0f, 10.0f}}) {
        car->speed = speed;
        car->AngularDragHelper();
        EXPECT_FLOAT_EQ(car->rigid->angularDrag, drag) << speed;
    }
}

TEST_F(WheelsTest, TheCentreOfMassFollowsTheMarker) {
    EXPECT_NEAR(engine::Distance(car->rigid->centerOfMass(), {0, 0.5f, 0}), 0, 1e-5f);
    car->COM->transform().SetLocalPosition({0, 0.3f, 0.2f});
    Steps(1);
    EXPECT_NEAR(engine::Distance(car->rigid->centerOfMass(), {0, 0.3f, 0.2f}), 0, 1e-5f);
}

TEST_F(WheelsTest, ItIsGroundedOnlyWhileEveryWheelTouches) {
    EXPECT_TRUE(car->isGrounded);
    car->rigid->useGravity = false;
    // Lifting the car with gravity off keeps it from falling back before the wheels have recorded
    // that they lost contact.
    car->transform().SetPosition(position() + engine::Vector3{0, 2, 0});
    Steps(2);
    EXPECT_FALSE(car->isGrounded);
}

TEST_F(WheelsTest, TheSteeringAidFirstMakesItsMarkers) {
    ASSERT_TRUE(car->steeringDirection);
    ASSERT_TRUE(car->velocityDirection);
    struct Marker {
        engine::Object* object;
        const char* name;
        engine::Vector3 position;
    };
    for (const Marker m :
         {Marker{car->steeringDirection.get(), "Steering Direction", {1, 2, 0}},
          Marker{car->velocityDirection.get(), "Velocity Direction", {-1, 2, 0}}}) {
        EXPECT_EQ(m.object->name(), m.name);
        EXPECT_EQ(m.object->parent(), &car->gameObject());
        EXPECT_EQ(m.object->transform().localPosition(), m.position);
        EXPECT_EQ(m.object->transform().localScale(), (engine::Vector3{0.1f, 0.1f, 3}));
    }
    engine.Destroy(*car->velocityDirection);
    Steps(2);
    ASSERT_TRUE(car->velocityDirection);  // made again
}

// The velocity turns by 0.05 of the heading change: 4 degrees give 0.2, and -9 give -0.45. A
// change of 12 is too large and turns nothing. The difference is taken without wrapping, so 359 to
// 0.5 counts as -358.5 and is also ignored. oldRotation is updated in all these cases, ready for
// the next call.
TEST_F(WheelsTest, TheSteeringAidTurnsTheVelocityWithSmallHeadingChangesOnly) {
    struct Case {
        float old, heading;  // degrees
        float turn;          // of the velocity, degrees
    };
    for (const Case c :
         {Case{0, 4, 0.2f}, Case{10, 1, -0.45f}, Case{359, 0.5f, 0}, Case{0, 12, 0}}) {
        car->transform().SetEulerAngles({0, c.heading, 0});
        car->oldRotation = c.old;
        const engine::Vector3 before{0, 0, 5};
        car->rigid->SetVelocity(before);
        car->SteerHelper();
        const engine::Vector3 after = car->rigid->velocity();
        const float turned = std::atan2(after.x, after.z) * engine::kRad2Deg;
        EXPECT_NEAR(turned, c.turn, 1e-3f) << c.old << " -> " << c.heading;
        EXPECT_NEAR(car->oldRotation, engine::Repeat360(c.heading), 1e-3f);
    }
}

// The slide angle comes out negative when the car travels to the right of its heading. A front
// wheel whose steer angle has the opposite sign is softened to 0.8; the one with the same sign
// keeps 1, as does the rear.
TEST_F(WheelsTest, TheTractionAidSoftensAFrontTyreThatCounterSteersASlide) {
    // Travelling 20 degrees to the right of the heading, yawing at 2 rad/s.
    const float slide = 20 * engine::kDeg2Rad;
    car->rigid->SetVelocity({10 * std::sin(slide), 0, 10 * std::cos(slide)});
    car->rigid->SetAngularVelocity({0, 2, 0});
    fl().wheelCollider().steerAngle = 10;  // into the slide
    fr().wheelCollider().steerAngle = -10;
    car->TractionHelper();
    EXPECT_NEAR(car->angle, -slide, 1e-4f);
    EXPECT_NEAR(car->angularVelo, 2, 1e-4f);
    EXPECT_FLOAT_EQ(fl().tractionHelpedSidewaysStiffness, 0.8f);
    EXPECT_FLOAT_EQ(fr().tractionHelpedSidewaysStiffness, 1);
    EXPECT_FLOAT_EQ(rl().tractionHelpedSidewaysStiffness, 1);
    car->isGrounded = false;  // airborne: the factors stay as they are
    // On the ground this angle would restore the factor to 1, so an unchanged 0.8 proves that the
    // call did nothing.
    fl().wheelCollider().steerAngle = -10;
    car->TractionHelper();
    EXPECT_FLOAT_EQ(fl().tractionHelpedSidewaysStiffness, 0.8f);
}

// A weightless car in the air, so that the only forces of the next step are the ones under test.
class AirborneTest : public WheelsTest {
protected:
    AirborneTest() {
        car->rigid->useGravity = false;
        car->transform().SetPosition(position() + engine::Vector3{0, 3, 0});
        car->rigid->SetVelocity({});
        // Lets the wheels record that they have left the road before a test begins.
        Steps(2);
    }
    // Places a wheel's recorded contact so that its travel reads `travel`.
    static void Contact(kit::WheelComponent& w, float travel) {
        // Travel is measured downwards from the fully compressed position: 0 puts the contact at
        // the tyre's bottom there, and 1 puts it a whole suspensionDistance lower. A smaller
        // travel therefore means a more compressed wheel. The point is stored in world space, so
        // place it after moving the car.
        const engine::WheelCollider& c = w.wheelCollider();
        w.isGrounded = true;
        w.contact.point = w.transform().TransformPoint(
            {0, c.center.y - c.radius - travel * c.suspensionDistance, 0});
    }
    float VerticalKickOfOneStep() {
        const float before = body().velocity().y;
        Steps(1);
        return body().velocity().y - before;
    }
};

TEST_F(AirborneTest, AnAntiRollBarPushesUpTheMoreCompressedWheelOfAPair) {
    struct Case {
        bool rlGrounded;
        float rl, rr;  // travel
        float kick;    // m/s of vertical velocity gained in one step
    };
    // Speed gained from one newton during one step, by force * time / mass.
    const float perNewton = kStep / 1400;
    // With one wheel grounded, only that wheel is pushed, so the body gains 500 N upwards. With
    // both grounded the forces are equal and opposite: travels of 0.2 and 0.6 may roll the car but
    // add no vertical speed.
    for (const Case c : {Case{false, 0, 0.5f, 500 * perNewton}, Case{true, 0.5f, 0.5f, 0},
                         Case{true, 0.2f, 0.6f, 0}}) {
        // Keeps the front pair's bar from adding to the measured kick.
        car->FrontLeftWheelCollider->isGrounded = false;
        car->FrontRightWheelCollider->isGrounded = false;
        if (c.rlGrounded)
            Contact(rl(), c.rl);
        else
            rl().isGrounded = false;
        Contact(rr(), c.rr);  // read by the next step's anti-roll bars, then recorded afresh
        EXPECT_NEAR(VerticalKickOfOneStep(), c.kick, 1e-5f) << c.rlGrounded << " " << c.rl;
    }
}

TEST_F(AirborneTest, DownforceGrowsWithSpeed) {
    car->rigid->SetVelocity({0, 0, 10});
    // This step refreshes car->speed, which is in km/h: 10 m/s reads as 36. The next step's
    // downforce is then 36 * 25 = 900 N.
    Steps(1);
    EXPECT_NEAR(car->speed, 36, 0.01f);
    EXPECT_NEAR(VerticalKickOfOneStep(), -36 * 25 * kStep / 1400, 1e-4f);
}

TEST_F(DriveTest, AnExtraRearWheelIsNeitherDrivenNorGroundedHere) {
    // The collider and its model go into separate lists that are paired by index, so both must be
    // pushed in the same order.
    LoadCar([](AiCar& a) {
        engine::Object& w = a.engine().CreateObject("Extra", &a.gameObject());
        w.transform().SetLocalPosition({0.8f, 1.5f, -2});  // too high to reach the road
        w.AddComponent<engine::WheelCollider>().radius = 0.3f;
        a.ExtraRearWheelsCollider.push_back(&w.AddComponent<kit::WheelComponent>());
        a.ExtraRearWheelsTransform.push_back(
            &a.engine().CreateObject("ExtraModel", &a.gameObject()));
    });
    ASSERT_EQ(car->allWheelColliders.size(), 5u);
    Steps(2);
    EXPECT_EQ(car->poweredWheels, 2);
    EXPECT_FALSE(car->allWheelColliders[4]->isPowered);
    // The four ordinary wheels stand on the road, but one hanging wheel is enough to make the
    // whole car count as not grounded.
    EXPECT_FALSE(car->isGrounded);
    EXPECT_EQ(car->ExtraRearWheelsCollider[0]->wheelModel.get(),
              car->ExtraRearWheelsTransform[0].get());
}

TEST_F(DriveTest, AnArcadePresetTurnsAThrottledCarHarder) {
    float yaw[2] = {};
    for (int preset : {-1, 1}) {
        // Chosen before LoadCar() so that the car is loaded with the preset already selected.
        settings().selectedBehaviorIndex = preset;
        LoadCar();
        Hold(kit::ScriptedAxis::Throttle, 1);
        Hold(kit::ScriptedAxis::Steer, 1);
        Seconds(1.5f);
        yaw[preset < 0 ? 0 : 1] = body().angularVelocity().y;
    }
    // Without a real turn in the baseline run, the ratio below would prove little.
    EXPECT_GT(yaw[0], 0.05f);
    EXPECT_GT(yaw[1], yaw[0] * 1.2f);
}

}  // namespace vehicletest
