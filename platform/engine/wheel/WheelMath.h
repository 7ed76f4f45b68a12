#pragma once

// Helpers of the wheel step; used by the wheel sources only.

#include "engine/Math.h"

namespace engine {

class Rigidbody;

// The mass that an impulse along unit `direction` at a world point meets: the body's mass and
// its inertia about the centre of mass, seen from that point.
float EffectiveMass(const Rigidbody& body, Vector3 point, Vector3 direction);

}  // namespace engine
