/*
 * Fills the driving values through a chain of overloads: each longer one calls the next shorter
 * one, then sets the field it adds. Values are stored as given, without clamping, and gear is left
 * alone.
 */
#include "kit/VehicleInputs.h"

namespace kit {

void VehicleInputs::SetInput(float throttleValue, float brakeValue, float steerValue,
                             float clutchValue, float handbrakeValue, float boostValue) {
    SetInput(throttleValue, brakeValue, steerValue, clutchValue, handbrakeValue);
    boost = boostValue;
}

void VehicleInputs::SetInput(float throttleValue, float brakeValue, float steerValue,
                             float clutchValue, float handbrakeValue) {
    SetInput(throttleValue, brakeValue, steerValue, handbrakeValue);
    clutch = clutchValue;
}

// The fourth argument is the handbrake here, but the clutch in the longer overloads.
void VehicleInputs::SetInput(float throttleValue, float brakeValue, float steerValue,
                             float handbrakeValue) {
    SetInput(throttleValue, brakeValue, steerValue);
    handbrake = handbrakeValue;
}

void VehicleInputs::SetInput(float throttleValue, float brakeValue, float steerValue) {
    throttle = throttleValue;
    brake = brakeValue;
    steer = steerValue;
}

}  // namespace kit
