#pragma once

#include "kit/VehicleInputs.h"

namespace game {

// How a vehicle takes its driver's inputs.
struct DriverInputsSettings {
    bool useCounterSteering = true;      // steering added against a drift
    float counterSteeringFactor = 0.5f;  // steering added per unit of drift angle, [0, 1]
    bool permanentGas = false;           // full throttle whatever the pedal says
};

// What the driver asks now.
struct DriverInputsState {
    enum class IndicatorsOn { Off = 0, Right = 1, Left = 2, All = 3 };

    const kit::VehicleInputs* inputs = nullptr;  // the controller's record last read
    float throttleInput = 0;                     // [0, 1]
    float brakeInput = 0;                        // [0, 1]
    float steerInput = 0;                        // [-1, 1]
    float clutchInput = 0;                       // [0, 1], 1 fully disengaged, 0 engaged
    float handbrakeInput = 0;                    // [0, 1]
    float boostInput = 0;                        // [0, 1]
    bool lowBeamHeadLightsOn = false;
    bool highBeamHeadLightsOn = false;
    IndicatorsOn indicatorsOn = IndicatorsOn::Off;
};

// What the driver asks of the vehicle: the six driving values, read from the controller each
// frame (or written by an outside driver) and then limited by what the vehicle allows, and the
// lights and indicators.
struct DriverInputs : DriverInputsSettings, DriverInputsState {
    // No driver: pedals and steering let go, the handbrake as given.
    void Release(float handbrake);
    // The controller's record. Blocked (a gear change or the rev limiter) gives no throttle,
    // and the rev limiter no brake either. With an automatic box the pedals swap out of a
    // forward gear: the accelerator brakes, the brake drives. The clutch pedal counts only
    // where the clutch is not automatic.
    void Read(const kit::VehicleInputs& record, bool automatic, bool forward, bool blocked,
              bool cutGas, bool manualClutch);
    // What the vehicle allows of them: no throttle without fuel or while blocked, no boost
    // with the nitrous off or empty or below three quarters of throttle, the drift angle
    // counter-steered, every value in its range.
    void Limit(bool noFuel, bool blocked, bool noNitrous, float driftAngle);
    // Pressing the indicator that is on turns it off.
    static IndicatorsOn Toggled(IndicatorsOn current, IndicatorsOn pressed);
};

}  // namespace game
