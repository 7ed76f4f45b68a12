/*
 * Puts the engine's vectors, force modes and sleep rules on top of one Bullet rigid body. While
 * body_ exists, motion is read from and written to it; without one, velocities go to plain members
 * and the pose comes from the transform. Layout changes are only marked on the world, and LiveBody
 * has them applied before a caller uses the body. Setters and pushes end in Wake, because Bullet
 * does not wake a sleeping body for them.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// An exact test, so even a tiny push counts as one, and a NaN component makes the vector non-zero.
bool IsZero(Vector3 v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}
}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (world_) world_->Remove(*this);
}

void Rigidbody::OnEnable() {
    engine().physics().Add(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->Remove(*this);
}

void Rigidbody::Rebuild() {
    if (world_) world_->MarkForBuild(*this);
}

// The sync must come before body_ is read, since it may rebuild the body. Fetch the pointer anew
// in each call instead of keeping it.
btRigidBody* Rigidbody::LiveBody() const {
    if (world_) world_->SyncLayout();
    return body_.get();
}

// A zero cause leaves a sleeper asleep, so code that sets a zero velocity every frame does not
// keep the body awake. Bullet's activate() does nothing for a kinematic body.
void Rigidbody::Wake(Vector3 cause) {
    if (body_ && !IsZero(cause)) body_->activate();
}

// ---------------------------------------------------------------------------------------------
// State

Vector3 Rigidbody::velocity() const {
    return body_ ? FromBt(body_->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    if (!body_) {
        velocity_ = velocity;
        return;
    }
    body_->setLinearVelocity(ToBt(velocity));
    Wake(velocity);
}

Vector3 Rigidbody::angularVelocity() const {
    return body_ ? FromBt(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 angularVelocity) {
    if (!body_) {
        angularVelocity_ = angularVelocity;
        return;
    }
    body_->setAngularVelocity(ToBt(angularVelocity));
    Wake(angularVelocity);
}

Vector3 Rigidbody::centerOfMass() const {
    // Called for its effect alone: a pending layout change is applied before centerOfMass_ is
    // read.
    LiveBody();
    return centerOfMass_;
}

void Rigidbody::SetCenterOfMass(Vector3 local) {
    customCenterOfMass_ = local;
    if (world_) world_->MarkForBuild(*this);
}

void Rigidbody::ResetCenterOfMass() {
    // An empty optional means the centre is computed; a custom centre of (0, 0, 0) is a set value.
    customCenterOfMass_.reset();
    if (world_) world_->MarkForBuild(*this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    const btRigidBody* body = LiveBody();
    return body ? FromBt(body->getCenterOfMassPosition())
                : transform().TransformPoint(centerOfMass_);
}

Vector3 Rigidbody::inertiaTensor() const {
    const btRigidBody* body = LiveBody();
    return body ? FromBt(body->getLocalInertia()) : unitInertia_ * mass;
}

Vector3 Rigidbody::position() const {
    if (!body_) return transform().position();
    // Bullet's origin is the centre of mass, so the rotated local centre is taken off to get the
    // object's origin. Unrotated, a world centre of (5, 3, 0) and a local one of (0, 1, 0) give
    // (5, 2, 0).
    return worldCenterOfMass() - rotation() * centerOfMass_;
}

Quaternion Rigidbody::rotation() const {
    return body_ ? FromBt(body_->getWorldTransform().getRotation()) : transform().rotation();
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    // Turning adds the cross product of spin and arm: at (0, 0, 2) rad/s, an arm of (1, 0, 0) adds
    // (0, 2, 0) m/s.
    if (!body_) return velocity_ + Cross(angularVelocity_, worldPoint - worldCenterOfMass());
    // Despite its name, the Bullet call takes an offset from the centre of mass along world axes.
    return FromBt(
        body_->getVelocityInLocalPoint(ToBt(worldPoint) - body_->getCenterOfMassPosition()));
}

Vector3 Rigidbody::GetRelativePointVelocity(Vector3 localPoint) const {
    return GetPointVelocity(position() + rotation() * localPoint);
}

Vector3 Rigidbody::OffsetFromCenterOfMass(Vector3 worldPoint) const {
    if (!body_) return worldPoint - worldCenterOfMass();
    return FromBt(ToBt(worldPoint) - body_->getCenterOfMassPosition());
}

Vector3 Rigidbody::VelocityAtOffset(Vector3 offset) const {
    if (!body_) return velocity_ + Cross(angularVelocity_, offset);
    return FromBt(body_->getVelocityInLocalPoint(ToBt(offset)));
}

// ---------------------------------------------------------------------------------------------
// Forces

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    btRigidBody* body = LiveBody();
    if (!body || IsZero(force)) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Scaled by the mass Bullet was last given, not the public field, so that Bullet's own
            // division cancels it: 2 m/s^2 on 1000 kg becomes 2000 N.
            body->applyCentralForce(f * applied_.mass);
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Setting a velocity bypasses the checks in Bullet's apply calls, so they are repeated
            // here: a body of infinite mass is left alone, and a factor of (1, 0, 1) cuts (3, 4,
            // 0) to (3, 0, 0).
            if (body->getInvMass() != 0)
                body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor());
            break;
    }
    Wake(force);
}

void Rigidbody::AddRelativeForce(Vector3 localForce, ForceMode mode) {
    AddForce(rotation() * localForce, mode);
}

// Inertia (world) times v: what turns the body at v rad/s^2.
Vector3 Rigidbody::WorldInertiaTimes(Vector3 v) const {
    // Needs a body. The transpose turns v into body axes, where each component is multiplied by
    // its own principal moment, and the basis turns the result back.
    const btMatrix3x3& basis = body_->getWorldTransform().getBasis();
    return FromBt(basis * (body_->getLocalInertia() * (basis.transpose() * ToBt(v))));
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    btRigidBody* body = LiveBody();
    if (!body || IsZero(torque)) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            body->applyTorque(ToBt(WorldInertiaTimes(torque)));
            break;
        case ForceMode::Impulse:
            body->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            if (body->getInvMass() != 0)
                body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
            break;
    }
    Wake(torque);
}

void Rigidbody::AddRelativeTorque(Vector3 localTorque, ForceMode mode) {
    AddTorque(rotation() * localTorque, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    btRigidBody* body = LiveBody();
    if (!body || IsZero(force)) return;
    const btVector3 arm = ToBt(worldPoint) - body->getCenterOfMassPosition();
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body->applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            body->applyForce(f * applied_.mass, arm);
            break;
        case ForceMode::Impulse:
            body->applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            // An impulse of mass times f changes the centre's velocity by f; the spin it adds
            // still depends on the arm and the inertia.
            body->applyImpulse(f * applied_.mass, arm);
            break;
    }
    Wake(force);
}

void Rigidbody::AddImpulseAtOffset(Vector3 impulse, Vector3 offset) {
    btRigidBody* body = LiveBody();
    if (!body || IsZero(impulse)) return;
    body->applyImpulse(ToBt(impulse), ToBt(offset));
    Wake(impulse);
}

// ---------------------------------------------------------------------------------------------
// Sleep

void Rigidbody::WakeUp() {
    if (btRigidBody* body = LiveBody()) body->activate();
}

void Rigidbody::Sleep() {
    btRigidBody* body = LiveBody();
    // A kinematic body is skipped, as its velocity comes from the moves of its transform.
    if (!body || applied_.isKinematic) return;
    // Velocities are cleared first, or the body would resume its old motion on waking.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);
}

bool Rigidbody::IsSleeping() const {
    return body_ && body_->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
