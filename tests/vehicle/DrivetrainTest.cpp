/*
 * Checks a vehicle's torque, engine speed, clutch, gearbox, boost, fuel and heat, mainly by
 * writing state straight into the car, calling one operation and reading the fields it changed.
 * Where timing matters the tests let simulated time run instead, because a gear change is a
 * routine that finishes only after its shift delay. Running time also runs the car's own gearbox
 * and clutch, so tests that need a fixed gear first take away control or the automatic box. The
 * last two tests leave the operations alone and reach reverse through scripted pedals. Clutch
 * values read as openness: 1 passes no torque, 0 passes all of it.
 */
#include <cmath>

#include "VehicleFixture.h"

namespace vehicletest {

using game::AiCar;
using kit::ScriptedAxis;

// A standing default car whose drivetrain operations the tests call directly.
class DrivetrainTest : public DriveTest {
protected:
    // The test framework builds a new fixture for each test, so fields a test overwrites on the
    // car do not reach the next one.
    DrivetrainTest() { LoadCar(); }
    kit::WheelComponent& rearLeft() const { return *car->RearLeftWheelCollider; }
    // Runs an operation the way physics steps do, `count` times.
    template <class Op>
    void Repeat(int count, Op op) {
        // No simulation step runs between the calls, so state the test wrote stays put unless the
        // operation itself changes it. Each call stands for one step of 0.02 s, which makes 50
        // calls one second.
        for (int i = 0; i < count; ++i) op();
    }
};

TEST_F(DrivetrainTest, DriveTorqueFollowsTheCurveGearsPedalAndDirection) {
    car->engineRPM = 4500;
    car->throttleInput = 1;
    car->clutchInput = 0;
    car->boostInput = 0;
    car->poweredWheels = 2;
    // Torque at the engine times two ratios, shared by the two powered wheels: 250 x 4.35 x 3.23 /
    // 2 is about 1756 per wheel.
    const float forward = 250 * 4.35f * 3.23f / 2;
    struct Case {
        int direction;
        float boost, clutch, throttle, multiplier;
        float torque;
    };
    // Each row changes one factor of the product. Boost adds to 1, so 0.7 gives 1.7 times the
    // torque; a clutch at 0.25 leaves 0.75 of it; half throttle with a wheel multiplier of 2
    // cancels out. Direction supplies the sign, and 0 means no drive at all.
    for (const Case c :
         {Case{1, 0, 0, 1, 1, forward}, Case{-1, 0, 0, 1, 1, -forward}, Case{0, 0, 0, 1, 1, 0},
          Case{1, 1, 0, 1, 1, 2 * forward}, Case{1, 0.7f, 0, 1, 1, 1.7f * forward},
          Case{1, 0, 0.25f, 1, 1, 0.75f * forward}, Case{1, 0, 0, 0.5f, 2, forward}}) {
        car->direction = c.direction;
        car->boostInput = c.boost;
        car->clutchInput = c.clutch;
        car->throttleInput = c.throttle;
        rearLeft().powerMultiplier = c.multiplier;
        EXPECT_NEAR(car->DriveTorque(rearLeft()), c.torque, 0.05f)
            << c.direction << " " << c.boost << " " << c.clutch;
    }
}

TEST_F(DrivetrainTest, EngineSpeedClosesThreePercentOfTheGapPerStep) {
    // Starting from 0 makes the gap equal to the target, so the first call must add 7500 x
    // 0.02954, about 221.6 rpm.
    car->engineRPM = 0;
    car->clutchInput = 1;
    car->throttleInput = 1;  // free revving: target maxEngineRPM + 500
    car->Engine();
    EXPECT_NEAR(car->engineRPM, 7500 * 0.02954f, 0.5f);
    // Each call leaves about 97% of the gap, so after 2000 calls nothing measurable remains and
    // the value is the target itself.
    Repeat(2000, [this] { car->Engine(); });
    EXPECT_NEAR(car->engineRPM, 7500, 0.5f);
    // Without fuel the target becomes 0 although the throttle is still fully pressed, and the
    // engine runs down by the same rule.
    car->fuelInput = 0;
    Repeat(2000, [this] { car->Engine(); });
    EXPECT_NEAR(car->engineRPM, 0, 0.5f);
}

TEST_F(DrivetrainTest, SpeedAndSteeringLimitComeFromTheBodysVelocity) {
    struct Case {
        engine::Vector3 velocity;
        float speed, steer;
    };
    // Speed is the length of the whole velocity vector in km/h, so falling or reversing counts
    // like driving: (60, 0, 80) is 100 m/s, or 360 km/h. The steering limit runs linearly from 40
    // degrees at rest to 5 at 200 km/h, giving 40 - 35 x 0.5 = 22.5 at 100, and stays at 5 beyond
    // that.
    for (const Case c : {Case{{0, 0, 0}, 0, 40}, Case{{0, 0, -27.7778f}, 100, 22.5f},
                         Case{{0, -55.5556f, 0}, 200, 5}, Case{{60, 0, 80}, 360, 5}}) {
        car->rigid->SetVelocity(c.velocity);
        car->Engine();
        EXPECT_NEAR(car->speed, c.speed, 0.01f);
        EXPECT_NEAR(car->steerAngle, c.steer, 0.01f) << c.speed;
    }
}

TEST_F(DrivetrainTest, ReversePermissionWithoutAutoReverse) {
    settings().autoReverse = false;
    struct Case {
        float brake, forwardVelocity;
        bool before, after;
    };
    // The permission is a latch: one condition sets it, another clears it, and otherwise the
    // previous value stands. That is why each row gives the value before the call as well as after
    // it.
    for (const Case c : {Case{0.4f, 1.3f, false, true},   // nearly at rest, brake let go
                         Case{0.5f, 1.3f, false, false},  // brake held: unchanged
                         Case{0.5f, 0.5f, true, true},    // slow enough: unchanged
                         Case{0.1f, 2, true, false},      // braking while rolling on
                         Case{0, 2, true, true}, Case{0.6f, -2, true, true}}) {
        car->canGoReverseNow = c.before;
        car->brakeInput = c.brake;
        car->rigid->SetVelocity({0, 0, c.forwardVelocity});
        car->Engine();
        EXPECT_EQ(car->canGoReverseNow, c.after) << c.brake << " " << c.forwardVelocity;
    }
    // With autoReverse on, the permission is granted even with the brake fully pressed at 20 m/s
    // forwards, a state that would not grant it otherwise.
    settings().autoReverse = true;
    car->canGoReverseNow = false;
    car->brakeInput = 1;
    car->rigid->SetVelocity({0, 0, 20});
    car->Engine();
    EXPECT_TRUE(car->canGoReverseNow);
}

TEST_F(DrivetrainTest, TheRevLimiterCutsAtTheRatedSpeedAndReleasesBelow95Percent) {
    struct Case {
        float rpm;
        bool before, after;
    };
    // The two thresholds form a hysteresis band. The cut starts at 7000 and ends below 0.95 x 7000
    // = 6650; in between the previous state holds, so 6999 stays uncut while 6650 stays cut. With
    // a single threshold the cut could flip on every step.
    for (const Case c : {Case{7000, false, true}, Case{6999, false, false}, Case{6650, true, true},
                         Case{6649, true, false}, Case{7400, true, true}}) {
        car->engineRPM = c.rpm;
        car->cutGas = c.before;
        car->RevLimiter();
        EXPECT_EQ(car->cutGas, c.after) << c.rpm;
    }
    // Switching the limiter off blocks new cuts but must not leave an old one stuck, so a cut that
    // is already set still clears at low engine speed.
    car->useRevLimiter = false;
    car->engineRPM = 7400;
    car->cutGas = false;
    car->RevLimiter();
    EXPECT_FALSE(car->cutGas);
    car->cutGas = true;
    car->engineRPM = 6000;
    car->RevLimiter();
    EXPECT_FALSE(car->cutGas);  // only ever cleared
}

TEST_F(DrivetrainTest, AFreeRevvingEngineBouncesOffTheLimiter) {
    Hold(ScriptedAxis::Throttle, 1);
    Hold(ScriptedAxis::Handbrake, 1);  // keeps the clutch open and the car in place
    float highest = 0;
    int cuts = 0;
    bool wasCut = false;
    // Sampling after every single step is needed to catch the peak and each short cut. Near 7000
    // the engine gains about 3% of the remaining 500 rpm per step, some 15 rpm, so the overshoot
    // stays well inside the 250 rpm allowed.
    for (int i = 0; i < 300; ++i) {
        Steps(1);
        highest = std::max(highest, car->engineRPM);
        // Counts the changes from uncut to cut, not the steps spent cut. Two or more prove that
        // the limiter let go and caught the engine again.
        if (car->cutGas && !wasCut) ++cuts;
        wasCut = car->cutGas;
    }
    EXPECT_GE(highest, 7000);
    EXPECT_LT(highest, 7250);
    EXPECT_GE(cuts, 2);
    EXPECT_EQ(car->clutchInput, 1);
}

TEST_F(DrivetrainTest, TheAutomaticClutchStaysOpenUntilTheAcceleratorHasBeenHeld) {
    car->currentGear = 0;
    car->throttleInput = 1;
    // Just under the 0.25 hold time the clutch goes from 0.5 to fully open in one call, with no
    // easing.
    car->launched = 0.2f;
    car->clutchInput = 0.5f;
    car->speed = 0;
    car->Clutch();
    EXPECT_EQ(car->clutchInput, 1);
    car->launched = 0.25f;
    Repeat(200, [this] { car->Clutch(); });
    EXPECT_NEAR(car->clutchInput, car->clutchInertia, 1e-4f);  // wheels still: slipping
    struct Case {
        bool cutGas;
        float handbrake;
        bool neutral;
    };
    // The accelerator has now been held long enough for the clutch to engage, so each row adds one
    // reason to open it again: a gas cut, a handbrake at just 0.1, or neutral. Starting from 0
    // shows that each reason opens it completely in a single call.
    for (const Case c : {Case{true, 0, false}, Case{false, 0.1f, false}, Case{false, 0, true}}) {
        car->cutGas = c.cutGas;
        car->handbrakeInput = c.handbrake;
        car->NGear = c.neutral;
        car->clutchInput = 0;
        car->Clutch();
        EXPECT_EQ(car->clutchInput, 1) << c.cutGas << c.handbrake << c.neutral;
    }
}

TEST_F(DrivetrainTest, InAHigherGearTheClutchOpensOnlyWhileShifting) {
    car->currentGear = 2;
    car->clutchInput = 0;
    car->changingGear = true;
    car->Clutch();
    EXPECT_FLOAT_EQ(car->clutchInput, 0.1f);  // 5 x step length of the way
    // Each call covers a tenth of the remaining way, so after 100 calls the rest is 0.9 to the
    // power of 100, about 0.00003, within the tolerance.
    Repeat(100, [this] { car->Clutch(); });
    EXPECT_NEAR(car->clutchInput, 1, 1e-4f);
    car->changingGear = false;
    Repeat(100, [this] { car->Clutch(); });
    EXPECT_NEAR(car->clutchInput, 0, 1e-4f);
}

TEST_F(DrivetrainTest, WithoutControlNeitherGearboxNorClutchRun) {
    car->canControl = false;
    // Second gear at rest is a state the automatic box would leave at once, and 0.42 is a value
    // the clutch would not hold, so either one running would show.
    car->currentGear = 1;
    car->clutchInput = 0.42f;
    Seconds(1);
    EXPECT_EQ(car->currentGear, 1);  // no down-shift at rest
    EXPECT_FLOAT_EQ(car->clutchInput, 0.42f);
}

TEST_F(DrivetrainTest, TheAutomaticBoxShiftsDownWhenSlowAndTheEngineLow) {
    car->canControl = false;  // only the calls below run the gearbox
    struct Case {
        int gear;
        float speed, rpm;
        bool shifts;
    };
    // The rows sit on both sides of each limit: a down-shift from gear 2 needs a speed below 60
    // and an engine at 3000 or less. Gear 0 has nothing below it and stays, however slow the car
    // is.
    for (const Case c : {Case{2, 59, 3000, true}, Case{2, 60, 3000, false},
                         Case{2, 10, 3001, false}, Case{0, 0, 1000, false}}) {
        car->currentGear = c.gear;
        car->speed = c.speed;
        car->engineRPM = c.rpm;
        car->GearBox();
        EXPECT_EQ(car->changingGear, c.shifts) << c.gear << " " << c.speed << " " << c.rpm;
        // Outlasts the shift delay, so the gear can be read and changingGear is false again before
        // the next row uses it.
        Seconds(0.4f);
        EXPECT_EQ(car->currentGear, c.shifts ? c.gear - 1 : c.gear);
    }
}

TEST_F(DrivetrainTest, TheReversingBeeperFollowsTheSpeedInReverse) {
    engine::AudioSource& beeper = *car->reversingSound;
    EXPECT_EQ(beeper.gameObject().name(), "Reverse Sound AudioSource");
    car->direction = -1;
    // Volume and pitch both follow speed over the first gear's top speed, here 20 / 40 = 0.5.
    car->speed = 20;  // half the first gear's top speed
    car->GearBox();
    EXPECT_TRUE(beeper.isPlaying());
    EXPECT_FLOAT_EQ(beeper.volume, 0.5f);
    EXPECT_FLOAT_EQ(beeper.pitch, 0.5f);
    car->direction = 1;
    car->GearBox();
    EXPECT_FALSE(beeper.isPlaying());
    EXPECT_EQ(beeper.volume, 0);
    EXPECT_EQ(beeper.pitch, 0);
}

TEST_F(DrivetrainTest, AGearChangeTakesTheShiftDelayWithItsSoundAndTelemetry) {
    car->canControl = false;  // no automatic shifts of its own
    settings().useTelemetry = true;
    // The routine runs up to its first wait inside this call, so the flag, the log entry and the
    // sound can be checked before any time passes.
    car->StartRoutine(car->ChangeGear(2));
    EXPECT_TRUE(car->changingGear);
    EXPECT_TRUE(logged.Contains("Shifted to: 2"));
    ASSERT_TRUE(car->gearShiftingSound);
    EXPECT_EQ(car->gearShiftingSound->gameObject().name(), "Gear Shifting AudioSource");
    EXPECT_FLOAT_EQ(car->gearShiftingSound->volume, settings().maxGearShiftingSoundVolume);
    EXPECT_TRUE(car->gearShiftingSound->isPlaying());
    Seconds(0.3f);
    // The old gear stays in currentGear until the delay ends, somewhere between 0.3 and 0.4 s.
    // Code that reads it during a change still sees the old gear.
    EXPECT_EQ(car->currentGear, 0);
    Seconds(0.1f);
    EXPECT_EQ(car->currentGear, 2);
    EXPECT_FALSE(car->changingGear);

    // Asking for -1 selects reverse, which is stored as gear 0 with the direction carrying the
    // difference. Neutral overrides that direction, so it ends at 0 and not at -1.
    car->NGear = true;
    car->StartRoutine(car->ChangeGear(-1));
    EXPECT_TRUE(logged.Contains("Shifted to: -1"));
    Seconds(0.4f);
    EXPECT_EQ(car->currentGear, 0);
    EXPECT_EQ(car->direction, 0);  // neutral held at the end of the change

    settings().gearShiftingClips.clear();
    // Drops the source left by the earlier changes, so that a null pointer afterwards proves that
    // no new one was made without clips.
    car->gearShiftingSound = nullptr;
    car->StartRoutine(car->ChangeGear(1));
    EXPECT_FALSE(car->gearShiftingSound);
}

TEST_F(DrivetrainTest, ManualShifts) {
    Steps(1);
    struct Case {
        int gear, direction;
        std::function<void()> shift;
        int wantGear, wantDirection;
    };
    // First gear and reverse share gear 0 and differ only in direction, so every row sets and
    // checks both. Valid targets run from -1 to 5.
    const Case cases[] = {
        {0, -1, [this] { car->GearShiftUp(); }, 0, 1},    // out of reverse into first
        {5, 1, [this] { car->GearShiftUp(); }, 5, 1},     // top gear: nothing
        {0, 1, [this] { car->GearShiftDown(); }, 0, -1},  // first to reverse
        {3, 1, [this] { car->GearShiftDown(); }, 2, 1},
        {0, -1, [this] { car->GearShiftTo(0); }, 0, -1},  // reverse is stored as 0: refused
        {0, 1, [this] { car->GearShiftTo(-1); }, 0, -1},
        {2, 1, [this] { car->GearShiftTo(6); }, 2, 1},  // outside the table
        {2, 1, [this] { car->GearShiftTo(-2); }, 2, 1},
        {2, 1, [this] { car->GearShiftTo(4); }, 4, 1},
    };
    // At rest the automatic box would shift the higher gears down by itself and spoil the results.
    settings().useAutomaticGear = false;
    for (const Case& c : cases) {
        car->currentGear = c.gear;
        car->direction = c.direction;
        c.shift();
        // Lets the change finish before the next row, since an up-shift is refused while one is
        // under way.
        Seconds(0.4f);
        EXPECT_EQ(car->currentGear, c.wantGear) << c.gear << " " << c.direction;
        EXPECT_EQ(car->direction, c.wantDirection) << c.gear << " " << c.direction;
    }
}

TEST_F(DrivetrainTest, ShiftingDownIgnoresAChangeUnderWayAndUpDoesNot) {
    settings().useAutomaticGear = false;
    Steps(1);
    // The first change has not landed yet when the down-shift is called, so currentGear is still 0
    // with direction 1 and the request is for reverse. That later request decides the final state.
    car->GearShiftUp();
    car->GearShiftUp();    // refused: a change is under way
    car->GearShiftDown();  // accepted: from first gear this is reverse
    Seconds(0.4f);
    EXPECT_EQ(car->currentGear, 0);
    EXPECT_EQ(car->direction, -1);

    // The gear table has to be rebuilt after the count changes. With six gears the same up-shift
    // from reverse would engage first.
    car->totalGears = 1;
    car->InitGears();
    car->GearShiftUp();  // a one-gear box cannot leave reverse
    Seconds(0.4f);
    EXPECT_EQ(car->direction, -1);
}

// ---------------------------------------------------------------------------------------------
// Turbo, nitrous, fuel and heat

TEST_F(DrivetrainTest, NitrousLastsAbout3Point8SecondsAndRefillsAfter3) {
    car->useNOS = true;
    car->boostInput = 1;
    car->throttleInput = 1;
    int boosting = 0;
    // Boosting uses 25 units a second, 0.5 per call, so going from 100 to 5 takes 190 calls or 3.8
    // s. The cap on the count keeps a level that never falls from hanging the test.
    while (car->NoS > 5 && boosting < 1000) {
        car->NOS();
        ++boosting;
    }
    EXPECT_NEAR(boosting * kStep, 3.8f, 0.05f);
    ASSERT_TRUE(car->NOSSound);
    EXPECT_TRUE(car->NOSSound->isPlaying());
    car->NOS();  // at 5 or less it stops boosting, with a blow-off
    EXPECT_FALSE(car->NOSSound->isPlaying());
    ASSERT_TRUE(car->blowSound);
    EXPECT_TRUE(car->blowSound->isPlaying());

    car->boostInput = 0;
    // Refilling waits for about 3 s without boost, some 150 calls. The level does not move during
    // the wait, so exact comparison is enough to spot the first refill.
    const float empty = car->NoS;
    int waited = 0;
    while (car->NoS == empty && waited < 1000) {
        car->NOS();
        ++waited;
    }
    EXPECT_NEAR(waited * kStep, 3, 2.5f * kStep);
    const float refilling = car->NoS;
    Repeat(50, [this] { car->NOS(); });
    EXPECT_NEAR(car->NoS - refilling, 16.67f, 0.01f);  // per second
    Repeat(1000, [this] { car->NOS(); });
    EXPECT_GE(car->NoS, 100);
    // The level is tested before a refill is added, so it may pass 100 by up to one step's worth,
    // 16.67 x 0.02 or about 0.33.
    EXPECT_LT(car->NoS, 100 + 25 / 1.5f * kStep + 1e-3f);
}

TEST_F(DrivetrainTest, ASmallBoostRaisesTorqueWithoutUsingNitrous) {
    car->useNOS = true;
    car->NoS = 50;
    // Already past the 3 s wait, so one call is enough to show a refill. The timer must also keep
    // counting; using nitrous would have lowered the level.
    car->NoSRegenerateTime = 5;
    car->boostInput = 0.7f;
    car->throttleInput = 1;
    car->NOS();
    EXPECT_GT(car->NoS, 50);  // refilling as if nothing were boosted
    EXPECT_EQ(car->NoSRegenerateTime, 5 + kStep);
}

TEST_F(DrivetrainTest, FuelUseGrowsWithEngineSpeedAndAnEmptyTankDoesNotStopTheEngine) {
    car->useFuelConsumption = true;
    car->engineRPM = 7000;
    car->fuelTank = 10;
    Repeat(50, [this] { car->Fuel(); });
    EXPECT_NEAR(car->fuelTank, 10 - 0.07f, 1e-4f);
    // Less than the 0.0014 that one call uses at 7000 rpm, so the first call would go below zero
    // and the level must stop at exactly 0.
    car->fuelTank = 0.001f;
    Repeat(5, [this] { car->Fuel(); });
    EXPECT_EQ(car->fuelTank, 0);
    Steps(5);
    EXPECT_TRUE(car->engineRunning);
}

TEST_F(DrivetrainTest, EngineHeatSettlesAroundTheCoolantThreshold) {
    struct Case {
        float rpm, start, perSecond;
    };
    // Heating and cooling add up: 7000 rpm brings 0.6 a second and cooling above the threshold
    // takes 1, which leaves -0.4 at 70. At 1000 rpm nothing is added, and at 59 cooling is not yet
    // active.
    for (const Case c : {Case{7000, 30, 0.6f}, Case{7000, 70, -0.4f}, Case{1000, 40, 0},
                         Case{1000, 59, 0}, Case{1000, 80, -1}, Case{0, 15, 0}}) {
        car->engineRPM = c.rpm;
        car->engineHeat = c.start;
        Repeat(50, [this] { car->EngineHeat(); });
        EXPECT_NEAR(car->engineHeat, c.start + c.perSecond, 1e-3f) << c.rpm << " " << c.start;
    }
    car->engineRPM = 7000;
    car->engineHeat = 50;
    // Reaching 60 from 50 takes about 17 s of the 100 s simulated. After that the heat swings by
    // about a hundredth per call around the threshold.
    Repeat(5000, [this] { car->EngineHeat(); });
    EXPECT_NEAR(car->engineHeat, 60, 0.05f);
}

TEST_F(DrivetrainTest, TheTurboBlowsOffOnceAsTheBoostFalls) {
    car->useTurbo = true;
    // The source is made without a clip, so the clip found at the end must have been assigned by
    // Turbo.
    car->blowSound = &car->NewAudioSource(nullptr, car->gameObject(), std::nullopt, "NOS Blow", 1,
                                          10, 0.5f, nullptr, false, false, false);
    car->throttleInput = 1;
    car->engineRPM = 7000;
    Repeat(300, [this] { car->Turbo(); });
    ASSERT_TRUE(car->turboSound);
    EXPECT_NEAR(car->turboBoost, 30, 0.01f);
    EXPECT_NEAR(car->turboSound->volume, 1, 0.01f);
    EXPECT_FALSE(car->blowSound->isPlaying());
    EXPECT_NE(car->turboSound->gameObject().GetComponent<engine::AudioHighPassFilter>(), nullptr);
    // A drop from full boost straight below 25 makes no blow-off.
    car->throttleInput = 0;
    car->engineRPM = 1000;
    car->Turbo();
    EXPECT_LT(car->turboBoost, 25);
    EXPECT_FALSE(car->blowSound->isPlaying());
    // Back to full boost, then a gentle fall that the whistle's volume trails: one blow-off,
    // as the source keeps playing.
    car->throttleInput = 1;
    car->engineRPM = 7000;
    Repeat(300, [this] { car->Turbo(); });
    // A source still playing would hide the start that the loop below counts.
    car->blowSound->Stop();      // the recovery from the dip blew off too
    car->throttleInput = 0.99f;  // the target falls to 27
    car->engineRPM = 0;
    int blowOffs = 0;
    for (int i = 0; i < 100; ++i) {
        const bool was = car->blowSound->isPlaying();
        car->Turbo();
        if (car->blowSound->isPlaying() && !was) ++blowOffs;
    }
    EXPECT_EQ(blowOffs, 1);
    EXPECT_NE(car->blowSound->clip, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Automatic reverse

TEST_F(DriveTest, HoldingTheBrakeAtRestEngagesReverseAndTheBrakePedalDrivesBack) {
    LoadCar();
    Seconds(1);
    // Reverse is requested through the brake axis alone; no test code touches the gearbox here.
    Hold(ScriptedAxis::Brake, 1);
    Seconds(0.1f);
    EXPECT_TRUE(car->changingGear);
    Seconds(0.4f);
    EXPECT_EQ(car->direction, -1);
    Seconds(2);
    EXPECT_LT(forwardSpeed(), -1);  // the brake pedal now drives backwards
    Hold(ScriptedAxis::Brake, 0);
    Hold(ScriptedAxis::Throttle, 1);  // the accelerator brakes
    EXPECT_GT(SecondsUntil([this] { return forwardSpeed() > -1; }, 5), 0);
    Hold(ScriptedAxis::Throttle, 0);
    Seconds(0.5f);
    EXPECT_EQ(car->direction, 1);  // back in first once the pedal is let go
}

TEST_F(DriveTest, WithoutAutoReverseTheBrakeMustFirstBeLetGoAtRest) {
    settings().autoReverse = false;
    LoadCar();
    Hold(ScriptedAxis::Throttle, 1);
    Seconds(3);
    Hold(ScriptedAxis::Throttle, 0);
    // Full brake while still rolling clears the permission, and a brake held at 0.5 or more cannot
    // win it back at rest. Two seconds at a standstill therefore leave the car in first gear.
    Hold(ScriptedAxis::Brake, 1);
    ASSERT_GT(SecondsUntil([this] { return car->speed < 0.1f; }, 10), 0);
    Seconds(2);
    EXPECT_EQ(car->direction, 1);
    EXPECT_FALSE(car->canGoReverseNow);
    // Easing to 0.3 is enough to count as letting go. The next full press then selects reverse
    // within half a second.
    Hold(ScriptedAxis::Brake, 0.3f);
    Seconds(0.1f);
    EXPECT_TRUE(car->canGoReverseNow);
    Hold(ScriptedAxis::Brake, 1);
    Seconds(0.5f);
    EXPECT_EQ(car->direction, -1);
}

}  // namespace vehicletest
