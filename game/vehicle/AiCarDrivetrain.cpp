// Engine and drivetrain: the motor and the gearbox wired to the wheels, the gear changes and
// their sounds, the turbo's and the nitrous' sounds.
#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"
#include "game/vehicle/AiCar.h"
#include "kit/SpeedUnits.h"
#include "kit/WheelComponent.h"

namespace game {

// Mean speed of the powered wheels: 300 and 340 rpm give 320. The divisor is poweredWheels, not a
// count taken here, so it must match the isPowered flags; its floor of 1 makes a car without
// powered wheels read 0.
float AiCar::PoweredWheelRPM() const {
    float sum = 0;
    for (const kit::WheelComponent* w : allWheelColliders)
        if (w->isPowered) sum += w->wheelCollider().rpm();
    return sum / static_cast<float>(std::max(1, poweredWheels));
}

// ---------------------------------------------------------------------------------------------
// Engine speed

void AiCar::Engine() {
    // Set first, because the steering angle and the reverse check below both use it, as do the
    // clutch, the gearbox and the sounds.
    speed = rigid->velocity().magnitude() * kit::kKmhPerMs;
    // With limits of 40 and 10 degrees and highspeedsteerAngleAtspeed at 160, a speed of 80 gives
    // 25 degrees.
    steerAngle =
        engine::Lerp(orgSteerAngle, highspeedsteerAngle, speed / highspeedsteerAngleAtspeed);

    Motor::StepRPM(time().fixedDeltaTime, throttleInput, clutchInput,
                   Gearbox::DrivenRPM(PoweredWheelRPM()));
    Gearbox::UpdateReverseAllowed(autoReverse(), brakeInput, speed, ForwardVelocity());
}

// Everything is one product, so a zero throttle or a fully pressed clutch leaves the wheel without
// torque, and a direction of -1 turns it backwards. Full throttle, a clutch of 0.25, no boost, a
// torque of 300, ratios of 4 and 3 and two powered wheels give 0.75 * 300 * 4 * 3 / 2 = 1350 for a
// multiplier of 1.
float AiCar::DriveTorque(const kit::WheelComponent& wheel) const {
    return throttleInput * wheel.powerMultiplier * static_cast<float>(direction) *
           (1 - clutchInput) * (1 + boostInput) * Motor::Torque() * Gearbox::Ratio() * finalRatio /
           static_cast<float>(std::max(1, poweredWheels));
}

// ---------------------------------------------------------------------------------------------
// Clutch

void AiCar::Clutch() {
    // The last clutch value goes in and the stepped one replaces it, so the result depends on one
    // call per physics step.
    clutchInput = Gearbox::StepClutch(clutchInput, time().fixedDeltaTime, PoweredWheelRPM(), speed,
                                      throttleInput, cutGas, handbrakeInput);
}

// ---------------------------------------------------------------------------------------------
// Gearbox

void AiCar::GearBox() {
    if (automaticGear()) {
        if (Gearbox::WantsUpShift(speed, engineRPM)) StartRoutine(ChangeGear(currentGear + 1));
        if (Gearbox::WantsDownShift(speed, engineRPM)) StartRoutine(ChangeGear(currentGear - 1));
    }
    // Used without a check, so CreateAudios must have run before the first step.
    engine::AudioSource& beeper = *reversingSound;
    if (direction == -1) {
        if (!beeper.isPlaying()) beeper.Play();
        // Louder and higher as the car backs up faster: at 10 with a first-gear maximum of 20,
        // volume and pitch are both 0.5. The gears list must not be empty.
        beeper.volume = engine::Lerp(0, 1, speed / static_cast<float>(gears[0].maxSpeed));
        beeper.pitch = beeper.volume;
    } else {
        if (beeper.isPlaying()) beeper.Stop();
        beeper.volume = 0;
        beeper.pitch = 0;
    }
}

// Runs as a routine: the flag goes up at once, and the gear engages only after gearShiftingDelay.
// In between, the flag holds back GearShiftUp and AutomaticReverse and is passed to the driver
// inputs.
engine::Routine AiCar::ChangeGear(int gear) {
    changingGear = true;
    if (TorkSettings().useTelemetry) engine().log().Info("Shifted to: " + std::to_string(gear));
    if (!gearShiftingClips().empty()) PlayGearShiftSound();
    co_await engine::WaitForSeconds{gearShiftingDelay};
    Gearbox::Engage(gear);
}

// One source plays every shift's clunk: made at the first shift and kept, as a new one per
// shift would make and free an object every time.
void AiCar::PlayGearShiftSound() {
    engine::AudioClipRef clip = DrawClip(gearShiftingClips());
    if (!gearShiftingSound)
        gearShiftingSound = &NewSource(gearSoundPosition, "Gear Shifting AudioSource", 1, 5, 0,
                                       nullptr, false, false, false);
    engine::AudioSource& sound = *gearShiftingSound;
    // Set at each shift, as the source is made with volume 0 and without a clip, and a changed
    // setting takes effect at the next shift.
    sound.volume = TorkSettings().maxGearShiftingSoundVolume;
    sound.clip = std::move(clip);
    sound.Play();
}

void AiCar::GearShiftUp() {
    // Out of reverse the next gear is 0, the first forward one.
    if (currentGear < Gearbox::lastGear() && !changingGear)
        StartRoutine(ChangeGear(direction == -1 ? 0 : currentGear + 1));
}

// From first gear this selects reverse; it does not wait for a change under way.
void AiCar::GearShiftDown() {
    if (currentGear >= 0) StartRoutine(ChangeGear(currentGear - 1));
}

void AiCar::GearShiftTo(int gear) {
    // The size is cast to int because against an unsigned number -1 would become huge and reverse
    // would be refused. With six gears, -1 to 5 pass.
    if (gear >= -1 && gear < static_cast<int>(gears.size()) && gear != currentGear)
        StartRoutine(ChangeGear(gear));
}

// Frame work: the automatic box's reverse.
void AiCar::AutomaticReverse() {
    // In semi-automatic mode reverse is left to the driver's own shifts.
    const bool automatic = automaticGear() && !semiAutomaticGear;
    if (!automatic || changingGear) return;
    const int gear = Gearbox::ReverseShift(brakeInput, throttleInput, ForwardVelocity());
    // Needs a marker of its own for no change, since -1 is a valid gear.
    if (gear != Gearbox::kNoShift) StartRoutine(ChangeGear(gear));
}

// ---------------------------------------------------------------------------------------------
// Rev limiter, turbo, nitrous, fuel and heat

void AiCar::RevLimiter() {
    Motor::LimitRevs();
}

void AiCar::Turbo() {
    if (!useTurbo) return;
    const float step = time().fixedDeltaTime;
    // Reached when the turbo is switched on after set-up. The values repeat those in CreateAudios,
    // so a change belongs in both places.
    if (!turboSound) {
        engine::AudioSource& sound = NewSource(turboSoundPosition, "Turbo Sound AudioSource", 0.1f,
                                               0.5f, 0, turboClip(), true, true, false);
        NewHighPassFilter(sound, 10000, 10);
        turboSound = &sound;
    }
    Motor::StepTurbo(step, throttleInput);
    // Its volume is still that of the last step, which is why the test comes before the update. A
    // boost of 27 against a volume of 0.95 is below 28.5 and blows; while rising, against 0.85, it
    // is above 25.5 and does not.
    engine::AudioSource& whistle = *turboSound;
    // The whistle trails the boost, so this fires as the boost falls.
    if (turboBoost >= 25 && turboBoost < 30 * whistle.volume && blowSound &&
        !blowSound->isPlaying()) {
        if (engine::AudioClipRef clip = DrawClip(blowClip())) {
            blowSound->clip = std::move(clip);
            blowSound->Play();
        }
    }
    // With a step of 0.02 the volume moves a tenth of the way: from 0.5 towards 1 it becomes 0.55.
    whistle.volume = engine::Lerp(whistle.volume, turboBoost / 30, 5 * step);
    whistle.pitch = engine::Lerp(engine::Clamp(whistle.pitch, 2, 3), 2 * turboBoost / 30, 5 * step);
}

void AiCar::NOS() {
    if (!useNOS) return;
    const float step = time().fixedDeltaTime;
    if (!NOSSound)
        NOSSound = &NewSource(exhaustSoundPosition, "NOS Sound AudioSource", 5, 10, 0.5f, NOSClip(),
                              true, false, false);
    // Turbo plays its blow through this same source, so one is made only when none exists.
    if (!blowSound)
        blowSound =
            &NewSource(exhaustSoundPosition, "NOS Blow", 1, 10, 0.5f, nullptr, false, false, false);
    // A true result keeps the hiss going and leaves before the blow.
    if (Motor::StepNOS(step, boostInput, throttleInput)) {
        if (!NOSSound->isPlaying()) NOSSound->Play();
        return;
    }
    // Marks the moment of release: stopping the source makes this test fail on the next step, so
    // the blow sounds once for each use.
    if (NOSSound->isPlaying()) {
        NOSSound->Stop();
        if (engine::AudioClipRef clip = DrawClip(blowClip())) {
            blowSound->clip = std::move(clip);
            blowSound->Play();
        }
    }
}

void AiCar::Fuel() {
    Motor::BurnFuel(time().fixedDeltaTime);
}

void AiCar::EngineHeat() {
    Motor::StepHeat(time().fixedDeltaTime);
}

}  // namespace game
