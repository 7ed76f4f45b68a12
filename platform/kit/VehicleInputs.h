#pragma once

namespace kit {

// The driver's six driving values for one frame. InputSource keeps one shared record and refills
// it every time a vehicle asks for it.
struct VehicleInputs {
    float throttle = 0;   // [0, 1]
    float brake = 0;      // [0, 1]
    float steer = 0;      // [-1, 1], positive steers right
    float clutch = 0;     // [0, 1], 1 fully disengaged
    float handbrake = 0;  // [0, 1]
    float boost = 0;      // [0, 1], nitrous request
    int gear = 0;         // selected gear of a controller that has one; vehicles do not read it

    void SetInput(float throttleValue, float brakeValue, float steerValue, float clutchValue,
                  float handbrakeValue, float boostValue);
    // Boost unchanged.
    void SetInput(float throttleValue, float brakeValue, float steerValue, float clutchValue,
                  float handbrakeValue);
    // Clutch and boost unchanged.
    void SetInput(float throttleValue, float brakeValue, float steerValue, float handbrakeValue);
    // Clutch, handbrake and boost unchanged.
    void SetInput(float throttleValue, float brakeValue, float steerValue);
};

}  // namespace kit
