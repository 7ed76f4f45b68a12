#pragma once

#include "engine/Component.h"

namespace game {

// A course hazard that spins about one of its own axes or swings on it as a pendulum. It only
// moves its own object; a collider on it (or under it) makes the bus hit it.
class RotateObject : public engine::Component {
public:
    enum class Typee { Rotation = 0, Pendulum = 1 };
    enum class RotationAxis { X = 0, Y = 1, Z = 2 };

    Typee r_type = Typee::Rotation;
    RotationAxis axis = RotationAxis::Z;
    float speed = 0;          // Rotation: degrees per frame, whatever the frame time
    float pendulum_dist = 1;  // Pendulum: degrees to each side of the start angle
    float pendumum_time = 1;  // Pendulum: seconds for one swing from one end to the other

    void Start() override;
    void Update() override;

private:
    bool ValidAxis() const;
};

// A hazard that spins about all three of its own axes at set rates.
class ObjectRotateTo : public engine::Component {
public:
    float xSpeed = 0, ySpeed = 0, zSpeed = 0;  // degrees per second about the own x, y, z

    void Update() override;
};

}  // namespace game
