#pragma once

#include <memory>
#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/physics/PhysicsHandle.h"
#include "engine/physics/PhysicsTypes.h"

class btCompoundShape;
class btRigidBody;

namespace engine {

class PhysicsWorld;

// A simulated body. Its colliders are the enabled colliders on its object and on the object's
// descendants that are not under another Rigidbody; together they form one compound body whose
// mass is spread over them by volume.
//
// The configuration fields are read before every step, so they can change at any time. State
// (velocity, forces) can be set before the body is in the world (a builder's or Awake's values
// are applied when it joins); forces are ignored while the body is out of the world.
//
// Moving the object's transform by code teleports the body before the next step: a dynamic body
// keeps its velocity; a kinematic body gets the velocity of that move, so it pushes what it hits.
//
// Sleeping: a dynamic body whose speeds stay below 0.1 m/s and 0.1 rad/s for 2 s sleeps until a
// contact, a teleport or one of the calls below (with a non-zero vector) wakes it. A body that
// something pushes every step (a bus on its wheels) therefore never sleeps; it is the wheels'
// low-speed grip that keeps a parked bus in place.
class Rigidbody : public Component {
public:
    Rigidbody();  // out of line: the Bullet members are incomplete here
    ~Rigidbody() override;

    float mass = 1;  // kg, > 0
    // Linear damping, 1/s: the velocity is divided by (1 + dt * drag) every step.
    float drag = 0;
    float angularDrag = 0.05f;  // 1/s, the same law for the angular velocity
    bool useGravity = true;
    // Moved by code through its transform; pushes dynamic bodies, is not pushed.
    bool isKinematic = false;
    float maxAngularVelocity = 7;  // rad/s
    unsigned constraints = RigidbodyConstraints::None;

    // World velocity of the centre of mass, m/s.
    Vector3 velocity() const;
    void SetVelocity(Vector3 velocity);
    // World angular velocity, rad/s (right-hand rule about the axis in our coordinates).
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 angularVelocity);

    // Centre of mass in the object's frame, m. It is the volume-weighted centre of the colliders
    // until set; ResetCenterOfMass goes back to that.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(Vector3 local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Principal moments of inertia about the centre of mass along the object's axes, kg m^2.
    Vector3 inertiaTensor() const;
    // The object's pose as the simulation has it (equal to the transform after a step).
    Vector3 position() const;
    Quaternion rotation() const;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 localTorque, ForceMode mode = ForceMode::Force);
    // A force at a world point: pushes the centre of mass and turns the body about it.
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    // World velocity of a world point moving with the body.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;
    Vector3 GetRelativePointVelocity(Vector3 localPoint) const;
    // For many pushes in one physics step at points that keep their place on the body in it (a
    // wheel's sub-steps): a world point's offset from the centre of mass, taken once, and the
    // velocity and an impulse at such an offset, the same as GetPointVelocity and
    // AddForceAtPosition(..., ForceMode::Impulse) at the point.
    Vector3 OffsetFromCenterOfMass(Vector3 worldPoint) const;
    Vector3 VelocityAtOffset(Vector3 offset) const;
    void AddImpulseAtOffset(Vector3 impulse, Vector3 offset);

    void WakeUp();
    // Stops the body and lets it sleep until something wakes it.
    void Sleep();
    bool IsSleeping() const;

    // Re-reads the colliders' layout and the object's layer at the next step or query.
    void Rebuild();
    // Whether the body is in the physics world now (enabled on an active object).
    bool inWorld() const { return world_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class BallJoint;

    // The values last handed to Bullet; a difference means the field changed.
    struct Applied {
        float mass = -1, drag = -1, angularDrag = -1, dt = -1;
        bool useGravity = false, isKinematic = false;
        unsigned constraints = ~0u;
        bool operator==(const Applied&) const = default;
    };

    // The Bullet body with pending layout changes applied; null while out of the world.
    btRigidBody* LiveBody() const;
    void Wake(Vector3 cause);
    Vector3 WorldInertiaTimes(Vector3 v) const;

    PhysicsWorld* world_ = nullptr;  // set while in the world
    PhysicsHandle handle_;
    std::unique_ptr<btCompoundShape> compound_;  // null when one collider's shape serves
    std::unique_ptr<btRigidBody> body_;
    bool needsBuild_ = false;
    unsigned syncedVersion_ = 0;
    Applied applied_;

    Vector3 velocity_, angularVelocity_;  // while there is no body
    std::optional<Vector3> customCenterOfMass_;
    Vector3 centerOfMass_;                  // in use by the body
    Vector3 unitInertia_ = Vector3::one();  // per kg

    // As the last two steps began, for the closing speed of new contacts.
    struct Motion {
        Vector3 velocity, angularVelocity, centre;
    };
    Motion stepStart_, previousStepStart_;
};

}  // namespace engine
