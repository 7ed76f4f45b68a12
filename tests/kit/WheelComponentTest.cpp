/*
 * Checks how a wheel turns its vehicle's status into collider settings: steer angle, motor and
 * brake torque, slip limit and friction. Build loads a small scene in which a fake vehicle hands
 * each wheel its status and role and takes the wheels' reports on traction control and ABS. A test
 * changes that status or a wheel's own fields, then either calls an Apply method and reads the
 * collider at once, or runs Steps for what a wheel does by itself. A contact written by hand lasts
 * only until the next step, which records it afresh.
 */
#include <array>

#include "KitFixture.h"
#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"
#include "kit/WheelComponent.h"

namespace {

using kit::WheelComponent;
using kit::WheelRole;

// Stands in for the vehicle controller: the status is whatever the test sets.
class FakeVehicle : public engine::Component, public kit::WheelVehicle {
public:
    // Wheels get a copy of this from WheelStatus, so a test's change counts from the next call on.
    kit::VehicleStatus status;
    std::array<WheelComponent*, 4> mains{};  // FL, FR, RL, RR
    // The counters tell whether a wheel reported at all, which the flags cannot: a false flag may
    // be a report or just the starting value.
    int tcsReports = 0, absReports = 0;
    bool tcsActive = false, absActive = false;

    kit::VehicleStatus WheelStatus() const override {
        kit::VehicleStatus s = status;
        // The component's own state replaces the field, so a test switches the vehicle off with
        // SetEnabled; a value put into status.enabled has no effect.
        s.enabled = isActiveAndEnabled();
        return s;
    }
    // Finds the wheel by its address in mains, whose order must match kRoles: index 2 is the rear
    // left. A wheel outside the four gets Other, as does every wheel while mains is still all
    // null.
    WheelRole WheelRoleOf(const WheelComponent& wheel) const override {
        constexpr WheelRole kRoles[4] = {WheelRole::FrontLeft, WheelRole::FrontRight,
                                         WheelRole::RearLeft, WheelRole::RearRight};
        for (int i = 0; i < 4; ++i)
            if (mains[static_cast<std::size_t>(i)] == &wheel) return kRoles[i];
        return WheelRole::Other;
    }
    void ReportTCS(bool active) override {
        ++tcsReports;
        tcsActive = active;
    }
    void ReportABS(bool active) override {
        ++absReports;
        // All wheels report into this one flag, so after a round over several wheels it holds the
        // answer of the last one.
        absActive = active;
    }
};

// A 1 t body on four 0.3 m wheels standing on a ground box, plus one extra rear wheel.
class WheelTest : public kittest::KitTest {
protected:
    FakeVehicle* vehicle = nullptr;
    std::array<WheelComponent*, 4> wheels{};
    WheelComponent* extra = nullptr;
    engine::Object* ground = nullptr;
    engine::Object* model = nullptr;

