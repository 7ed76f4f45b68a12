#pragma once

#include <optional>

#include "engine/Math.h"

namespace game {

// Which stability aids a vehicle has and how hard each works.
struct StabilityAidsSettings {
    bool steeringHelper = true;      // turns the body's travel towards where it points
    bool tractionHelper = true;      // softens the front grip while counter-steering a slide
    bool angularDragHelper = false;  // damps yawing the more the faster the body goes
    bool ESP = true;                 // brakes single wheels against under- and oversteer
    bool ABS = true;                 // releases a locking brake
    bool TCS = true;                 // takes torque from a spinning wheel
    float ABSThreshold = 0.35f;      // forward slip at which a brake is released, [0, 1]
    float TCSStrength = 1;           // share of the slip-weighted torque removed, [0, 1]
    float ESPThreshold = 0.5f;       // summed side slip of an axle at which ESP acts, [0, 1]
    float ESPStrength = 0.25f;       // share of brakeTorque per unit of slip, [0, 1]
    float steerHelperLinearVelStrength = 0.1f;   // share of a heading change followed, [0, 1]
    float steerHelperAngularVelStrength = 0.1f;  // yaw correction per degree of gap, [0, 1]
    float tractionHelperStrength = 0.1f;         // grip taken per rad/s of yaw, [0, 1]
    float angularDragHelperStrength = 0.1f;      // angular drag per 100 km/h, [0, 1]
};

// What the aids measure and whether they act now.
struct StabilityAidsState {
    bool ABSAct = false;  // a wheel's ABS released its brake this step
    bool TCSAct = false;  // a wheel's TCS took torque this step
    bool ESPAct = false;
    float frontSlip = 0;  // summed side slip of the front axle
    float rearSlip = 0;   // summed side slip of the rear axle
    bool underSteering = false;
    bool overSteering = false;
    bool driftingNow = false;
    float driftAngle = 0;     // the rear wheels' side slip, scaled; 0 below 10 km/h
    float velocityAngle = 0;  // degrees
    float oldRotation = 0;    // degrees, heading at the steering aid's previous run
    float angle = 0;          // radians, slip angle between heading and travel
    float angularVelo = 0;    // rad/s, yaw rate
};

// The stability aids and what they measure: drift, under- and oversteer for ESP, the slide the
// traction aid softens the front grip against, the angular drag and the steering aid's yaw and
// heading follow. The wheels run ABS and TCS themselves and report whether they act.
struct StabilityAids : StabilityAidsSettings, StabilityAidsState {
    // Drifting by the rear wheel's side slip; the drift angle counts above 10 km/h.
    void MeasureDrift(float rearSideSlip, float speed);
    // ESP acts when either axle's summed side slip reaches ESPThreshold.
    void CheckESP(float frontLeft, float frontRight, float rearLeft, float rearRight);
    // The slide between where the body points and where it travels, and its yaw rate.
    void MeasureSlide(engine::Vector3 forward, engine::Vector3 up, engine::Vector3 velocity,
                      float yawRate);
    // A front wheel's side grip: softened while it counter-steers the slide, the more the
    // faster the body yaws.
    float FrontSideGrip(float wheelSteerAngle) const;
    float AngularDrag(float speed) const;
    // Steering aid: the travel direction's angle (degrees) from the yaw rate.
    void MeasureTravel(float yawRate, float forwardVelocity);
    // Steering aid: the yaw velocity change that turns the body towards the steered direction,
    // from the steering and travel markers' local rotations.
    float SteerYaw(engine::Quaternion steering, engine::Quaternion travel,
                   float forwardVelocity) const;
    // Steering aid: the degrees the velocity turns with part of a small heading change since
    // the previous run (none for a jump across north, 359 to 0 degrees, or a reset);
    // remembers the heading.
    std::optional<float> FollowHeading(float heading);
};

}  // namespace game
