/*
 * Turns the driver's controls into the values the vehicle steps with. Read or Release sets them,
 * then Limit cuts and clamps them in place. Limit adds counter-steering to the steering it finds,
 * so it should run once for each fresh reading.
 */
#include "game/vehicle/DriverInputs.h"

#include "engine/Math.h"

namespace game {

void DriverInputs::Release(float handbrake) {
    throttleInput = 0;
    brakeInput = 0;
    steerInput = 0;
    handbrakeInput = handbrake;
    boostInput = 0;
}

void DriverInputs::Read(const kit::VehicleInputs& record, bool automatic, bool forward,
                        bool blocked, bool cutGas, bool manualClutch) {
    if (!automatic) {
        throttleInput = blocked ? 0.0f : record.throttle;
        brakeInput = engine::Clamp01(record.brake);
    } else {
        throttleInput = blocked ? 0.0f : engine::Clamp01(forward ? record.throttle : record.brake);
        brakeInput = cutGas ? 0.0f : engine::Clamp01(forward ? record.brake : record.throttle);
    }
    steerInput = record.steer;
    boostInput = record.boost;
    handbrakeInput = record.handbrake;
    if (manualClutch) clutchInput = record.clutch;
}

void DriverInputs::Limit(bool noFuel, bool blocked, bool noNitrous, float driftAngle) {
    if (noFuel || blocked) throttleInput = 0;
    // Tested after the cut above, so an empty tank ends the boost as well: throttle 0 is below
    // 0.75.
    if (noNitrous || throttleInput < 0.75f) boostInput = 0;
    if (useCounterSteering) steerInput += driftAngle * counterSteeringFactor;
    throttleInput = engine::Clamp01(throttleInput);
    brakeInput = engine::Clamp01(brakeInput);
    // Clamped after the counter-steering: 0.9 plus a drift angle of 0.4 at factor 0.5 makes 1.1,
    // held to 1.
    steerInput = engine::Clamp(steerInput, -1.0f, 1.0f);
    boostInput = engine::Clamp01(boostInput);
    handbrakeInput = engine::Clamp01(handbrakeInput);
}

DriverInputs::IndicatorsOn DriverInputs::Toggled(IndicatorsOn current, IndicatorsOn pressed) {
    return current == pressed ? IndicatorsOn::Off : pressed;
}

}  // namespace game
