#pragma once

namespace kit {

class WheelComponent;

// Drive layout: which wheels receive engine torque.
enum class WheelType { FWD = 0, RWD = 1, AWD = 2, BIASED = 3 };

// A wheel's place on the vehicle. Only the four main wheels have one.
enum class WheelRole { Other, FrontLeft, FrontRight, RearLeft, RearRight };

// What the vehicle tells its wheels every physics step: its speed and pedals, the aid switches
// and strengths, the ESP findings and the layout override.
struct VehicleStatus {
    bool enabled = false;  // the vehicle component is enabled on an active object
    float speed = 0;       // km/h
    float maxspeed = 0;    // km/h; above it no drive torque
    bool engineRunning = false;
    float brakeInput = 0;      // [0, 1]
    float handbrakeInput = 0;  // [0, 1]
    float brakeTorque = 0;     // N m, full pedal on one wheel; the unit of ESP braking

    bool TCS = false;
    float TCSStrength = 1;  // share of the slip-weighted torque removed
    bool ABS = false;
    float ABSThreshold = 0.35f;  // forward slip at which a brake is released
    bool ESP = false;
    float ESPStrength = 0.25f;  // share of brakeTorque per unit of slip
    bool underSteering = false;
    bool overSteering = false;
    float frontSlip = 0;  // summed sideways slip of the front axle
    float rearSlip = 0;   // summed sideways slip of the rear axle

    bool overrideWheels = false;
    WheelType wheelTypeChoise = WheelType::RWD;
};

// The vehicle side of the wheel contract, implemented by the vehicle controller on an ancestor
// of the wheels. Wheels report back which of their commands traction control or ABS changed.
class WheelVehicle {
public:
    virtual ~WheelVehicle() = default;
    virtual VehicleStatus WheelStatus() const = 0;
    virtual WheelRole WheelRoleOf(const WheelComponent& wheel) const = 0;
    virtual void ReportTCS(bool active) = 0;
    virtual void ReportABS(bool active) = 0;
};

}  // namespace kit
