#include "game/level/Obstacles.h"

#include <cmath>

#include "engine/Object.h"
#include "engine/PortableMath.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/Tween.h"

namespace game {

namespace {

float& AxisOf(engine::Vector3& v, RotateObject::RotationAxis axis) {
    using Axis = RotateObject::RotationAxis;
    return axis == Axis::X ? v.x : axis == Axis::Y ? v.y : v.z;
}

}  // namespace

bool RotateObject::ValidAxis() const {
    const int value = static_cast<int>(axis);
    return value >= 0 && value <= 2;
}

// A pendulum starts at one end of its swing and tweens to the other and back, without end.
void RotateObject::Start() {
    if (r_type != Typee::Pendulum || !ValidAxis()) return;
    engine::Vector3 euler = transform().localEulerAngles();
    const float start = AxisOf(euler, axis) - pendulum_dist;
    AxisOf(euler, axis) = start;
    transform().SetLocalEulerAngles(euler);
    engine::Tween::RotateLocalAxis(gameObject(), static_cast<int>(axis), start + 2 * pendulum_dist,
                                   pendumum_time)
        .SetEase(engine::TweenEase::easeInOutSine)
        .SetLoop(engine::TweenLoop::pingPong);
}

// The turn is per frame, so its rate follows the frame rate; a paused game (no game time
// passing) does not turn it, as a paused course stands still.
void RotateObject::Update() {
    if (r_type != Typee::Rotation || speed == 0 || !ValidAxis()) return;
    if (time().deltaTime <= 0) return;
    engine::Vector3 turn;
    AxisOf(turn, axis) = speed;
    transform().Rotate(turn, engine::Space::Self);
}

void ObjectRotateTo::Update() {
    const float dt = time().deltaTime;
    transform().Rotate({xSpeed * dt, ySpeed * dt, zSpeed * dt}, engine::Space::Self);
}

float SlideAcross::OffsetAt(double seconds) const {
    constexpr double kTwoPi = 2.0 * 3.14159265358979;
    if (crossTime <= 0) return 0;
    const double cycle = seconds / (2.0 * crossTime) + phase;
    return travel * engine::portable::Sin(static_cast<float>(kTwoPi * (cycle - std::floor(cycle))));
}

void SlideAcross::Start() {
    origin_ = transform().localPosition();
    transform().SetLocalPosition(origin_ +
                                 transform().localRotation() * engine::Vector3{OffsetAt(0), 0, 0});
}

void SlideAcross::Update() {
    const float dt = time().deltaTime;
    if (dt <= 0) return;
    elapsed_ += dt;
    transform().SetLocalPosition(origin_ + transform().localRotation() *
                                               engine::Vector3{OffsetAt(elapsed_), 0, 0});
}

}  // namespace game
