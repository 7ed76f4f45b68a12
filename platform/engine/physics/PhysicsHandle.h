#pragma once

#include <cstdint>

namespace engine {

class Collider;
class Rigidbody;

// What one Bullet collision object of ours stands for; the object's user pointer points here.
// Used by the physics code only.
struct PhysicsHandle {
    Rigidbody* body = nullptr;     // the body this is, or the body a trigger rides on
    Collider* collider = nullptr;  // the collider of a single-collider object; null for a body
    std::uint32_t serial = 0;      // creation-ordered id; keys contact pairs deterministically
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;  // simulated: neither static nor kinematic
};

}  // namespace engine
