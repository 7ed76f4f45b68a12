/*
 * Steps an engine's speed and what hangs on it. Run and Kill switch fuelInput, which scales the
 * speed StepRPM aims for, so a killed engine runs down instead of stopping at once. The limiter,
 * turbo, fuel and heat steps read the engineRPM that StepRPM leaves.
 */
#include "game/vehicle/Motor.h"

#include <algorithm>
#include <cmath>

#include "engine/Math.h"
#include "engine/PortableMath.h"

namespace game {

void Motor::ClampInertia() {
    if (engineInertia > 0.4f) engineInertia = 0.15f;
    engineInertia = engine::Clamp(engineInertia, 0.02f, 0.4f);
}

void Motor::BuildTorqueCurve() {
    engineTorqueCurve.Clear();
    engineTorqueCurve.AddKey(0, 0);
    engineTorqueCurve.AddKey(maxEngineTorqueAtRPM, maxEngineTorque);
    engineTorqueCurve.AddKey(maxEngineRPM, maxEngineTorque / 1.5f);
}

void Motor::Run() {
    engineRunning = true;
    fuelInput = 1;
}

void Motor::Kill() {
    fuelInput = 0;
    engineRunning = false;
}

void Motor::StepRPM(float dt, float throttle, float clutch, float drivenRPM) {
    const float free = engine::Lerp(minEngineRPM, maxEngineRPM + 500, clutch * throttle);
    const float coupled = drivenRPM * (1 - clutch);
    // Half clutch, full throttle and drivenRPM 3000 with the default speeds give 4250 + 1500 =
    // 5750.
    const float target = fuelInput * (free + coupled);
    // One step of a critically damped smoothing filter that starts from rest every step.
    const float x = 2 * dt / std::max(engineInertia, 0.0001f);
    engineRPM =
        target + (engineRPM - target) * (1 + x) / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    engineRPM = engine::Clamp(engineRPM, 0, maxEngineRPM + 500);
}

void Motor::LimitRevs() {
    // Between 95 % and 100 % the flag keeps its value, so the throttle doesn't flicker: a cut at
    // 7000 lasts until the speed is below 6650.
    if (useRevLimiter && engineRPM >= maxEngineRPM)
        cutGas = true;
    else if (engineRPM < maxEngineRPM * 0.95f)
        cutGas = false;
}

void Motor::StepTurbo(float dt, float throttle) {
    // The tenth power keeps the boost low until near full: throttle 0.8 adds only about 3.2 of 30.
    const float target =
        engine::Clamp(30 * engine::portable::Pow(throttle, 10.0f) +
                          30 * engine::portable::Pow(engineRPM / maxEngineRPM, 10.0f),
                      0, 30);
    turboBoost = engine::Lerp(turboBoost, target, 10 * dt);
}

bool Motor::StepNOS(float dt, float boost, float throttle) {
    if (boost >= 0.8f && throttle >= 0.8f && NoS > 5) {
        NoS -= NoSConsumption * dt;
        NoSRegenerateTime = 0;
        return true;
    }
    if (NoS < 100 && NoSRegenerateTime > 3) NoS += NoSConsumption / 1.5f * dt;
    NoSRegenerateTime += dt;
    return false;
}

void Motor::BurnFuel(float dt) {
    const float used = engineRPM / 10000 * fuelConsumptionRate * dt;
    fuelTank = engine::Clamp(fuelTank - used, 0, fuelTankCapacity);
}

void Motor::StepHeat(float dt) {
    engineHeat += engineRPM / 10000 * engineHeatRate * dt;
    // At 7000 RPM with the default rates, heating is 0.7 a second against cooling of 0.1 below the
    // threshold and 1.1 above it, so the heat settles around 60.
    if (engineHeat > engineCoolingWaterThreshold) engineHeat -= engineCoolRate * dt;
    engineHeat -= engineCoolRate / 10 * dt;
    engineHeat = engine::Clamp(engineHeat, 15, 120);
}

}  // namespace game
