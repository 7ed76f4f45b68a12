// The driver's inputs read and limited alone, from a given controller record.
#include <gtest/gtest.h>

#include "game/vehicle/DriverInputs.h"

namespace {

using game::DriverInputs;

// Only the pedals vary between tests. Steering -0.5, clutch 0.7, handbrake 0.2 and boost 1 stay
// fixed and all differ from zero, so an expected 0 shows that an input was dropped or never read.
kit::VehicleInputs Record(float throttle, float brake) {
    kit::VehicleInputs record;
    record.SetInput(throttle, brake, -0.5f, 0.7f, 0.2f, 1);
    return record;
}

TEST(DriverInputsTest, TheControllerRecordIsReadByGearboxModeDirectionAndBlocks) {
    struct Case {
        const char* what;
        bool automatic, forward, blocked, cutGas;
        float throttle, brake;
    };
    const Case cases[] = {
        {"manual", false, true, false, false, 0.8f, 0.3f},
        {"manual in reverse: no swap", false, false, false, false, 0.8f, 0.3f},
        {"manual, blocked: no throttle", false, true, true, false, 0, 0.3f},
        {"automatic forward", true, true, false, false, 0.8f, 0.3f},
        {"automatic in reverse: the pedals swap", true, false, false, false, 0.3f, 0.8f},
        {"automatic, rev limiter: neither", true, true, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh object for each row keeps the clutch check meaningful: nothing but this Read
        // could have put the record's 0.7 there.
        DriverInputs driver;
        driver.Read(Record(0.8f, 0.3f), c.automatic, c.forward, c.blocked, c.cutGas, false);
        EXPECT_FLOAT_EQ(driver.throttleInput, c.throttle) << c.what;
        EXPECT_FLOAT_EQ(driver.brakeInput, c.brake) << c.what;
        EXPECT_FLOAT_EQ(driver.steerInput, -0.5f) << c.what;
        EXPECT_FLOAT_EQ(driver.handbrakeInput, 0.2f) << c.what;
        EXPECT_EQ(driver.clutchInput, 0) << c.what;  // the automatic clutch's, left alone
    }
    DriverInputs driver;
    // Only the last flag differs from the first row, and it makes Read take the clutch from the
    // record.
    driver.Read(Record(0.8f, 0.3f), false, true, false, false, true);
    EXPECT_FLOAT_EQ(driver.clutchInput, 0.7f);
}

// Limit works on what Read stored, so Read has to come first. Losing the throttle to fuel or a
// gear change loses the boost too, while missing nitrous costs only the boost. Drift shifts the
// steering: 0.4 brings -0.5 to -0.3, and -2 would carry it past full lock, so it stops at -1.
TEST(DriverInputsTest, TheVehicleLimitsThrottleBoostAndSteering) {
    struct Case {
        const char* what;
        bool noFuel, blocked, noNitrous;
        float throttle, drift;
        float throttleOut, boostOut, steerOut;
    };
    const Case cases[] = {
        {"all allowed", false, false, false, 0.9f, 0, 0.9f, 1, -0.5f},
        {"no fuel", true, false, false, 0.9f, 0, 0, 0, -0.5f},
        {"gear change", false, true, false, 0.9f, 0, 0, 0, -0.5f},
        {"no nitrous", false, false, true, 0.9f, 0, 0.9f, 0, -0.5f},
        {"light throttle: no boost", false, false, false, 0.7f, 0, 0.7f, 0, -0.5f},
        {"drifting: counter-steered", false, false, false, 0.9f, 0.4f, 0.9f, 1, -0.3f},
        {"drifting hard: steering in range", false, false, false, 0.9f, -2, 0.9f, 1, -1},
    };
    for (const Case& c : cases) {
        DriverInputs driver;
        driver.Read(Record(c.throttle, 0), false, true, false, false, false);
        driver.Limit(c.noFuel, c.blocked, c.noNitrous, c.drift);
        EXPECT_FLOAT_EQ(driver.throttleInput, c.throttleOut) << c.what;
        EXPECT_FLOAT_EQ(driver.boostInput, c.boostOut) << c.what;
        EXPECT_FLOAT_EQ(driver.steerInput, c.steerOut) << c.what;
    }
}

TEST(DriverInputsTest, ReleasingLetsEverythingGoButTheHandbrake) {
    DriverInputs driver;
    // Both pedals are fully down and the record's handbrake is 0.2, so the 1 expected below can
    // only come from Release's argument.
    driver.Read(Record(1, 1), false, true, false, false, false);
    driver.Release(1);
    EXPECT_EQ(driver.throttleInput, 0);
    EXPECT_EQ(driver.brakeInput, 0);
    EXPECT_EQ(driver.steerInput, 0);
    EXPECT_EQ(driver.boostInput, 0);
    EXPECT_EQ(driver.handbrakeInput, 1);
}

TEST(DriverInputsTest, PressingTheIndicatorThatIsOnTurnsItOff) {
    using I = DriverInputs::IndicatorsOn;
    // The first argument is the state now, the second the one pressed; a different press replaces
    // the state instead of adding to it.
    EXPECT_EQ(DriverInputs::Toggled(I::Off, I::Left), I::Left);
    EXPECT_EQ(DriverInputs::Toggled(I::Left, I::Left), I::Off);
    EXPECT_EQ(DriverInputs::Toggled(I::Left, I::All), I::All);
}

}  // namespace