    // Loads the scene and lets it settle. It may be called more than once in a test: each call
    // sets all the pointers below anew, so references taken before it must be fetched again.
    void Build(bool overrideWheels, kit::WheelType layout = kit::WheelType::RWD) {
        Load([=, this](engine::Engine& e) {
            ground = &e.CreateObject("Ground");
            // The box is 1 high and centred at -0.5, which puts its top at y = 0, the height the
            // contact test expects.
            ground->transform().SetPosition({0, -0.5f, 0});
            ground->AddComponent<engine::BoxCollider>().size = {40, 1, 40};
            engine::Object& root = e.CreateObject("Vehicle");
            root.AddComponent<engine::Rigidbody>().mass = 1000;
            engine::Object& body = e.CreateObject("Body", &root);
            // With a height of 0.8 the box spans 0.5 to 1.3, clear of the ground, so the wheels
            // carry the weight.
            body.transform().SetLocalPosition({0, 0.9f, 0});
            body.AddComponent<engine::BoxCollider>().size = {1.6f, 0.8f, 3.6f};
            vehicle = &root.AddComponent<FakeVehicle>();
            vehicle->status.overrideWheels = overrideWheels;
            vehicle->status.wheelTypeChoise = layout;
            vehicle->status.maxspeed = 200;
            vehicle->status.engineRunning = true;
            // Same order as mains: left is -x and front is +z. The fifth place is on the right,
            // 0.6 m ahead of the rear axle.
            const std::array<engine::Vector3, 5> places{{{-0.8f, 0.4f, 1.2f},
                                                         {0.8f, 0.4f, 1.2f},
                                                         {-0.8f, 0.4f, -1.2f},
                                                         {0.8f, 0.4f, -1.2f},
                                                         {0.8f, 0.4f, -0.6f}}};
            for (std::size_t i = 0; i < places.size(); ++i) {
                engine::Object& w = e.CreateObject("Wheel", &root);
                w.transform().SetLocalPosition(places[i]);
                auto& collider = w.AddComponent<engine::WheelCollider>();
                collider.radius = 0.3f;
                collider.suspensionDistance = 0.2f;
                collider.spring = 25000;
                collider.damper = 2500;
                WheelComponent& wheel = w.AddComponent<WheelComponent>();
                if (i < 4)
                    wheels[i] = &wheel;
                else
                    extra = &wheel;
            }
            // The extra wheel is left out, which makes its role Other. The roles have to be known
            // when the wheels start, because the layout override sets steering and brakes only
            // then.
            vehicle->mains = wheels;
            model = &e.CreateObject("Model", &root);
            wheels[0]->wheelModel = model;
        });
        // Lets the springs take the weight, so that tests begin with grounded wheels and with the
        // per-step flags already applied.
        Steps(10);
    }
    WheelComponent& fl() { return *wheels[0]; }
    WheelComponent& fr() { return *wheels[1]; }
    WheelComponent& rl() { return *wheels[2]; }
    WheelComponent& rr() { return *wheels[3]; }
};

TEST_F(WheelTest, SteeringGivesTheOuterAndInnerWheelTheirAckermannAngles) {
    Build(false);
    struct Case {
        float input;
        float left, right;
    };
    // Positive input steers right, which makes the right wheel the inner one with the larger
    // angle. The angle is linear in the input (0.5 gives 18.42, half of 36.84), and a negative
    // input swaps the wheels' angles and their sign.
    for (const Case c : {Case{1, 36.84f, 46.12f}, Case{-1, -46.12f, -36.84f},
                         Case{0.5f, 18.42f, 23.06f}, Case{0, 0, 0}}) {
        fl().ApplySteering(c.input, 40);
        fr().ApplySteering(c.input, 40);
        EXPECT_NEAR(fl().wheelCollider().steerAngle, c.left, 0.01f) << c.input;
        EXPECT_NEAR(fr().wheelCollider().steerAngle, c.right, 0.01f) << c.input;
    }
    // Toe turns both wheels outwards; the damaged toe adds to it.
    fl().toe = fr().toe = 1;
    // The two toes add up before the sign is applied: the left wheel gets +1, the right one -(1 +
    // 0.5) = -1.5.
    fr().damagedToe = 0.5f;
    fl().ApplySteering(0, 40);
    fr().ApplySteering(0, 40);
    EXPECT_FLOAT_EQ(fl().wheelCollider().steerAngle, 1);
    EXPECT_FLOAT_EQ(fr().wheelCollider().steerAngle, -1.5f);
    // Toe comes on top of the steering angle: 36.84 + 1 = 37.84.
    fl().ApplySteering(1, 40);
    EXPECT_NEAR(fl().wheelCollider().steerAngle, 37.84f, 0.01f);
}

TEST_F(WheelTest, DriveTorqueIsCutAboveTopSpeedWithTheEngineOffAndWhenTiny) {
    Build(false);
    vehicle->status.TCS = false;
    struct Case {
        float speed;
        bool engineRunning;
        float torque;
        float applied;
    };
    // Both limits are exclusive: at exactly 200, the maxspeed set in Build, the torque still
    // passes, at 200.1 it is cut; a torque of 1 either way counts as none, 1.01 passes.
    for (const Case c :
         {Case{10, true, 300, 300}, Case{10, true, -300, -300}, Case{10, true, 1, 0},
          Case{10, true, -1, 0}, Case{10, true, 1.01f, 1.01f}, Case{200, true, 300, 300},
          Case{200.1f, true, 300, 0}, Case{10, false, 300, 0}}) {
        vehicle->status.speed = c.speed;
        vehicle->status.engineRunning = c.engineRunning;
        rl().ApplyMotorTorque(c.torque);
        EXPECT_FLOAT_EQ(rl().wheelCollider().motorTorque, c.applied)
            << c.speed << " " << c.engineRunning << " " << c.torque;
    }
}

TEST_F(WheelTest, TractionControlLeavesSlowWheelsAloneAndCutsSpinningOnes) {
    Build(false);
    vehicle->status.TCS = true;
    vehicle->status.TCSStrength = 1;
    // Below 100 RPM nothing is cut, whatever the slip, and the cut flag clears.
    vehicle->tcsActive = true;
    // No step may run between setting the slip and applying the torque, since a step would record
    // the real contact over it.
    rl().contact.forwardSlip = 3;
    rl().ApplyMotorTorque(400);
    EXPECT_FLOAT_EQ(rl().wheelCollider().motorTorque, 400);
    EXPECT_FALSE(vehicle->tcsActive);

    // Lift the body off the ground, weightless, so that the rear wheels spin up freely.
    vehicle->GetComponent<engine::Rigidbody>()->useGravity = false;
    vehicle->transform().SetPosition({0, 2, 0});
    // Aims at 150 RPM to be well past the threshold of 100; the bound of 50 steps keeps the loop
    // from running on if the wheel does not spin up, and the assertion below then fails.
    for (int i = 0; i < 50 && std::abs(rl().wheelCollider().rpm()) < 150; ++i) {
        rl().ApplyMotorTorque(200);
        Steps(1);
    }
    ASSERT_GE(rl().wheelCollider().rpm(), 100);
    const float limit = settings().groundMaterials[0].slip;
    struct Case {
        float slip;
        float torque;
        float applied;
        bool cut;
    };
    // At strength 1 a slip above the surface's limit takes its own share of the torque: with a
    // limit of 0.25, say, a slip of 0.35 would leave 400 * 0.65 = 260. A slip of exactly the limit
    // cuts nothing. Backward slip reduces the torque too, 400 * 0.8 = 320, but is not reported as
    // a cut.
    for (const Case c :
         {Case{limit + 0.1f, 400, 400 * (1 - (limit + 0.1f)), true}, Case{limit, 400, 400, false},
          Case{0.1f, 400, 400, false}, Case{-0.2f, 400, 400 * 0.8f, false}}) {
        rl().contact.forwardSlip = c.slip;
        rl().ApplyMotorTorque(c.torque);
        EXPECT_NEAR(rl().wheelCollider().motorTorque, c.applied, 0.01f) << c.slip;
        EXPECT_EQ(vehicle->tcsActive, c.cut) << c.slip;
    }
}

// ABS hands the collider its slip limit with the brake torque, unless the handbrake is pulled
// above 0.1; the vehicle hears whether the collider let go of some brake in its latest step.
TEST_F(WheelTest, ABSLimitsTheBrakesSlipUnlessTheHandbrakeIsPulled) {
    Build(false);
    vehicle->status.ABS = true;
    vehicle->status.ABSThreshold = 0.35f;
    struct Case {
        float handbrake;
        float torque;
        float applied;
        float limit;
    };
    for (const Case c : {Case{0, 2000, 2000, 0.35f}, Case{0.1f, 2000, 2000, 0.35f},
                         Case{0.11f, 2000, 2000, 0}, Case{0, 0.5f, 0, 0.35f}}) {
        vehicle->status.handbrakeInput = c.handbrake;
        // Zeroed for each case, as the check below counts the reports of a single call: one while
        // ABS is in charge, none once the handbrake takes over at 0.11.
        vehicle->absReports = 0;
        fl().ApplyBrakeTorque(c.torque);
        EXPECT_FLOAT_EQ(fl().wheelCollider().brakeTorque, c.applied) << c.handbrake;
        EXPECT_FLOAT_EQ(fl().wheelCollider().brakeSlipLimit, c.limit) << c.handbrake;
        EXPECT_EQ(vehicle->absReports, c.handbrake <= 0.1f ? 1 : 0) << c.handbrake;
        EXPECT_FALSE(vehicle->absActive);  // standing still, nothing locks
    }
    vehicle->status.ABS = false;
    fl().ApplyBrakeTorque(1500);
    EXPECT_FLOAT_EQ(fl().wheelCollider().brakeTorque, 1500);
    EXPECT_EQ(fl().wheelCollider().brakeSlipLimit, 0);
}

// Rolling at 10 m/s, a brake far beyond the tyres' grip: ABS holds the slip at its threshold
// and says so; without it the wheel locks.
TEST_F(WheelTest, ABSKeepsAHardBrakeFromLockingTheWheel) {
    for (const bool abs : {true, false}) {
        Build(false);
        vehicle->status.ABS = abs;
        vehicle->status.ABSThreshold = 0.35f;
        vehicle->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 10});
        // Gives the wheels time to roll along with the body before the brakes go on.
        Steps(5);
        for (int i = 0; i < 10; ++i) {
            for (WheelComponent* w : wheels) w->ApplyBrakeTorque(20000);
            Steps(1);
        }
        // The report made by this call is about the latest step, so without it the flag would miss
        // the loop's last step.
        for (WheelComponent* w : wheels) w->ApplyBrakeTorque(20000);
        if (abs) {
            EXPECT_TRUE(vehicle->absActive);
            // Braking slip is negative, so a threshold of 0.35 shows up as about -0.35.
            EXPECT_GE(fl().contact.forwardSlip, -0.36f);
            EXPECT_LT(fl().contact.forwardSlip, -0.3f);
        } else {
            // A slip of -1 is a wheel that stands still while the vehicle slides on.
            EXPECT_FLOAT_EQ(fl().contact.forwardSlip, -1);
        }
    }
}

