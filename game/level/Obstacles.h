#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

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

// A hazard that slides to and fro along its own x axis, `travel` metres to each side of where it
// starts, taking `crossTime` seconds from one end to the other and slowing at both ends, like a
// container on a crane running across the road. `phase` is where in its cycle it starts: 0 in
// the middle heading for +x, 0.25 at the +x end, 0.5 in the middle heading back, 0.75 at the -x
// end. It moves with the game's time, so a paused course stands still.
class SlideAcross : public engine::Component {
public:
    float travel = 1;     // m to each side of the start
    float crossTime = 1;  // s from one end to the other
    float phase = 0;      // share of the whole cycle (there and back) at the start

    // The offset along the own x axis after `seconds` of sliding.
    float OffsetAt(double seconds) const;

    void Start() override;
    void Update() override;

private:
    engine::Vector3 origin_;
    double elapsed_ = 0;
};

}  // namespace game
