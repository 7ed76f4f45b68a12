#pragma once

#include "kit/Curve.h"

namespace game {

// The engine of a vehicle: its torque curve, its speed, the rev limiter, turbo and nitrous
// boost, fuel and heat. Stepped with what the drivetrain and the driver give it.
struct Motor {
    // ---- Settings ----
    kit::Curve torqueCurve;         // N m by RPM
    bool autoGenerateCurve = true;  // set-up builds the curve from the four numbers below
    float maxTorque = 250;          // N m
    float maxTorqueAtRPM = 4500;    // RPM
    float minRPM = 1000;            // RPM, idle
    float maxRPM = 7000;            // RPM, rated maximum
    float inertia = 0.15f;          // s, smoothing time of engine speed, [0.02, 0.4]
    bool useRevLimiter = true;
    bool useTurbo = false;
    bool useNOS = false;
    float NoSConsumption = 25;  // per second of boosting
    bool useFuelConsumption = false;
    float fuelTankCapacity = 62;
    float fuelConsumptionRate = 0.1f;
    bool useEngineHeat = false;
    float coolingWaterThreshold = 60;  // degrees C
    float heatRate = 1;
    float coolRate = 1;

    // ---- State ----
    float rpm = 0;
    bool running = false;
    float fuelInput = 0;   // 1 while the engine runs
    bool cutGas = false;   // the rev limiter's throttle cut
    float turboBoost = 0;  // [0, 30]
    float NoS = 100;
    float NoSRegenerateTime = 10;  // s since nitrous was last used
    float fuelTank = 62;
    float heat = 15;  // degrees C, [15, 120]

    // Too sluggish an engine goes back to the default rather than to the limit.
    void ClampInertia();
    // Rises from nothing at rest to maxTorque at maxTorqueAtRPM, and falls to two thirds of it
    // at maxRPM. Call it again after changing any of those numbers.
    void BuildTorqueCurve();
    void Run();
    void Kill();

    // One physics step of engine speed: free with the clutch open (clutch 1), dragged towards
    // drivenRPM, the wheels' speed through the gears, as it closes.
    void Step(float dt, float throttle, float clutch, float drivenRPM);
    float Torque() const { return torqueCurve.Evaluate(rpm); }
    // Cuts the throttle at maxRPM and gives it back below 95 % of it.
    void LimitRevs();
    void StepTurbo(float dt, float throttle);
    // Burns nitrous while boost and throttle are held and some is left: true then. Otherwise it
    // refills from three seconds after the last use.
    bool StepNOS(float dt, float boost, float throttle);
    void BurnFuel(float dt);
    void StepHeat(float dt);
};

}  // namespace game
