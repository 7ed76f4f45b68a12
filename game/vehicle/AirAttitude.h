#pragma once

#include "engine/Component.h"

namespace engine {
class Rigidbody;
}

namespace game {

class AiCar;

// An in-air aid, on a vehicle's root object next to its AiCar: once every wheel has been off the
// ground for `grace` seconds, it turns the body's nose to the way it is flying, but no steeper
// than `maxPitch` up or down, and its roof up, pitch and roll each at `rate` (the error's share
// corrected per second), with at most `maxAcceleration` of angular acceleration, leaving the
// heading alone. Once there is ground within `groundReach` under it, it levels the body with that
// ground instead. A bus thrown nose-up by a curved kicker thus comes down on its wheels, parallel
// to the landing ramp, instead of on its tail. It does nothing on the ground or while
// the body is kinematic.
class AirAttitude : public engine::Component {
public:
    bool active = true;
    float grace = 0.1f;         // s with every wheel in the air before it acts
    float rate = 2.5f;          // 1/s
    float maxPitch = 25;        // degrees, the steepest slope it follows the flight path to
    float groundReach = 6;      // m under the body within which it levels with the ground
    float maxAcceleration = 3;  // rad/s^2
    float minSpeed = 3;         // m/s below which there is no way of flying to follow

    float airborneSeconds() const { return air_; }

    void Start() override;
    void FixedUpdate() override;

private:
    bool Airborne() const;

    AiCar* car_ = nullptr;
    engine::Rigidbody* body_ = nullptr;  // of the same object, which it lives and dies with
    float air_ = 0;
};

}  // namespace game
