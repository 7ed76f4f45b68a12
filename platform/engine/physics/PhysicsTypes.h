#pragma once

#include <array>
#include <cassert>
#include <limits>

#include "engine/Math.h"

namespace engine {

class Collider;
class Object;
class Rigidbody;

inline constexpr int kLayerCount = 32;
// A layer mask with every layer's bit set.
inline constexpr int kAllLayers = ~0;

// How AddForce and its relatives read their vector.
enum class ForceMode {
    Force,          // N (or N m for torques), spread over the next step
    Acceleration,   // m/s^2 (rad/s^2), spread over the next step, whatever the mass
    Impulse,        // N s (N m s), applied at once
    VelocityChange  // m/s (rad/s), applied at once, whatever the mass
};

// Axis locks of a Rigidbody, combined with |. The axes are world axes.
namespace RigidbodyConstraints {
enum : unsigned {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
}  // namespace RigidbodyConstraints

// Surface properties of a collider. Two touching colliders use the average of their values.
struct PhysicMaterial {
    float friction = 0.6f;    // Coulomb coefficient, 0 = ice
    float bounciness = 0.0f;  // restitution in [0, 1], 1 = no energy lost
};

// One point of a contact, seen from the body that receives the callback.
struct ContactPoint {
    Vector3 point;   // world, midway between the two surfaces
    Vector3 normal;  // world, unit, from the other collider into this one
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    float separation = 0;  // m, negative while the surfaces overlap
};

// What OnCollisionEnter receives: the other side of a pair of bodies that began touching.
struct Collision {
    static constexpr int kMaxContacts = 8;

    Collider* collider = nullptr;    // the other collider of the first contact point
    Rigidbody* rigidbody = nullptr;  // the other body, null for a static collider
    Object* gameObject = nullptr;    // the other body's object, or the static collider's
    // World velocity of the other body minus this body's at the first contact point, as they
    // were before the impact (so a landing reports the speed it landed with, not the rest after).
    Vector3 relativeVelocity;
    int contactCount = 0;
    std::array<ContactPoint, kMaxContacts> contacts{};

    const ContactPoint& GetContact(int index) const {
        assert(index >= 0 && index < contactCount && "contact index out of range");
        return contacts[static_cast<std::size_t>(index)];
    }
};

// The closest hit of a ray or sphere cast.
struct RaycastHit {
    Vector3 point;       // world; for a sphere cast, the touching point on the hit surface
    Vector3 normal;      // world, unit, facing the caster
    float distance = 0;  // m from the origin along the direction (the sphere centre's travel)
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, null when static
};

// Casts longer than this are cut to it (an unbounded cast asks for infinity).
inline constexpr float kMaxCastDistance = 100000.0f;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace engine
