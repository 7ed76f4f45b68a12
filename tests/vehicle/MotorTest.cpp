// The engine stepped alone: speed, rev limiter, nitrous, fuel and heat.
#include <gtest/gtest.h>

#include "game/vehicle/Motor.h"

namespace {

using game::Motor;

// Building the curve has to come before Torque is asked for, since the curve is not refreshed by
// itself. Each caller gets its own motor.
Motor Running() {
    Motor motor;
    motor.BuildTorqueCurve();
    motor.Run();
    return motor;
}

// Many steps settle the engine speed on its target.
float Settled(Motor motor, float throttle, float clutch, float drivenRPM) {
    // The motor is a copy, so settling leaves the caller's engine where it was. 500 steps of 0.02
    // are ten seconds.
    for (int i = 0; i < 500; ++i) motor.StepRPM(0.02f, throttle, clutch, drivenRPM);
    return motor.engineRPM;
}

TEST(MotorTest, TheEngineRevsFreeWithTheClutchOpenAndFollowsTheWheelsAsItCloses) {
    struct Case {
        const char* what;
        bool running;
        float throttle, clutch, driven, rpm;
    };
    // With the clutch closing, the target is idle plus the engaged share of the driven speed: half
    // open gives 1000 + 0.5 * 3000 = 2500. The throttle adds nothing once the clutch is closed,
    // and 7500 is the ceiling in every case.
    const Case cases[] = {
        {"clutch open, full throttle: past the rated speed", true, 1, 1, 3000, 7500},
        {"clutch open, no throttle: idle", true, 0, 1, 3000, 1000},
        {"clutch closed: idle plus the wheels", true, 1, 0, 3000, 4000},
        {"half open: half the wheels", true, 0, 0.5f, 3000, 2500},
        {"wheels far too fast: held at the top", true, 0, 0, 20000, 7500},
        {"stopped: nothing", false, 1, 0, 3000, 0},
    };
    for (const Case& c : cases) {
        Motor motor = Running();
        if (!c.running) motor.Kill();
        EXPECT_NEAR(Settled(motor, c.throttle, c.clutch, c.driven), c.rpm, 0.5f) << c.what;
    }
}

TEST(MotorTest, ASluggishEngineTakesLongerToRev) {
    Motor quick = Running(), slow = Running();
    quick.engineInertia = 0.05f;
    slow.engineInertia = 0.4f;
    // One step with the clutch open and the wheels at rest leaves the inertia as the only
    // difference between the two.
    quick.StepRPM(0.02f, 1, 1, 0);
    slow.StepRPM(0.02f, 1, 1, 0);
    EXPECT_GT(quick.engineRPM, slow.engineRPM);
    EXPECT_GT(slow.engineRPM, 0);
    Motor odd;
    // The two ends are treated differently: too high a value falls back to the default 0.15 and
    // not to the upper limit, while too low a value is raised to 0.02.
    odd.engineInertia = 0.5f;  // too sluggish: back to the default
    odd.ClampInertia();
    EXPECT_EQ(odd.engineInertia, 0.15f);
    odd.engineInertia = 0.001f;
    odd.ClampInertia();
    EXPECT_EQ(odd.engineInertia, 0.02f);
}

TEST(MotorTest, TheTorqueCurveChangesOnlyWhenRebuilt) {
    Motor motor = Running();
    motor.engineRPM = 4500;
    EXPECT_FLOAT_EQ(motor.Torque(), 250);
    motor.maxEngineTorque = 400;
    EXPECT_FLOAT_EQ(motor.Torque(), 250);
    motor.BuildTorqueCurve();
    EXPECT_FLOAT_EQ(motor.Torque(), 400);
    // 7000 is the end of the curve, where the torque has fallen to two thirds of the peak: 400 /
    // 1.5 = 266.7.
    motor.engineRPM = 7000;
    EXPECT_NEAR(motor.Torque(), 400 / 1.5f, 1e-3f);
}

TEST(MotorTest, TheRevLimiterCutsAtTheTopAndGivesBackBelowNinetyFivePercent) {
    Motor motor = Running();
    // The order matters, because between 6650 (95 percent of 7000) and 7000 the cut keeps its last
    // state. 6900 is uncut on the way up, while 6700 stays cut after 7000.
    const float rpms[] = {6900, 7000, 6700, 6649, 7100};
    const bool cut[] = {false, true, true, false, true};
    for (int i = 0; i < 5; ++i) {
        motor.engineRPM = rpms[i];
        motor.LimitRevs();
        EXPECT_EQ(motor.cutGas, cut[i]) << rpms[i];
    }
    motor.useRevLimiter = false;
    motor.cutGas = false;
    motor.engineRPM = 7400;
    motor.LimitRevs();
    EXPECT_FALSE(motor.cutGas);
}

TEST(MotorTest, NitrousBurnsWhileHeldAndRefillsThreeSecondsAfter) {
    Motor motor = Running();
    motor.useNOS = true;
    // One second of boost at full throttle burns 25 units.
    EXPECT_TRUE(motor.StepNOS(1, 1, 1));
    EXPECT_FLOAT_EQ(motor.NoS, 75);
    EXPECT_FALSE(motor.StepNOS(1, 0.5f, 1));  // boost let go: no refill yet
    EXPECT_FLOAT_EQ(motor.NoS, 75);
    // Three one-second steps only reach the delay without passing it, so nothing is refilled. The
    // next step passes it and adds 1.5 * 25 / 1.5 = 25.
    for (int i = 0; i < 3; ++i) motor.StepNOS(1, 0, 0);
    EXPECT_FLOAT_EQ(motor.NoS, 75);
    motor.StepNOS(1.5f, 0, 0);  // past three seconds: 25 / 1.5 per second
    EXPECT_FLOAT_EQ(motor.NoS, 100);
    motor.NoS = 5;  // too little left
    EXPECT_FALSE(motor.StepNOS(0.1f, 1, 1));
}

TEST(MotorTest, FuelAndHeatStayInTheirRanges) {
    Motor motor = Running();
    motor.engineRPM = 5000;
    motor.BurnFuel(10);  // 0.5 * 0.1 per second
    EXPECT_FLOAT_EQ(motor.fuelTank, 61.5f);
    // At 0.05 per second this would burn 500, far more than is left, so the tank has to stop at
    // zero.
    motor.BurnFuel(10000);
    EXPECT_EQ(motor.fuelTank, 0);
    motor.StepHeat(10);  // +0.5 per second, -0.1 of cooling
    EXPECT_FLOAT_EQ(motor.engineHeat, 19);
    // An extreme speed drives the heat into its ceiling of 120; standing still afterwards lets it
    // cool to the floor of 15 and no further.
    motor.engineRPM = 100000;
    for (int i = 0; i < 100; ++i) motor.StepHeat(1);
    EXPECT_EQ(motor.engineHeat, 120);
    motor.engineRPM = 0;
    for (int i = 0; i < 1000; ++i) motor.StepHeat(1);
    EXPECT_EQ(motor.engineHeat, 15);
}

}  // namespace