// AWD and BIASED power the extra wheel as well, while FWD and RWD leave it unpowered, since it
// belongs to neither axle by role.
TEST_F(WheelTest, TheLayoutOverrideSetsThePoweredFlagsEveryStep) {
    struct Case {
        kit::WheelType layout;
        std::array<bool, 5> powered;  // FL, FR, RL, RR, extra
    };
    for (const Case c : {Case{kit::WheelType::FWD, {true, true, false, false, false}},
                         Case{kit::WheelType::RWD, {false, false, true, true, false}},
                         Case{kit::WheelType::AWD, {true, true, true, true, true}},
                         Case{kit::WheelType::BIASED, {true, true, true, true, true}}}) {
        Build(true, c.layout);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(wheels[i]->isPowered, c.powered[i]) << static_cast<int>(c.layout) << i;
        EXPECT_EQ(extra->isPowered, c.powered[4]);
        // Flipping the flag by hand shows who owns it: with the override on, the next step puts
        // the layout's value back.
        rl().isPowered = !rl().isPowered;
        Steps(1);
        EXPECT_EQ(rl().isPowered, c.powered[2]);
        vehicle->status.overrideWheels = false;
        rl().isPowered = !rl().isPowered;
        Steps(1);
        EXPECT_NE(rl().isPowered, c.powered[2]);  // the scene's flag now stands
    }
}

