#pragma once

#include <optional>

#include "engine/Math.h"

namespace game {

// The stability aids and what they measure: drift, under- and oversteer for ESP, the slide the
// traction aid softens the front grip against, the angular drag and the steering aid's yaw and
// heading follow. The wheels run ABS and TCS themselves and report whether they act.
struct StabilityAids {
    // ---- Settings ----
    bool steeringHelper = true;
    bool tractionHelper = true;
    bool angularDragHelper = false;
    bool ESP = true;
    bool ABS = true;
    bool TCS = true;
    float ABSThreshold = 0.35f;
    float TCSStrength = 1;
    float ESPThreshold = 0.5f;
    float ESPStrength = 0.25f;
    float steerHelperLinearVelStrength = 0.1f;
    float steerHelperAngularVelStrength = 0.1f;
    float tractionHelperStrength = 0.1f;
    float angularDragHelperStrength = 0.1f;

    // ---- Status ----
    bool ABSAct = false;
    bool TCSAct = false;
    bool ESPAct = false;
    float frontSlip = 0;
    float rearSlip = 0;
    bool underSteering = false;
    bool overSteering = false;
    bool driftingNow = false;
    float driftAngle = 0;

    // ---- Working state ----
    float velocityAngle = 0;  // degrees
    float oldRotation = 0;    // degrees, heading at the steering aid's previous run
    float angle = 0;          // radians, slip angle between heading and travel
    float angularVelo = 0;    // rad/s, yaw rate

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
