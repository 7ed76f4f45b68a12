/*
 * Feeds a loaded car through scripted axes, keyboard keys and gamepad names, then checks the input
 * fields that come out. The InputsTest cases mostly set car fields and call Inputs directly, so no
 * physics step can disturb the values in between. The keyboard and gamepad cases go through
 * engine.input() and advance whole steps, because a press has to be picked up by the running
 * vehicle. Settings and held axes persist until a test changes them, so later checks in a test
 * build on the state left by earlier ones.
 */
#include <cmath>

#include "VehicleFixture.h"

namespace vehicletest {

using game::AiCar;
using kit::ScriptedAxis;

// The car is loaded in the constructor, and GoogleTest builds a new fixture for each test, so each
// test starts from a default car. Settings changed in a test body therefore reach a car that is
// already set up.
class InputsTest : public DriveTest {
protected:
    InputsTest() { LoadCar(); }
    void Pedals(float throttle, float brake) {
        Hold(ScriptedAxis::Throttle, throttle);
        Hold(ScriptedAxis::Brake, brake);
    }
};

TEST_F(InputsTest, AutomaticModeSwapsThePedalsOutOfAForwardGear) {
    struct Case {
        int direction;
        float throttle, brake;
    };
    Pedals(0.7f, 0.2f);
    // The held pedals stay at 0.7 and 0.2 throughout; only the direction varies. Direction 0 is
    // expected to swap like reverse, so the throttle reads 0.2 and the brake 0.7 unless the
    // direction is 1.
    for (const Case c : {Case{1, 0.7f, 0.2f}, Case{-1, 0.2f, 0.7f}, Case{0, 0.2f, 0.7f}}) {
        car->direction = c.direction;
        car->Inputs();
        EXPECT_FLOAT_EQ(car->throttleInput, c.throttle) << c.direction;
        EXPECT_FLOAT_EQ(car->brakeInput, c.brake) << c.direction;
    }
    // Direction stays at -1, which swapped the pedals above, so the unswapped 0.7 and 0.2 can only
    // come from leaving automatic mode.
    settings().useAutomaticGear = false;
    car->direction = -1;
    car->Inputs();
    EXPECT_FLOAT_EQ(car->throttleInput, 0.7f);
    EXPECT_FLOAT_EQ(car->brakeInput, 0.2f);
    settings().useAutomaticGear = true;
    // Semi-automatic mode switches the swap off as well, even with the automatic gear setting back
    // on and the direction still -1.
    car->semiAutomaticGear = true;
    car->Inputs();
    EXPECT_FLOAT_EQ(car->throttleInput, 0.7f);
}

TEST_F(InputsTest, TheRevLimiterCutsTheThrottleAndInAutomaticModeTheBrakeToo) {
    Pedals(1, 0.6f);
    car->cutGas = true;
    car->Inputs();
    EXPECT_EQ(car->throttleInput, 0);
    EXPECT_EQ(car->brakeInput, 0);
    // With manual gears the cut reaches the throttle alone, and the brake keeps its held 0.6.
    settings().useAutomaticGear = false;
    car->Inputs();
    EXPECT_EQ(car->throttleInput, 0);
    EXPECT_FLOAT_EQ(car->brakeInput, 0.6f);
    // The cut is cleared first so that the gear change alone accounts for the closed throttle.
    car->cutGas = false;
    car->changingGear = true;
    car->Inputs();
    EXPECT_EQ(car->throttleInput, 0);
}

TEST_F(InputsTest, PermanentGasHoldsTheThrottleOpenExceptWhenCut) {
    // Both pedals are released, so a throttle of 1 can only come from permanentGas.
    Pedals(0, 0);
    car->permanentGas = true;
    car->Inputs();
    EXPECT_EQ(car->throttleInput, 1);
    struct Case {
        bool changing, cut;
        float fuel;
    };
    // Each row has exactly one reason to close the throttle: a gear change, the rev cut or no
    // fuel. All three fields are written each time so that nothing carries over from the row
    // before.
    for (const Case c : {Case{true, false, 1}, Case{false, true, 1}, Case{false, false, 0}}) {
        car->changingGear = c.changing;
        car->cutGas = c.cut;
        car->fuelInput = c.fuel;
        car->Inputs();
        EXPECT_EQ(car->throttleInput, 0) << c.changing << c.cut << c.fuel;
    }
}

TEST_F(InputsTest, BoostSurvivesOnlyWithNitrousInStockAndTheThrottleWideOpen) {
    Hold(ScriptedAxis::Boost, 1);
    struct Case {
        bool useNOS;
        float nos, throttle, boost;
    };
    // The rows sit on both sides of two inclusive limits: 5 units of NoS pass and 4.9 do not, a
    // throttle of 0.75 passes and 0.74 does not. The boost axis stays held at 1, so a 0 means the
    // boost was taken away.
    for (const Case c : {Case{true, 50, 1, 1}, Case{false, 50, 1, 0}, Case{true, 4.9f, 1, 0},
                         Case{true, 5, 0.75f, 1}, Case{true, 5, 0.74f, 0}}) {
        car->useNOS = c.useNOS;
        car->NoS = c.nos;
        Hold(ScriptedAxis::Throttle, c.throttle);
        car->Inputs();
        EXPECT_EQ(car->boostInput, c.boost) << c.useNOS << " " << c.nos << " " << c.throttle;
    }
}

TEST_F(InputsTest, CounterSteeringAddsTheDriftAngleAndTheResultIsClamped) {
    // The expected values fit half the drift angle being added to the steering. At -0.4 that gives
    // 0.8 - 0.2 = 0.6; at 1 it gives 1.3, which is held at 1.
    Hold(ScriptedAxis::Steer, 0.8f);
    car->driftAngle = 1;
    car->Inputs();
    EXPECT_EQ(car->steerInput, 1);
    car->driftAngle = -0.4f;
    car->Inputs();
    EXPECT_FLOAT_EQ(car->steerInput, 0.6f);
    car->useCounterSteering = false;
    car->Inputs();
    EXPECT_FLOAT_EQ(car->steerInput, 0.8f);
}

TEST_F(InputsTest, WithoutControlTheHandbrakeIsOnUnlessAnOutsideDriverWrites) {
    Pedals(1, 1);
    Hold(ScriptedAxis::Steer, 1);
    // An arbitrary value that must survive the call: losing control resets the other inputs but
    // leaves the clutch alone.
    car->clutchInput = 0.3f;
    car->canControl = false;
    car->Inputs();
    EXPECT_EQ(car->throttleInput, 0);
    EXPECT_EQ(car->brakeInput, 0);
    EXPECT_EQ(car->steerInput, 0);
    EXPECT_EQ(car->handbrakeInput, 1);
    EXPECT_EQ(car->boostInput, 0);
    EXPECT_FLOAT_EQ(car->clutchInput, 0.3f);

    // canControl is still false here, so the values written below stay only because of
    // externalController. The handbrake is cleared by hand, since the call above left it at 1, and
    // must not be put back on.
    car->externalController = true;
    car->throttleInput = 0.5f;
    car->brakeInput = 0.25f;
    car->steerInput = -2;
    car->handbrakeInput = 0;
    car->Inputs();
    EXPECT_FLOAT_EQ(car->throttleInput, 0.5f);
    EXPECT_FLOAT_EQ(car->brakeInput, 0.25f);
    EXPECT_EQ(car->steerInput, -1);  // clamped
    EXPECT_EQ(car->handbrakeInput, 0);
    car->fuelInput = 0;
    car->Inputs();
    EXPECT_EQ(car->throttleInput, 0);  // the overrides still apply
}

// With the automatic clutch the pedal held at 0.8 is ignored and the 0.1 already in the field
// stays. Switching the setting off makes the very next call take the pedal.
TEST_F(InputsTest, TheClutchPedalIsReadOnlyWithAManualClutch) {
    Hold(ScriptedAxis::Clutch, 0.8f);
    car->clutchInput = 0.1f;
    car->Inputs();
    EXPECT_FLOAT_EQ(car->clutchInput, 0.1f);
    settings().useAutomaticClutch = false;
    car->Inputs();
    EXPECT_FLOAT_EQ(car->clutchInput, 0.8f);
}

TEST_F(InputsTest, PreviewHoldsTheBodyWithTheThrottleOpen) {
    car->PreviewSmokeParticle(true);
    EXPECT_TRUE(car->canControl);
    EXPECT_TRUE(car->permanentGas);
    EXPECT_TRUE(car->rigid->isKinematic);
    // Ending the preview does not restore control: canControl goes to false although it was true
    // during the preview.
    car->PreviewSmokeParticle(false);
    EXPECT_FALSE(car->canControl);
    EXPECT_FALSE(car->permanentGas);
    EXPECT_FALSE(car->rigid->isKinematic);
}

// ---------------------------------------------------------------------------------------------
// Extra controls

class KeyboardTest : public InputsTest {
protected:
    // The base constructor has already loaded the car, so the controller type has to be read while
    // stepping and not only at set-up.
    KeyboardTest() { settings().controllerType = kit::ControllerType::Keyboard; }
    // Takes two steps, one with the key down and one with it up. The released step is what lets a
    // second press of the same key count as a new one.
    void Press(engine::KeyCode key) {
        engine.input().SetKey(key, true);
        Steps(1);
        engine.input().SetKey(key, false);
        Steps(1);
    }
};

TEST_F(KeyboardTest, IndicatorKeysToggleTheirSide) {
    using I = AiCar::IndicatorsOn;
    struct Case {
        engine::KeyCode key;
        I after;
    };
    // The rows form one sequence, each starting from the state the last one left. Pressing the lit
    // side again turns it off, while pressing a side during All switches to that side instead of
    // off.
    const Case sequence[] = {{engine::KeyCode::Q, I::Left}, {engine::KeyCode::E, I::Right},
                             {engine::KeyCode::E, I::Off},  {engine::KeyCode::Z, I::All},
                             {engine::KeyCode::Q, I::Left}, {engine::KeyCode::Q, I::Off}};
    for (const Case& c : sequence) {
        Press(c.key);
        EXPECT_EQ(car->indicatorsOn, c.after) << engine::KeyName(c.key);
    }
}

TEST_F(KeyboardTest, LightsNeutralAndEngineKeys) {
    Press(engine::KeyCode::L);
    EXPECT_TRUE(car->lowBeamHeadLightsOn);
    Press(engine::KeyCode::L);
    EXPECT_FALSE(car->lowBeamHeadLightsOn);

    engine.input().SetKey(engine::KeyCode::K, true);
    engine.input().SetKey(engine::KeyCode::N, true);
    // Unlike L, these two keys act only while held: the high beam and neutral stay on over several
    // steps and end with the release.
    Steps(3);
    EXPECT_TRUE(car->highBeamHeadLightsOn);
    EXPECT_TRUE(car->NGear);
    engine.input().SetKey(engine::KeyCode::K, false);
    engine.input().SetKey(engine::KeyCode::N, false);
    Steps(1);
    EXPECT_FALSE(car->highBeamHeadLightsOn);
    EXPECT_FALSE(car->NGear);

    Press(engine::KeyCode::I);
    EXPECT_FALSE(car->engineRunning);
    EXPECT_EQ(car->fuelInput, 0);
    Press(engine::KeyCode::I);
    // Stopping is immediate but starting takes a second, hence the wait just beyond it.
    Seconds(1.1f);
    EXPECT_TRUE(car->engineRunning);
}

TEST_F(KeyboardTest, ShiftKeysWorkOnlyWithManualGears) {
    Steps(2);
    Press(engine::KeyCode::LeftShift);
    // Half a second leaves time for a gear change to finish, so an unchanged gear means the key
    // was ignored and not that the shift is still under way.
    Seconds(0.5f);
    EXPECT_EQ(car->currentGear, 0);
    settings().useAutomaticGear = false;
    Press(engine::KeyCode::LeftShift);
    Seconds(0.5f);
    EXPECT_EQ(car->currentGear, 1);
    // Shifting down from gear 1 ends in gear 0 with the direction still 1, so gear 0 is a forward
    // gear and not neutral or reverse.
    Press(engine::KeyCode::LeftControl);
    Seconds(0.5f);
    EXPECT_EQ(car->currentGear, 0);
    EXPECT_EQ(car->direction, 1);
}

TEST_F(KeyboardTest, DrivingKeysReachTheVehicle) {
    engine.input().SetKey(engine::KeyCode::W, true);
    engine.input().SetKey(engine::KeyCode::D, true);
    Steps(1);
    EXPECT_EQ(car->throttleInput, 1);
    // The steering key ramps to full lock in a quarter of a second; at a standstill the steering
    // limit lets it go all the way.
    EXPECT_NEAR(car->steerInput, kStep / kit::InputSource::kSteerRampSeconds, 1e-5f);
    // Thirteen steps in all have to cover the quarter-second ramp, which needs a kStep of at least
    // 0.25 / 13, about 0.0192 seconds.
    Steps(12);
    EXPECT_EQ(car->steerInput, 1);
}

// At speed a held key (or an on-screen button) turns the steered wheels only as far as asks
// assistedSteerLateralG of the vehicle; a stick turns them as far as it is pushed.
TEST_F(KeyboardTest, AtSpeedTheKeysSteerOnlyAsFarAsTheVehicleTakesAndTheStickAsFarAsPushed) {
    car->rigid->SetVelocity(car->transform().forward() * (70 / 3.6f));
    Steps(1);
    const float limit = car->AssistedSteerLimit();
    EXPECT_GT(limit, 0.03f);
    EXPECT_LT(limit, 0.5f);
    // The limit asks for 0.45 g of a bicycle of the car's 2.6 m wheelbase.
    const float v = car->speed / 3.6f;
    // Lateral acceleration is v * v * tan(angle) / wheelbase. At 70 km/h, or 19.4 m/s, 0.45 g is
    // 4.41 m/s2, which gives a tangent of about 0.030 and a wheel angle near 1.7 degrees.
    const float wheelAngle = car->steerAngle * limit * 1.037f * engine::kDeg2Rad;
    EXPECT_NEAR(v * v * std::tan(wheelAngle) / 2.6f / 9.81f, 0.45f, 0.02f);
    engine.input().SetKey(engine::KeyCode::D, true);
    Steps(15);
    // The limit is asked for again because it depends on the speed, which may have changed during
    // the fifteen steps.
    EXPECT_NEAR(car->steerInput, car->AssistedSteerLimit(), 0.01f);
    engine.input().SetKey(engine::KeyCode::D, false);
    settings().controllerType = kit::ControllerType::XBox360One;
    // The key is released before the stick is pushed. A single step then takes the steering to
    // nearly 1, so the stick is bound neither by the limit nor by the key's ramp.
    engine.input().SetAxis("Xbox_steering", 1);
    Steps(1);
    EXPECT_NEAR(car->steerInput, 1, 0.01f);  // give or take the counter-steering
}

TEST_F(InputsTest, GamepadIndicatorsLastWhileTheAxisIsHeldAndPS4HasHazards) {
    struct Case {
        kit::ControllerType type;
        float side, hazard;
        AiCar::IndicatorsOn want;
    };
    using I = AiCar::IndicatorsOn;
    using T = kit::ControllerType;
    // A side needs at least 0.5: 0.5 signals and 0.49 does not. On the PS4 the hazard axis wins
    // over a side held at 0.9, while on the Xbox a hazard axis at 1 is ignored.
    for (const Case c :
         {Case{T::PS4, 0.5f, 0, I::Right}, Case{T::PS4, -0.5f, 0, I::Left},
          Case{T::PS4, 0.49f, 0, I::Off}, Case{T::PS4, 0.9f, 0.5f, I::All},
          Case{T::XBox360One, 0.9f, 1, I::Right}, Case{T::XBox360One, 0, 1, I::Off}}) {
        settings().controllerType = c.type;
        const std::string prefix = c.type == T::PS4 ? "PS4_" : "Xbox_";
        engine.input().SetAxis(prefix + "indicatorKB", c.side);
        engine.input().SetAxis(prefix + "hazardIndicatorKB", c.hazard);
        Steps(1);
        EXPECT_EQ(car->indicatorsOn, c.want) << prefix << c.side << " " << c.hazard;
    }
    settings().PS4Input.hazardIndicatorKB.clear();
    settings().controllerType = T::PS4;
    // The side axis still holds 0.9 from the table and would signal right, so it is released to
    // leave the hazard axis as the only candidate. With its name cleared from the settings, that
    // axis has no effect even at 1.
    engine.input().SetAxis("PS4_indicatorKB", 0);
    engine.input().SetAxis("PS4_hazardIndicatorKB", 1);
    Steps(1);
    EXPECT_EQ(car->indicatorsOn, I::Off);
}

TEST_F(InputsTest, GamepadButtonsToggleLightsAndShiftManualGears) {
    settings().controllerType = kit::ControllerType::XBox360One;
    settings().useAutomaticGear = false;
    engine.input().SetButton("Xbox_lowBeamHeadlightsKB", true);
    engine.input().SetButton("Xbox_shiftGearUp", true);
    // Both buttons are down for the same single step, and each must be acted on. The wait after
    // the release is for the gear change.
    Steps(1);
    engine.input().SetButton("Xbox_lowBeamHeadlightsKB", false);
    engine.input().SetButton("Xbox_shiftGearUp", false);
    Seconds(0.5f);
    EXPECT_TRUE(car->lowBeamHeadLightsOn);
    EXPECT_EQ(car->currentGear, 1);
}

}  // namespace vehicletest