// The counterpart of the powered flags: these are written a single time, so a later change by hand
// stays.
TEST_F(WheelTest, TheLayoutOverrideSetsSteeringAndBrakesOnceAtStart) {
    Build(true);
    for (WheelComponent* front : {&fl(), &fr()}) {
        EXPECT_TRUE(front->isSteering);
        EXPECT_TRUE(front->isBraking);
        EXPECT_EQ(front->brakingMultiplier, 1);
        EXPECT_FALSE(front->isHandbrake);
    }
    for (WheelComponent* rear : {&rl(), &rr()}) {
        EXPECT_FALSE(rear->isSteering);
        EXPECT_TRUE(rear->isHandbrake);
        EXPECT_TRUE(rear->isBraking);
        EXPECT_EQ(rear->brakingMultiplier, 0.5f);
    }
    EXPECT_FALSE(extra->isHandbrake);
    rl().isHandbrake = false;
    Steps(2);
    EXPECT_FALSE(rl().isHandbrake);  // only at start

    // Without the override the component's own defaults stand: no steering, full braking on the
    // rear wheels.
    Build(false);
    EXPECT_FALSE(fl().isSteering);
    EXPECT_EQ(rl().brakingMultiplier, 1);
}

TEST_F(WheelTest, ContactsAreRecordedEveryStepAndZeroInTheAir) {
    Build(false);
    ASSERT_TRUE(fl().isGrounded);
    EXPECT_NEAR(fl().contact.point.y, 0, 0.01f);
    EXPECT_NEAR(fl().contact.normal.y, 1, 1e-4f);
    vehicle->GetComponent<engine::Rigidbody>()->useGravity = false;
    // The wheels now hang at y = 3.4, far beyond the reach of a 0.3 radius and 0.2 of suspension;
    // with gravity off they stay there.
    vehicle->transform().SetPosition({0, 3, 0});
    Steps(2);
    EXPECT_FALSE(fl().isGrounded);
    EXPECT_EQ(fl().contact.point, engine::Vector3::zero());
    EXPECT_EQ(fl().contact.normal, engine::Vector3::zero());
    EXPECT_EQ(fl().contact.forwardSlip, 0);
    EXPECT_EQ(fl().contact.sidewaysSlip, 0);
}

