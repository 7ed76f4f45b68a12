#include "game/vehicle/Motor.h"

#include <algorithm>
#include <cmath>

#include "engine/Math.h"

namespace game {

void Motor::ClampInertia() {
    if (inertia > 0.4f) inertia = 0.15f;
    inertia = engine::Clamp(inertia, 0.02f, 0.4f);
}

void Motor::BuildTorqueCurve() {
    torqueCurve.Clear();
    torqueCurve.AddKey(0, 0);
    torqueCurve.AddKey(maxTorqueAtRPM, maxTorque);
    torqueCurve.AddKey(maxRPM, maxTorque / 1.5f);
}

void Motor::Run() {
    running = true;
    fuelInput = 1;
}

void Motor::Kill() {
    fuelInput = 0;
    running = false;
}

void Motor::Step(float dt, float throttle, float clutch, float drivenRPM) {
    const float free = engine::Lerp(minRPM, maxRPM + 500, clutch * throttle);
    const float coupled = drivenRPM * (1 - clutch);
    const float target = fuelInput * (free + coupled);
    // One step of a critically damped smoothing filter that starts from rest every step.
    const float x = 2 * dt / std::max(inertia, 0.0001f);
    rpm = target + (rpm - target) * (1 + x) / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    rpm = engine::Clamp(rpm, 0, maxRPM + 500);
}

void Motor::LimitRevs() {
    if (useRevLimiter && rpm >= maxRPM)
        cutGas = true;
    else if (rpm < maxRPM * 0.95f)
        cutGas = false;
}

void Motor::StepTurbo(float dt, float throttle) {
    const float target =
        engine::Clamp(30 * std::pow(throttle, 10.0f) + 30 * std::pow(rpm / maxRPM, 10.0f), 0, 30);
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
    const float used = rpm / 10000 * fuelConsumptionRate * dt;
    fuelTank = engine::Clamp(fuelTank - used, 0, fuelTankCapacity);
}

void Motor::StepHeat(float dt) {
    heat += rpm / 10000 * heatRate * dt;
    if (heat > coolingWaterThreshold) heat -= coolRate * dt;
    heat -= coolRate / 10 * dt;
    heat = engine::Clamp(heat, 15, 120);
}

}  // namespace game
