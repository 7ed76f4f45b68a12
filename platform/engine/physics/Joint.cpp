/*
 * Holds two bodies together at a point with a Bullet constraint that is checked before physics
 * steps, not built on enabling. Refresh makes it once both bodies are in the world, keeps it while
 * nothing has changed, and releases it when either is gone. Disabling removes the callback first
 * and then the constraint.
 */
#include "engine/physics/Joint.h"

#include <cassert>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

BallJoint::BallJoint() = default;

BallJoint::~BallJoint() {
    Release();
}

void BallJoint::OnEnable() {
    preStep_ = engine().physics().AddPreStepCallback([this](float) { Refresh(); });
}

void BallJoint::OnDisable() {
    engine().physics().RemovePreStepCallback(preStep_);
    preStep_ = 0;
    Release();
}

// Compares addresses only, because holding constraint_ does not prove the world still has it.
bool BallJoint::joined() const {
    if (!constraint_) return false;
    const btDynamicsWorld& world = *engine().physics().world_;
    for (int i = 0; i < world.getNumConstraints(); ++i)
        if (world.getConstraint(i) == constraint_.get()) return true;
    return false;
}

// The world drops a body's constraints when the body leaves it, so a constraint that is no
// longer in the world is simply made anew.
void BallJoint::Refresh() {
    Rigidbody* own = GetComponent<Rigidbody>();
    assert(own && "a BallJoint needs a Rigidbody on its own object");
    Rigidbody* other = connectedBody.get();
    btRigidBody* a = own->world_ ? own->body_.get() : nullptr;
    btRigidBody* b = other && other->world_ ? other->body_.get() : nullptr;
    if (!a || !b) {
        Release();
        return;
    }
    // The anchors are not compared, so changing them has no effect until the constraint is next
    // remade.
    if (joined() && a == joinedA_ && b == joinedB_) return;
    Release();
    // Bullet measures pivots from the centre of mass: anchor y 1 at scale 2 with the centre at 0.5
    // gives 1.5.
    const btVector3 pivotA =
        ToBt(Scale(anchor, own->transform().localScale()) - own->centerOfMass_);
    const btVector3 pivotB =
        ToBt(Scale(connectedAnchor, other->transform().localScale()) - other->centerOfMass_);
    constraint_ = std::make_unique<btPoint2PointConstraint>(*a, *b, pivotA, pivotB);
    // The true turns off collisions between the two joined bodies.
    engine().physics().world_->addConstraint(constraint_.get(), true);
    joinedA_ = a;
    joinedB_ = b;
}

void BallJoint::Release() {
    if (!constraint_) return;
    if (joined()) engine().physics().world_->removeConstraint(constraint_.get());
    constraint_.reset();
    joinedA_ = joinedB_ = nullptr;
}

}  // namespace engine
