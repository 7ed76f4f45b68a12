// The gearbox and clutch stepped alone, on a four-gear table: first gear shifts up from 30 km/h,
// second from 60, third from 90.
#include <gtest/gtest.h>

#include <string>

#include "game/vehicle/Gearbox.h"

namespace {

using game::Gearbox;

// The gear count and threshold are set before BuildGears, which works the table out from them.
// With a top speed of 160 each gear spans 160 / 4 = 40 km/h, and first shifts up at 40 x 0.75 =
// 30.
Gearbox FourGears() {
    Gearbox box;
    box.totalGears = 4;
    box.gearShiftingThreshold = 0.75f;
    box.gearShiftUpRPM = 2000;
    box.gearShiftDownRPM = 1200;
    box.BuildGears(160);
    return box;
}

// Gears count from 0, so the last of four is 3. Third tops out at 120 km/h and so shifts up at 120
// x 0.75 = 90.
TEST(GearboxTest, TheTableSharesOutTopSpeedsAndShiftSpeeds) {
    const Gearbox box = FourGears();
    ASSERT_EQ(box.gears.size(), 4u);
    EXPECT_EQ(box.lastGear(), 3);
    EXPECT_FLOAT_EQ(box.gears[0].maxRatio, 2.86f);
    EXPECT_EQ(box.gears[0].maxSpeed, 40);
    EXPECT_EQ(box.gears[3].maxSpeed, 160);
    EXPECT_EQ(box.gears[0].targetSpeedForNextGear, 30);
    EXPECT_EQ(box.gears[2].targetSpeedForNextGear, 90);
    // Through first gear and the final drive, 100 wheel RPM either way round.
    EXPECT_FLOAT_EQ(box.DrivenRPM(-100), 3.23f * 100 * 2.86f);
}

// An up-shift needs forward direction and both limits reached, the limits themselves included: 30
// km/h with 2000 RPM shifts, 1999 does not. A down-shift needs a speed below the shift speed of
// the gear underneath, 60 for third, and at most 1200 RPM. The gap between 1200 and 2000 RPM keeps
// the box from hunting between two gears.
TEST(GearboxTest, TheAutomaticBoxShiftsAtItsSpeedsAndRPMsOnlyBetweenChanges) {
    struct Case {
        const char* what;
        int gear, direction;
        bool changing;
        float speed, rpm;
        bool up, down;
    };
    const Case cases[] = {
        {"first, at the shift speed and RPM", 0, 1, false, 30, 2000, true, false},
        {"first, fast enough but below the RPM", 0, 1, false, 35, 1999, false, false},
        {"first, at the RPM but too slow", 0, 1, false, 29.9f, 2500, false, false},
        {"first, while a change is under way", 0, 1, true, 30, 2500, false, false},
        {"first, in reverse", 0, -1, false, 30, 2500, false, false},
        {"top gear never goes higher", 3, 1, false, 200, 2500, false, false},
        {"third, slow and low: down", 2, 1, false, 59, 1200, false, true},
        {"third, slow but revving: stays", 2, 1, false, 59, 1201, false, false},
        {"third, at second's shift speed: stays", 2, 1, false, 60, 1000, false, false},
        {"third, slow and low while changing: stays", 2, 1, true, 10, 800, false, false},
        {"second in neutral shifts down too", 1, 0, false, 10, 800, false, true},
        {"first never goes lower", 0, 1, false, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        Gearbox box = FourGears();
        box.currentGear = c.gear;
        box.direction = c.direction;
        box.changingGear = c.changing;
        EXPECT_EQ(box.WantsUpShift(c.speed, c.rpm), c.up) << c.what;
        EXPECT_EQ(box.WantsDownShift(c.speed, c.rpm), c.down) << c.what;
    }
}

// Engage takes a gear index, or -1 for reverse, which uses the first gear's slot with direction
// -1. With NGear set the index is still stored but the direction becomes 0, so the gear is
// selected without driving.
TEST(GearboxTest, EngagingAGearEndsTheChangeAndSetsTheDirection) {
    Gearbox box = FourGears();
    box.changingGear = true;
    box.Engage(-1);
    EXPECT_EQ(box.currentGear, 0);
    EXPECT_EQ(box.direction, -1);
    EXPECT_FALSE(box.changingGear);
    box.Engage(2);
    EXPECT_EQ(box.currentGear, 2);
    EXPECT_EQ(box.direction, 1);
    box.NGear = true;
    box.Engage(1);
    EXPECT_EQ(box.currentGear, 1);
    EXPECT_EQ(box.direction, 0);
}

// ReverseShift returns the gear to engage: -1 for reverse, 0 for first, or kNoShift. In reverse
// the automatic box has swapped the pedals, so the throttle passed here is the driver's brake
// pedal: 0.05 counts as let go, 0.5 as still backing away.
TEST(GearboxTest, ReverseEngagesOnAHeldBrakeNearRestAndEndsWhenTheBrakeIsLetGo) {
    struct Case {
        const char* what;
        int direction;
        bool allowed;
        float brake, throttle, forward;
        int shift;
    };
    const Case cases[] = {
        {"held brake at rest", 1, true, 0.95f, 0, 0, -1},
        {"brake not held far enough", 1, true, 0.9f, 0, 0, Gearbox::kNoShift},
        {"still rolling forward", 1, true, 1, 0, 1, Gearbox::kNoShift},
        {"not allowed yet", 1, false, 1, 0, 0, Gearbox::kNoShift},
        {"in reverse, pedal let go", -1, true, 0, 0.05f, 0, 0},
        {"in reverse, still driving back", -1, true, 0, 0.5f, 0, Gearbox::kNoShift},
        {"in reverse, rolling back fast", -1, true, 0, 0, -1, Gearbox::kNoShift},
    };
    for (const Case& c : cases) {
        Gearbox box = FourGears();
        box.direction = c.direction;
        box.canGoReverseNow = c.allowed;
        EXPECT_EQ(box.ReverseShift(c.brake, c.throttle, c.forward), c.shift) << c.what;
    }
}

// The calls share one box because the permission is remembered: input that meets neither condition
// leaves the last answer standing. The final call repeats the refused one with only the flag
// changed, so the flag alone grants it.
TEST(GearboxTest, ReverseIsAllowedAtRestWithTheBrakeLetGoAndRefusedWhileBrakingForward) {
    Gearbox box = FourGears();
    box.UpdateReverseAllowed(false, 0.2f, 3, 0);
    EXPECT_TRUE(box.canGoReverseNow);
    box.UpdateReverseAllowed(false, 0.6f, 3, 0.5f);  // neither: kept
    EXPECT_TRUE(box.canGoReverseNow);
    box.UpdateReverseAllowed(false, 0.6f, 20, 5);
    EXPECT_FALSE(box.canGoReverseNow);
    box.UpdateReverseAllowed(true, 0.6f, 20, 5);
    EXPECT_TRUE(box.canGoReverseNow);
}

// A clutch of 1 is open and 0 closed. Changes and closing move a tenth of the way to the target,
// but the cases marked open jump straight to 1. At 10 km/h without a launch the target is 0.1,
// giving 1 - 0.1 x 0.9 = 0.91; a launch with still wheels aims for 0.25, giving 1 - 0.1 x 0.75 =
// 0.925.
TEST(GearboxTest, TheClutchOpensForAChangeAndClosesInGear) {
    const float dt = 0.02f;  // 10 % of the way a step
    struct Case {
        const char* what;
        int gear;
        bool changing;
        float launched, speed, wheelRPM, throttle;
        bool cutGas;
        float handbrake;
        bool neutral;
        float from, to;
    };
    const Case cases[] = {
        {"second, changing: opens", 1, true, 0, 50, 300, 1, false, 0, false, 0, 0.1f},
        {"second, in gear: closes", 1, false, 0, 50, 300, 1, false, 0, false, 1, 0.9f},
        {"rev limiter cuts: open", 1, false, 0, 50, 300, 1, true, 0, false, 0, 1},
        {"handbrake pulled: open", 1, false, 0, 50, 300, 1, false, 0.1f, false, 0, 1},
        {"neutral held: open", 1, false, 0, 50, 300, 1, false, 0, true, 0, 1},
        {"first, not launched, at rest: open", 0, false, 0, 0, 0, 1, false, 0, false, 0, 1},
        {"first, not launched, at 10 km/h", 0, false, 0, 10, 0, 1, false, 0, false, 1, 0.91f},
        // Launched at full throttle it bites at clutchInertia (0.25) with the wheels still.
        {"first, launched, wheels still", 0, false, 1, 0, 0, 1, false, 0, false, 1, 0.925f},
        // At the first up-shift speed's worth of wheel RPM (30) it closes fully.
        {"first, launched, wheels turning", 0, false, 1, 20, 30, 1, false, 0, false, 1, 0.9f},
    };
    for (const Case& c : cases) {
        Gearbox box = FourGears();
        box.currentGear = c.gear;
        box.changingGear = c.changing;
        box.launched = c.launched;
        box.NGear = c.neutral;
        EXPECT_NEAR(
            box.StepClutch(c.from, dt, c.wheelRPM, c.speed, c.throttle, c.cutGas, c.handbrake),
            c.to, 1e-5f)
            << c.what;
    }
}

// The first argument is the throttle, the second the time step. The rise is their product, 0.5 x
// 0.2 = 0.1, while a throttle as light as 0.05 counts as none and takes off the step itself, 0.1 -
// 0.04 = 0.06. The last two calls overshoot on purpose to show the value held within 0 and 1.
TEST(GearboxTest, LaunchedRisesWithTheThrottleAndFallsWithoutIt) {
    Gearbox box;
    box.UpdateLaunched(0.5f, 0.2f);
    EXPECT_FLOAT_EQ(box.launched, 0.1f);
    box.UpdateLaunched(0.05f, 0.04f);
    EXPECT_FLOAT_EQ(box.launched, 0.06f);
    box.UpdateLaunched(0, 1);
    EXPECT_EQ(box.launched, 0);
    box.UpdateLaunched(1, 5);
    EXPECT_EQ(box.launched, 1);
}

}  // namespace
