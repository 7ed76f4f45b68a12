// Engine and drivetrain: engine speed, drive torque, gearbox, clutch, rev limiter, turbo,
// nitrous, fuel and heat.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"
#include "game/vehicle/AiCar.h"
#include "kit/SpeedUnits.h"
#include "kit/WheelComponent.h"

namespace game {

float AiCar::PoweredWheelRPM() const {
    float sum = 0;
    for (const kit::WheelComponent* w : allWheelColliders)
        if (w->isPowered) sum += w->wheelCollider().rpm();
    return sum / static_cast<float>(std::max(1, poweredWheels));
}

// ---------------------------------------------------------------------------------------------
// Engine speed

void AiCar::Engine() {
    speed = rigid->velocity().magnitude() * kit::kKmhPerMs;
    steerAngle =
        engine::Lerp(orgSteerAngle, highspeedsteerAngle, speed / highspeedsteerAngleAtspeed);

    // The engine runs free with the clutch open and is dragged to the wheels' speed through the
    // gears as it closes.
    const float free = engine::Lerp(minEngineRPM, maxEngineRPM + 500, clutchInput * throttleInput);
    const float coupled =
        finalRatio * std::fabs(PoweredWheelRPM()) * gears[currentGear].maxRatio * (1 - clutchInput);
    const float target = fuelInput * (free + coupled);

    // One step of a critically damped smoothing filter that starts from rest every step.
    const float x = 2 * time().fixedDeltaTime / std::max(engineInertia, 0.0001f);
    engineRPM =
        target + (engineRPM - target) * (1 + x) / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    engineRPM = engine::Clamp(engineRPM, 0, maxEngineRPM + 500);

    // Reverse needs the vehicle almost at rest with the brake let go, unless it is always allowed.
    if (autoReverse() || (brakeInput < 0.5f && speed < 5))
        canGoReverseNow = true;
    else if (brakeInput > 0 && ForwardVelocity() > 1)
        canGoReverseNow = false;
}

float AiCar::DriveTorque(const kit::WheelComponent& wheel) const {
    return throttleInput * wheel.powerMultiplier * static_cast<float>(direction) *
           (1 - clutchInput) * (1 + boostInput) * engineTorqueCurve.Evaluate(engineRPM) *
           gears[currentGear].maxRatio * finalRatio /
           static_cast<float>(std::max(1, poweredWheels));
}

// ---------------------------------------------------------------------------------------------
// Clutch

void AiCar::Clutch() {
    const float wheelRPM = PoweredWheelRPM();
    const float rate = 5 * time().fixedDeltaTime;
    float target = 0;
    if (currentGear != 0) {
        target = changingGear ? 1.0f : 0.0f;
    } else if (launched >= 0.25f) {
        // From a standstill the clutch bites the harder the more throttle is given, down to
        // clutchInertia at full throttle; it closes fully once the wheels turn, either way, as
        // fast as the first up-shift speed says, at any throttle: a light throttle pulls away
        // rather than slipping the clutch for ever, and reverse engages as first gear does.
        // A table too slow to have a first up-shift speed would divide by zero.
        const int firstShift = std::max(1, gears[0].targetSpeedForNextGear);
        const float bite = engine::Lerp(1, clutchInertia, std::fabs(throttleInput));
        target = engine::Lerp(bite, 0, std::fabs(wheelRPM) / static_cast<float>(firstShift));
    } else {
        // Open until the vehicle rolls: the target exceeds 1 below 1 km/h.
        target = speed > 0 ? 1 / speed : std::numeric_limits<float>::infinity();
    }
    clutchInput = clutchInput + (target - clutchInput) * std::min(1.0f, rate);
    if (cutGas || handbrakeInput >= 0.1f) clutchInput = 1;
    if (NGear) clutchInput = 1;
    clutchInput = engine::Clamp01(clutchInput);
}

// ---------------------------------------------------------------------------------------------
// Gearbox

void AiCar::GearBox() {
    if (automaticGear()) {
        const int last = static_cast<int>(gears.size()) - 1;
        if (currentGear < last && !changingGear && direction == 1 &&
            speed >= static_cast<float>(gears[currentGear].targetSpeedForNextGear) &&
            engineRPM >= gearShiftUpRPM)
            StartRoutine(ChangeGear(currentGear + 1));
        if (currentGear > 0 && !changingGear && direction != -1 &&
            speed < static_cast<float>(gears[currentGear - 1].targetSpeedForNextGear) &&
            engineRPM <= gearShiftDownRPM)
            StartRoutine(ChangeGear(currentGear - 1));
    }
    engine::AudioSource& beeper = *reversingSound;
    if (direction == -1) {
        if (!beeper.isPlaying()) beeper.Play();
        beeper.volume = engine::Lerp(0, 1, speed / static_cast<float>(gears[0].maxSpeed));
        beeper.pitch = beeper.volume;
    } else {
        if (beeper.isPlaying()) beeper.Stop();
        beeper.volume = 0;
        beeper.pitch = 0;
    }
}

engine::Routine AiCar::ChangeGear(int gear) {
    changingGear = true;
    if (TorkSettings().useTelemetry) engine().log().Info("Shifted to: " + std::to_string(gear));
    if (!gearShiftingClips().empty()) PlayGearShiftSound();
    co_await engine::WaitForSeconds{gearShiftingDelay};
    currentGear = gear == -1 ? 0 : gear;
    direction = NGear ? 0 : (gear == -1 ? -1 : 1);
    changingGear = false;
}

// One source plays every shift's clunk: made at the first shift and kept, as a new one per
// shift would make and free an object every time.
void AiCar::PlayGearShiftSound() {
    engine::AudioClipRef clip = DrawClip(gearShiftingClips());
    if (!gearShiftingSound)
        gearShiftingSound = &NewSource(gearSoundPosition, "Gear Shifting AudioSource", 1, 5, 0,
                                       nullptr, false, false, false);
    engine::AudioSource& sound = *gearShiftingSound;
    sound.volume = TorkSettings().maxGearShiftingSoundVolume;
    sound.clip = std::move(clip);
    sound.Play();
}

void AiCar::GearShiftUp() {
    if (currentGear < static_cast<int>(gears.size()) - 1 && !changingGear)
        StartRoutine(ChangeGear(direction == -1 ? 0 : currentGear + 1));
}

// From first gear this selects reverse; it does not wait for a change under way.
void AiCar::GearShiftDown() {
    if (currentGear >= 0) StartRoutine(ChangeGear(currentGear - 1));
}

void AiCar::GearShiftTo(int gear) {
    if (gear >= -1 && gear < static_cast<int>(gears.size()) && gear != currentGear)
        StartRoutine(ChangeGear(gear));
}

// Frame work: reverse engages on a held brake near rest, and ends once the brake pedal (which
// drives in reverse) is let go while not rolling back fast.
void AiCar::AutomaticReverse() {
    const bool automatic = automaticGear() && !semiAutomaticGear;
    if (!automatic || changingGear) return;
    const float forward = ForwardVelocity();
    if (brakeInput > 0.9f && forward < 1 && canGoReverseNow && direction != -1)
        StartRoutine(ChangeGear(-1));
    else if (throttleInput < 0.1f && forward > -1 && direction == -1)
        StartRoutine(ChangeGear(0));
}

void AiCar::UpdateLaunched() {
    const float dt = time().deltaTime;
    if (throttleInput >= 0.1f)
        launched += throttleInput * dt;
    else
        launched -= dt;
    launched = engine::Clamp01(launched);
}

// ---------------------------------------------------------------------------------------------
// Rev limiter, turbo, nitrous, fuel and heat

void AiCar::RevLimiter() {
    if (useRevLimiter && engineRPM >= maxEngineRPM)
        cutGas = true;
    else if (engineRPM < maxEngineRPM * 0.95f)
        cutGas = false;
}

void AiCar::Turbo() {
    if (!useTurbo) return;
    const float step = time().fixedDeltaTime;
    if (!turboSound) {
        engine::AudioSource& sound = NewSource(turboSoundPosition, "Turbo Sound AudioSource", 0.1f,
                                               0.5f, 0, turboClip(), true, true, false);
        NewHighPassFilter(sound, 10000, 10);
        turboSound = &sound;
    }
    const float target = engine::Clamp(
        30 * std::pow(throttleInput, 10.0f) + 30 * std::pow(engineRPM / maxEngineRPM, 10.0f), 0,
        30);
    turboBoost = engine::Lerp(turboBoost, target, 10 * step);
    engine::AudioSource& whistle = *turboSound;
    // The whistle trails the boost, so this fires as the boost falls.
    if (turboBoost >= 25 && turboBoost < 30 * whistle.volume && blowSound &&
        !blowSound->isPlaying()) {
        if (engine::AudioClipRef clip = DrawClip(blowClip())) {
            blowSound->clip = std::move(clip);
            blowSound->Play();
        }
    }
    whistle.volume = engine::Lerp(whistle.volume, turboBoost / 30, 5 * step);
    whistle.pitch = engine::Lerp(engine::Clamp(whistle.pitch, 2, 3), 2 * turboBoost / 30, 5 * step);
}

void AiCar::NOS() {
    if (!useNOS) return;
    const float step = time().fixedDeltaTime;
    if (!NOSSound)
        NOSSound = &NewSource(exhaustSoundPosition, "NOS Sound AudioSource", 5, 10, 0.5f, NOSClip(),
                              true, false, false);
    if (!blowSound)
        blowSound =
            &NewSource(exhaustSoundPosition, "NOS Blow", 1, 10, 0.5f, nullptr, false, false, false);
    if (boostInput >= 0.8f && throttleInput >= 0.8f && NoS > 5) {
        NoS -= NoSConsumption * step;
        NoSRegenerateTime = 0;
        if (!NOSSound->isPlaying()) NOSSound->Play();
        return;
    }
    if (NoS < 100 && NoSRegenerateTime > 3) NoS += NoSConsumption / 1.5f * step;
    NoSRegenerateTime += step;
    if (NOSSound->isPlaying()) {
        NOSSound->Stop();
        if (engine::AudioClipRef clip = DrawClip(blowClip())) {
            blowSound->clip = std::move(clip);
            blowSound->Play();
        }
    }
}

void AiCar::Fuel() {
    const float used = engineRPM / 10000 * fuelConsumptionRate * time().fixedDeltaTime;
    fuelTank = engine::Clamp(fuelTank - used, 0, fuelTankCapacity);
}

void AiCar::EngineHeat() {
    const float step = time().fixedDeltaTime;
    engineHeat += engineRPM / 10000 * engineHeatRate * step;
    if (engineHeat > engineCoolingWaterThreshold) engineHeat -= engineCoolRate * step;
    engineHeat -= engineCoolRate / 10 * step;
    engineHeat = engine::Clamp(engineHeat, 15, 120);
}

}  // namespace game
