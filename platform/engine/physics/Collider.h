#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/physics/PhysicsHandle.h"
#include "engine/physics/PhysicsTypes.h"

class btCollisionShape;
class btRigidBody;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A shape that takes part in physics. A collider joins the world while it is enabled on an active
// object and leaves it when disabled or destroyed. It belongs to the nearest Rigidbody on its own
// object or above it, whose compound body it becomes part of; without one it is static.
// Shapes are scaled by their object's own local scale.
//
// Shape fields (sizes, centre, mesh data), the object's scale, isTrigger and the object's layer
// are read when the collider joins the world; later changes need Rebuild(). The material is read
// live. Moving a collider's object relative to its body, or under another body, also needs
// Rebuild() (of the collider, or Rigidbody::Rebuild for the layout). Moving a static collider's
// object does not: it follows its transform, and one that moves is simulated as kinematic from
// then on, so it pushes bodies with the speed of its moves (a long jump pushes hard).
class Collider : public Component {
public:
    Collider();  // out of line: the Bullet members are incomplete here
    ~Collider() override;

    // Reports overlaps through OnTriggerEnter/OnTriggerExit instead of colliding.
    bool isTrigger = false;
    PhysicMaterial material;

    // The body this collider is part of (or rides on, for a trigger); null when static.
    Rigidbody* attachedRigidbody() const { return attached_; }
    // Whether the collider is in the physics world now.
    bool inWorld() const { return world_ != nullptr; }
    // Re-reads the shape fields, isTrigger and the layer at the next step or query.
    void Rebuild();

    void OnEnable() override;
    void OnDisable() override;

protected:
    struct MassShape {
        float volume = 0;  // m^3, spreads the body's mass over its colliders
        Vector3 inertia;   // principal moments per kg about the shape centre, m^2
        Vector3 centre;    // shape centre in the object's frame, scaled
    };
    // The Bullet shape in the object's frame, around the shape centre, scaled; null (after
    // logging why) when the data cannot make a shape.
    virtual std::unique_ptr<btCollisionShape> CreateShape() = 0;
    virtual MassShape MassProperties() const = 0;
    // Whether the shape may be part of a moving body.
    virtual bool CanMove() const { return true; }

private:
    friend class PhysicsWorld;

    PhysicsWorld* world_ = nullptr;  // set while in the world
    PhysicsHandle handle_;           // for the collider's own collision object
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btRigidBody> object_;  // own collision object: static or trigger
    Rigidbody* attached_ = nullptr;
    bool inBody_ = false;      // a child of attached_'s compound
    bool needsBuild_ = false;  // shape and placement to be (re)made at the next sync
    bool kinematic_ = false;   // own object simulated as kinematic
    unsigned syncedVersion_ = 0;
};

// A box around `center`, `size` long on each local axis.
class BoxCollider : public Collider {
public:
    Vector3 center;                 // m, object frame
    Vector3 size = Vector3::one();  // m, edge lengths

protected:
    std::unique_ptr<btCollisionShape> CreateShape() override;
    MassShape MassProperties() const override;
};

// A sphere around `center`; the radius scales with the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    Vector3 center;       // m, object frame
    float radius = 0.5f;  // m

protected:
    std::unique_ptr<btCollisionShape> CreateShape() override;
    MassShape MassProperties() const override;
};

// A triangle mesh in the object's frame (decks, ramps). It cannot be part of a Rigidbody: under
// one it is left out with a warning. It may still be moved by code like any static collider.
// Both faces of a triangle collide.
class MeshCollider : public Collider {
public:
    std::vector<Vector3> vertices;  // m, object frame
    std::vector<int> indices;       // three per triangle, into vertices

protected:
    std::unique_ptr<btCollisionShape> CreateShape() override;
    MassShape MassProperties() const override;
    bool CanMove() const override { return false; }
};

}  // namespace engine
