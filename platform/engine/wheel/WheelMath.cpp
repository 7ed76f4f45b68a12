#include "engine/wheel/WheelMath.h"

#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// The world inverse inertia applied to v; a zero moment (a locked or flat body) turns nothing.
Vector3 InverseInertiaTimes(const Rigidbody& body, Vector3 v) {
    const Quaternion rotation = body.rotation();
    const Vector3 local = rotation.inverse() * v;
    const Vector3 moments = body.inertiaTensor();
    auto divide = [](float a, float b) { return b > 0 ? a / b : 0.0f; };
    return rotation * Vector3{divide(local.x, moments.x), divide(local.y, moments.y),
                              divide(local.z, moments.z)};
}

}  // namespace

float EffectiveMass(const Rigidbody& body, Vector3 point, Vector3 direction) {
    const Vector3 arm = point - body.worldCenterOfMass();
    const Vector3 turn = Cross(InverseInertiaTimes(body, Cross(arm, direction)), arm);
    const float inverse = 1.0f / body.mass + Dot(turn, direction);
    return inverse > 0 ? 1.0f / inverse : 0.0f;
}

}  // namespace engine