TEST_F(WheelTest, GripFollowsTheGroundSurfaceTheTractionAidAndTheHandbrake) {
    Build(false);
    const kit::GroundSurface& asphalt = settings().groundMaterials[0];
    EXPECT_EQ(fl().groundIndex, 0);
    EXPECT_EQ(fl().wheelCollider().forwardFriction.stiffness, asphalt.forwardStiffness);

    ground->AddComponent<kit::GroundMaterial>().surfaceName = "Ice";
    // A new ground collider is looked up afresh; the cached one is not.
    engine::Object& ice = engine.CreateObject("Ice");
    // Same place and size as the old ground, so the wheels keep their footing and only the
    // collider under them changes.
    ice.transform().SetPosition({0, -0.5f, 0});
    ice.AddComponent<engine::BoxCollider>().size = {40, 1.0f, 40};
    ice.AddComponent<kit::GroundMaterial>().surfaceName = "Ice";
    engine.Destroy(*ground);
    Steps(3);
    const kit::VehicleSettings& s = settings();
    const kit::GroundSurface& iceSurface =
        s.groundMaterials[static_cast<std::size_t>(s.GroundIndex("Ice"))];
    EXPECT_EQ(fl().groundIndex, s.GroundIndex("Ice"));
    EXPECT_FLOAT_EQ(fl().wheelCollider().forwardFriction.stiffness, iceSurface.forwardStiffness);

    // The front wheel's half comes from this aid alone; if the handbrake halved it too, 0.25 would
    // be left. The rear wheel has no aid set, so its half is the handbrake's doing.
    fl().tractionHelpedSidewaysStiffness = 0.5f;
    vehicle->status.handbrakeInput = 0.76f;
    Steps(1);
    EXPECT_FLOAT_EQ(fl().wheelCollider().sidewaysFriction.stiffness,
                    iceSurface.sidewaysStiffness * 0.5f);
    EXPECT_FLOAT_EQ(rl().wheelCollider().sidewaysFriction.stiffness,
                    iceSurface.sidewaysStiffness * 0.5f);
    // The handbrake loosens the rear only above 0.75, not at it.
    vehicle->status.handbrakeInput = 0.75f;
    Steps(1);
    EXPECT_FLOAT_EQ(rl().wheelCollider().sidewaysFriction.stiffness, iceSurface.sidewaysStiffness);
}

