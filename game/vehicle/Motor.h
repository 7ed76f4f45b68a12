#pragma once

#include "kit/Curve.h"

namespace game {

// What an engine is built as: its torque, its speeds and which of boost, fuel and heat it has.
struct MotorSettings {
    kit::Curve engineTorqueCurve;            // N m by RPM, over [0, maxEngineRPM]
    bool autoGenerateEngineRPMCurve = true;  // set-up builds the curve from the four numbers below
    float maxEngineTorque = 250;             // N m, > 0
    float maxEngineTorqueAtRPM = 4500;       // RPM, (0, maxEngineRPM]
    float minEngineRPM = 1000;               // RPM, idle, [0, maxEngineRPM)
    float maxEngineRPM = 7000;               // RPM, rated maximum, > 0
    float engineInertia = 0.15f;             // s, smoothing time of engine speed, [0.02, 0.4]
    bool useRevLimiter = true;               // cuts the throttle at maxEngineRPM
    bool useTurbo = false;                   // the turbo's sound follows throttle and speed
    bool useNOS = false;                     // nitrous boost on the boost input
    float NoSConsumption = 25;               // NoS units per second of boosting, > 0 (tank 100)
    bool useFuelConsumption = false;         // the tank empties as the engine runs
    float fuelTankCapacity = 62;             // l, > 0
    float fuelConsumptionRate = 0.1f;        // l per second at 10000 RPM, >= 0
    bool useEngineHeat = false;              // the engine warms as it runs
    float engineCoolingWaterThreshold = 60;  // degrees C above which the water cools, [15, 120]
    float engineHeatRate = 1;                // degrees C per second at 10000 RPM, >= 0
    float engineCoolRate = 1;                // degrees C per second, >= 0
};

// How the engine runs now.
struct MotorState {
    float engineRPM = 0;  // RPM, [0, maxEngineRPM + 500]
    bool engineRunning = false;
    float fuelInput = 0;           // 1 while the engine runs, else 0
    bool cutGas = false;           // the rev limiter's throttle cut
    float turboBoost = 0;          // boost, [0, 30]
    float NoS = 100;               // nitrous left, [0, 100]
    float NoSRegenerateTime = 10;  // s since nitrous was last used
    float fuelTank = 62;           // l, [0, fuelTankCapacity]
    float engineHeat = 15;         // degrees C, [15, 120]
};

// The engine of a vehicle: its torque curve, its speed, the rev limiter, turbo and nitrous
// boost, fuel and heat. Stepped with what the drivetrain and the driver give it.
struct Motor : MotorSettings, MotorState {
    // Too sluggish an engine goes back to the default rather than to the limit.
    void ClampInertia();
    // Rises from nothing at rest to maxEngineTorque at maxEngineTorqueAtRPM, and falls to two
    // thirds of it at maxEngineRPM. Call it again after changing any of those numbers.
    void BuildTorqueCurve();
    void Run();
    void Kill();

    // One physics step of engine speed: free with the clutch open (clutch 1), dragged towards
    // drivenRPM, the wheels' speed through the gears, as it closes.
    void StepRPM(float dt, float throttle, float clutch, float drivenRPM);
    float Torque() const { return engineTorqueCurve.Evaluate(engineRPM); }
    // Cuts the throttle at maxEngineRPM and gives it back below 95 % of it.
    void LimitRevs();
    void StepTurbo(float dt, float throttle);
    // Burns nitrous while boost and throttle are held and some is left: true then. Otherwise it
    // refills from three seconds after the last use.
    bool StepNOS(float dt, float boost, float throttle);
    void BurnFuel(float dt);
    void StepHeat(float dt);
};

}  // namespace game
