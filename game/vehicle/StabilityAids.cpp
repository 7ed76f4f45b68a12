/*
 * Measures how a vehicle slides and turns, and works out corrections that it returns to the
 * caller. MeasureSlide has to run before FrontSideGrip, which reads the angle and yaw rate it
 * stores. FollowHeading keeps the last heading between calls.
 */
#include "game/vehicle/StabilityAids.h"
#include "engine/PortableMath.h"

#include <cmath>

namespace game {

void StabilityAids::MeasureDrift(float rearSideSlip, float speed) {
    driftingNow = std::fabs(rearSideSlip) > 0.25f;
    driftAngle = speed > 10 ? rearSideSlip * 0.75f : 0.0f;
}

void StabilityAids::CheckESP(float frontLeft, float frontRight, float rearLeft, float rearRight) {
    // Signed sums, so opposite slips cancel: 0.4 and -0.3 leave 0.1, under the default threshold.
    frontSlip = frontLeft + frontRight;
    rearSlip = rearLeft + rearRight;
    underSteering = std::fabs(frontSlip) >= ESPThreshold;
    overSteering = std::fabs(rearSlip) >= ESPThreshold;
    ESPAct = underSteering || overSteering;
}

void StabilityAids::MeasureSlide(engine::Vector3 forward, engine::Vector3 up,
                                 engine::Vector3 velocity, float yawRate) {
    const engine::Vector3 travel = (velocity - up * engine::Dot(velocity, up)).normalized();
    // The clamp keeps a rounding excess over 1 out of the arcsine, which has no value there.
    angle = -engine::portable::Asin(
        engine::Clamp(engine::Dot(engine::Cross(forward, travel), up), -1, 1));
    angularVelo = yawRate;
}

float StabilityAids::FrontSideGrip(float wheelSteerAngle) const {
    const bool counterSteering = angle * wheelSteerAngle < 0;
    return counterSteering
               ? 1 - engine::Clamp(tractionHelperStrength * std::fabs(angularVelo), 0, 1)
               : 1.0f;
}

float StabilityAids::AngularDrag(float speed) const {
    return engine::Lerp(0, 10, speed * angularDragHelperStrength / 1000);
}

void StabilityAids::MeasureTravel(float yawRate, float forwardVelocity) {
    // The clamp gives the sign of travel and fades the angle out near rest.
    velocityAngle = yawRate * engine::Clamp(forwardVelocity, -1, 1) * engine::kRad2Deg;
}

float StabilityAids::SteerYaw(engine::Quaternion steering, engine::Quaternion travel,
                              float forwardVelocity) const {
    const float sign = steering.y > travel.y ? 1.0f : -1.0f;
    const float gap = engine::Angle(steering, travel);
    return steerHelperAngularVelStrength *
           (sign * gap * (engine::Clamp(forwardVelocity, -10, 10) / 1000));
}

std::optional<float> StabilityAids::FollowHeading(float heading) {
    std::optional<float> turn;
    if (std::fabs(oldRotation - heading) < 10)
        turn = (heading - oldRotation) * (steerHelperLinearVelStrength * 0.5f);
    // Stored after a jump too, or the next call would compare with the heading from before it and
    // stay stuck.
    oldRotation = heading;
    return turn;
}

}  // namespace game