TEST_F(WheelTest, ESPBrakesOneWheelOfTheAxleByTheOtherAxlesSlip) {
    Build(false);
    kit::VehicleStatus& s = vehicle->status;
    s.ESP = true;
    s.brakeTorque = 2000;
    s.ESPStrength = 0.25f;
    s.underSteering = true;
    s.rearSlip = -0.4f;
    s.overSteering = true;
    s.frontSlip = 0.6f;
    Steps(1);
    // The size of the slip counts, not its sign: the front left gets 2000 * 0.25 * 0.4 = 200 from
    // the rear slip, the rear right 2000 * 0.25 * 0.6 = 300 from the front slip.
    EXPECT_FLOAT_EQ(fl().wheelCollider().brakeTorque, 2000 * 0.25f * 0.4f);
    EXPECT_FLOAT_EQ(fr().wheelCollider().brakeTorque, 0);
    EXPECT_FLOAT_EQ(rl().wheelCollider().brakeTorque, 0);
    EXPECT_FLOAT_EQ(rr().wheelCollider().brakeTorque, 2000 * 0.25f * 0.6f);
    EXPECT_FLOAT_EQ(extra->wheelCollider().brakeTorque, 0);

    // No ESP braking while the driver brakes, pulls the handbrake, or the vehicle is disabled.
    struct Case {
        float brake, handbrake;
        bool enabled;
    };
    for (const Case c : {Case{0.5f, 0, true}, Case{0, 0.5f, true}, Case{0, 0, false}}) {
        // Clears the torque left by the step before; otherwise a wheel that writes nothing in this
        // step would still show the old braking.
        for (WheelComponent* w : wheels) w->wheelCollider().brakeTorque = 0;
        s.brakeInput = c.brake;
        s.handbrakeInput = c.handbrake;
        vehicle->SetEnabled(c.enabled);
        Steps(1);
        EXPECT_FLOAT_EQ(fl().wheelCollider().brakeTorque, 0) << c.brake << c.handbrake;
        EXPECT_FLOAT_EQ(rr().wheelCollider().brakeTorque, 0);
    }
}

// Only a drawn frame shows the model: headless frames leave it where the scene put it (at the
// vehicle's middle), the frames a front-end draws move it to the wheel's pose.
TEST_F(WheelTest, TheVisualModelFollowsTheWheelsPoseInDrawnFrames) {
    Build(false);
    engine::Vector3 position;
    engine::Quaternion rotation;
    fl().wheelCollider().GetWorldPose(position, rotation);
    EXPECT_NEAR(engine::Distance(model->transform().localPosition(), engine::Vector3::zero()), 0,
                1e-4f);
    // The model sits at the root's origin and the wheel 0.8 m to the side and 1.2 m ahead, at
    // least 1.44 m away.
    EXPECT_GT(engine::Distance(model->transform().position(), position), 1);

    engine.SetFramesDrawn(true);
    Steps(1);
    // The pose is read again because the step may have moved the wheel.
    fl().wheelCollider().GetWorldPose(position, rotation);
    EXPECT_NEAR(engine::Distance(model->transform().position(), position), 0, 1e-4f);
}

}  // namespace
