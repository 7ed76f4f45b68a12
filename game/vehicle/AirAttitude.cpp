#include "game/vehicle/AirAttitude.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/PortableMath.h"
#include "engine/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"
#include "game/vehicle/AiCar.h"
#include "kit/WheelComponent.h"

namespace game {

namespace {

// The angle in radians of the turn about `axis` that takes `from` to `to`, both unit.
float TurnAbout(engine::Vector3 from, engine::Vector3 to, engine::Vector3 axis) {
    return engine::portable::Atan2(engine::Dot(engine::Cross(from, to), axis),
                                   engine::Dot(from, to));
}

}  // namespace

void AirAttitude::Start() {
    car_ = GetComponent<AiCar>();
    body_ = GetComponent<engine::Rigidbody>();
}

bool AirAttitude::Airborne() const {
    if (!car_ || car_->allWheelColliders.empty()) return false;
    for (const kit::WheelComponent* wheel : car_->allWheelColliders)
        if (wheel->wheelCollider().isGrounded()) return false;
    return true;
}

void AirAttitude::FixedUpdate() {
    engine::Rigidbody* body = body_;
    const float dt = time().fixedDeltaTime;
    air_ = Airborne() && body && !body->isKinematic ? air_ + dt : 0;
    if (!active || air_ < grace) return;
    const engine::Vector3 velocity = body->velocity();
    if (velocity.magnitude() < minSpeed) return;
    const engine::Transform& t = transform();
    const engine::Vector3 forward = t.forward(), right = t.right(), up = t.up();
    // The flight path's direction seen in the body's own vertical plane, and the up that keeps
    // the roof level about the nose.
    // The flight path's slope, no steeper than maxPitch either way, along the body's heading.
    engine::Vector3 heading{forward.x, 0, forward.z};
    const float flat = engine::portable::Hypot(velocity.x, velocity.z);
    if (heading.magnitude() < 0.1f || flat < minSpeed) return;
    heading = heading.normalized();
    const float limit = maxPitch * engine::kDeg2Rad;
    const float slope = std::clamp(engine::portable::Atan2(velocity.y, flat), -limit, limit);
    engine::Vector3 path = heading * engine::portable::Cos(slope) +
                           engine::Vector3::up() * engine::portable::Sin(slope);
    // Over the ground it is about to come down on, level with that ground instead.
    engine::RaycastHit hit;
    if (engine().physics().Raycast(t.position() + up, -engine::Vector3::up(), groundReach, hit,
                                   engine::kAllLayers, false, body) &&
        hit.normal.y > 0.5f) {
        const engine::Vector3 along = heading - hit.normal * engine::Dot(heading, hit.normal);
        if (along.magnitude() > 0.1f) path = along.normalized();
    }
    engine::Vector3 level = engine::Vector3::up() - forward * forward.y;
    if (level.magnitude() < 0.1f) return;
    level = level.normalized();
    const float pitchError = TurnAbout(forward, path, right);
    const float rollError = TurnAbout(up, level, forward);
    const engine::Vector3 spin = body->angularVelocity();
    auto push = [&](float error, engine::Vector3 axis) {
        const float wanted = error * rate - engine::Dot(spin, axis);
        return axis * std::clamp(wanted / dt, -maxAcceleration, maxAcceleration);
    };
    body->AddTorque(push(pitchError, right) + push(rollError, forward),
                    engine::ForceMode::Acceleration);
}

}  // namespace game
