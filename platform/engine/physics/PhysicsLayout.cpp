// Which Bullet objects stand for which components: bodies and colliders joining and leaving the
// world, compound bodies built from their colliders, and body fields handed to Bullet.

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/PortableMath.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr float kMinMass = 1e-4f;
// Below these speeds (m/s, rad/s) for Bullet's 2 s a dynamic body falls asleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

int CheckedLayer(const Object& object) {
    assert(object.layer() >= 0 && object.layer() < kLayerCount && "layers are 0..31");
    return object.layer() & (kLayerCount - 1);
}

// Bullet scales velocities by (1 - d)^dt each step; this d divides them by (1 + dt * drag).
float BulletDamping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    return Clamp01(1.0f - portable::Pow(1.0f + dt * drag, -1.0f / dt));
}

void SetKinematicFlags(btRigidBody& object, bool kinematic) {
    int flags = object.getCollisionFlags();
    if (kinematic)
        flags =
            (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    else
        flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    object.setCollisionFlags(flags);
}

btVector3 AxisFactors(unsigned constraints, unsigned freezeX, unsigned freezeY, unsigned freezeZ) {
    return {constraints & freezeX ? 0.0f : 1.0f, constraints & freezeY ? 0.0f : 1.0f,
            constraints & freezeZ ? 0.0f : 1.0f};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Membership

void PhysicsWorld::Add(Rigidbody& body) {
    assert(!body.world_ && "a body is in the world once");
    body.world_ = this;
    if (body.handle_.serial == 0) body.handle_.serial = nextSerial_++;
    body.handle_.body = &body;
    body.needsBuild_ = true;
    bodies_.push_back(&body);
    layoutDirty_ = ownersDirty_ = true;
}

void PhysicsWorld::Remove(Rigidbody& body) {
    assert(!inStep_ && "bodies cannot leave the world during a physics step");
    if (body.body_) {
        body.velocity_ = FromBt(body.body_->getLinearVelocity());
        body.angularVelocity_ = FromBt(body.body_->getAngularVelocity());
        RemoveBodyObject(body);
    }
    body.body_.reset();
    body.compound_.reset();
    // Its colliders become static or join an outer body at the next sync.
    for (Collider* collider : colliders_) {
        if (collider->attached_ != &body) continue;
        RemoveColliderObject(*collider);
        collider->attached_ = nullptr;
        collider->inBody_ = false;
        collider->needsBuild_ = true;
    }
    ForgetPairs(body.handle_.serial);
    DropEventsOf(&body);
    std::erase(bodies_, &body);
    body.world_ = nullptr;
    layoutDirty_ = ownersDirty_ = true;
}

void PhysicsWorld::Add(Collider& collider) {
    assert(!collider.world_ && "a collider is in the world once");
    collider.world_ = this;
    if (collider.handle_.serial == 0) collider.handle_.serial = nextSerial_++;
    collider.handle_.collider = &collider;
    collider.needsBuild_ = true;
    colliders_.push_back(&collider);
    layoutDirty_ = true;
}

void PhysicsWorld::Remove(Collider& collider) {
    assert(!inStep_ && "colliders cannot leave the world during a physics step");
    RemoveColliderObject(collider);
    Rigidbody* owner = collider.inBody_ ? collider.attached_ : nullptr;
    collider.attached_ = nullptr;
    collider.inBody_ = false;
    std::erase(colliders_, &collider);
    // The body drops the shape now, before the collider and its shape may be freed.
    if (owner && owner->body_) BuildBody(*owner);
    collider.shape_.reset();
    ForgetPairs(collider.handle_.serial);
    DropEventsOf(&collider);
    collider.world_ = nullptr;
}

void PhysicsWorld::MarkForBuild(Rigidbody& body) {
    body.needsBuild_ = true;
    layoutDirty_ = true;
}

void PhysicsWorld::MarkForBuild(Collider& collider) {
    collider.needsBuild_ = true;
    layoutDirty_ = true;
}

// ---------------------------------------------------------------------------------------------
// Layout

Rigidbody* PhysicsWorld::FindOwner(const Collider& collider) const {
    for (const Object* o = &collider.gameObject(); o; o = o->parent())
        for (int i = 0; i < o->componentCount(); ++i)
            if (auto* body = dynamic_cast<Rigidbody*>(&o->component(i)); body && body->world_)
                return body;
    return nullptr;
}

// Builds what joined or changed since the last sync. Bodies about to change leave Bullet first,
// since their compounds may still hold shapes that are about to be replaced.
void PhysicsWorld::SyncLayout() {
    if (!layoutDirty_ || inStep_) return;
    layoutDirty_ = false;
    for (Collider* collider : colliders_) {
        Rigidbody* owner = ownersDirty_ ? FindOwner(*collider) : collider->attached_;
        if (owner == collider->attached_ && !collider->needsBuild_) continue;
        if (collider->inBody_) collider->attached_->needsBuild_ = true;
        if (owner) owner->needsBuild_ = true;
        collider->attached_ = owner;
        collider->needsBuild_ = true;
    }
    ownersDirty_ = false;
    for (Rigidbody* body : bodies_)
        if (body->needsBuild_) RemoveBodyObject(*body);
    for (Collider* collider : colliders_)
        if (collider->needsBuild_) BuildCollider(*collider);
    for (Rigidbody* body : bodies_)
        if (body->needsBuild_) BuildBody(*body);
}

void PhysicsWorld::BuildCollider(Collider& collider) {
    RemoveColliderObject(collider);
    collider.needsBuild_ = false;
    collider.inBody_ = false;
    collider.shape_ = collider.CreateShape();
    if (!collider.shape_) return;
    collider.shape_->setUserPointer(&collider);
    Rigidbody* owner = collider.attached_;
    if (!owner || collider.isTrigger) {
        AddColliderObject(collider);
    } else if (collider.CanMove()) {
        collider.inBody_ = true;
    } else {
        engine_.log().Warning("Collider on '" + collider.gameObject().name() +
                              "' cannot move with the Rigidbody of '" + owner->gameObject().name() +
                              "'; it is left out of physics");
    }
}

void PhysicsWorld::AddColliderObject(Collider& collider) {
    PhysicsHandle& handle = collider.handle_;
    handle.body = collider.attached_;
    handle.layer = CheckedLayer(collider.gameObject());
    handle.trigger = collider.isTrigger;
    handle.dynamic = false;

    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, collider.shape_.get());
    info.m_friction = collider.material.friction;
    info.m_restitution = collider.material.bounciness;
    collider.object_ = std::make_unique<btRigidBody>(info);
    btRigidBody& object = *collider.object_;
    const Transform& t = collider.transform();
    const btTransform pose =
        ToBt(t.position() + t.rotation() * collider.MassProperties().centre, t.rotation());
    object.setWorldTransform(pose);
    object.setInterpolationWorldTransform(pose);
    object.setUserPointer(&handle);
    int flags = object.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (collider.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    // A trigger riding on a body moves every step.
    collider.kinematic_ = collider.attached_ != nullptr;
    collider.syncedVersion_ = t.worldVersion();
    AddToWorld(object, collider.kinematic_);
}

void PhysicsWorld::RemoveColliderObject(Collider& collider) {
    if (!collider.object_) return;
    RemoveFromWorld(*collider.object_);
    collider.object_.reset();
}

// A static collider that moves is simulated as kinematic, so Bullet gives it the speed of its
// moves and it pushes bodies rather than teleporting through them.
void PhysicsWorld::MakeKinematic(Collider& collider) {
    btRigidBody& object = *collider.object_;
    RemoveFromWorld(object);
    collider.kinematic_ = true;
    AddToWorld(object, true);
}

void PhysicsWorld::AddToWorld(btRigidBody& object, bool kinematic) {
    SetKinematicFlags(object, kinematic);
    world_->addRigidBody(&object);  // the pair filter decides, not Bullet's groups
    if (kinematic) object.forceActivationState(DISABLE_DEACTIVATION);
}

// Bodies resting on the object wake, so that they fall when their support goes.
void PhysicsWorld::RemoveFromWorld(btRigidBody& object) {
    if (!object.getBroadphaseHandle()) return;
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
        if (manifold->getNumContacts() == 0) continue;
        const btCollisionObject* other = manifold->getBody0() == &object   ? manifold->getBody1()
                                         : manifold->getBody1() == &object ? manifold->getBody0()
                                                                           : nullptr;
        if (other) const_cast<btCollisionObject*>(other)->activate();
    }
    // A joint's constraint must not outlive a body in the world; the joint makes it anew.
    while (object.getNumConstraintRefs() > 0) world_->removeConstraint(object.getConstraintRef(0));
    world_->removeRigidBody(&object);
}

// ---------------------------------------------------------------------------------------------
// Compound bodies

namespace {

struct Member {
    Collider* collider;
    btCollisionShape* shape;
    btTransform local;  // shape centre in the body object's frame
    float volume;
    btVector3 inertia;  // per kg about the shape centre, along the shape's axes
};

// Volume-weighted shares of the body's mass (equal shares when nothing has volume).
std::vector<float> MassShares(const std::vector<Member>& members) {
    float total = 0;
    for (const Member& m : members) total += m.volume;
    std::vector<float> shares;
    for (const Member& m : members)
        shares.push_back(total > 0 ? m.volume / total : 1.0f / static_cast<float>(members.size()));
    return shares;
}

Vector3 CentreOfShares(const std::vector<Member>& members, const std::vector<float>& shares) {
    btVector3 centre(0, 0, 0);
    for (std::size_t i = 0; i < members.size(); ++i)
        centre += members[i].local.getOrigin() * shares[i];
    return FromBt(centre);
}

// Diagonal of the members' inertia per kg about the centre of mass (parallel axes included).
// Products of inertia are dropped: the body's axes are the object's.
Vector3 UnitInertia(const std::vector<Member>& members, const std::vector<float>& shares,
                    Vector3 centerOfMass) {
    if (members.empty()) return Vector3::one();
    btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (std::size_t i = 0; i < members.size(); ++i) {
        const btMatrix3x3& r = members[i].local.getBasis();
        const btMatrix3x3 own = r.scaled(members[i].inertia) * r.transpose();
        const btVector3 d = members[i].local.getOrigin() - ToBt(centerOfMass);
        const btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(),
                                -d.y() * d.x(), d.dot(d) - d.y() * d.y(), -d.y() * d.z(),
                                -d.z() * d.x(), -d.z() * d.y(), d.dot(d) - d.z() * d.z());
        sum += (own + shift) * btScalar(shares[i]);
    }
    return {sum[0][0], sum[1][1], sum[2][2]};
}

// A body that moves more than a tenth of its inner radius in a step is swept ahead and stopped
// where it would touch: it cannot pass through thin colliders (a mesh deck has no thickness at
// all), and it lands on one without first sinking into it.
void SetContinuousCollision(btRigidBody& object, const btCollisionShape& shape) {
    btVector3 min, max;
    shape.getAabb(btTransform::getIdentity(), min, max);
    const btVector3 half = (max - min) * 0.5f;
    const float radius = std::max(0.0f, std::min({half.x(), half.y(), half.z()}));
    object.setCcdSweptSphereRadius(radius);
    object.setCcdMotionThreshold(0.1f * radius);
}

bool IsAtOrigin(const btTransform& local, Vector3 centerOfMass) {
    const btVector3 offset = local.getOrigin() - ToBt(centerOfMass);
    return offset.length2() < 1e-12f && std::fabs(local.getRotation().w()) > 0.9999999f;
}

// The body's shape around its centre of mass; null when its lone collider, centred there, can
// serve itself (Bullet's compound handling costs time and allocates whenever the body meets
// something new).
std::unique_ptr<btCompoundShape> MakeCompound(const std::vector<Member>& members,
                                              Vector3 centerOfMass) {
    if (members.size() == 1 && IsAtOrigin(members[0].local, centerOfMass)) return nullptr;
    // Without a tree of children: bodies have few, and the tree allocates in every ray test.
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(members.size()));
    for (const Member& m : members) {
        btTransform child = m.local;
        child.setOrigin(child.getOrigin() - ToBt(centerOfMass));
        compound->addChildShape(child, m.shape);
    }
    return compound;
}

}  // namespace

void PhysicsWorld::BuildBody(Rigidbody& body) {
    RemoveBodyObject(body);
    body.needsBuild_ = false;

    const Transform& bodyTransform = body.transform();
    const Quaternion toBody = bodyTransform.rotation().inverse();
    std::vector<Member> members;
    for (Collider* collider : colliders_) {
        if (collider->attached_ != &body || !collider->inBody_) continue;
        const Collider::MassShape shape = collider->MassProperties();
        const Transform& t = collider->transform();
        const Vector3 centre = t.position() + t.rotation() * shape.centre;
        members.push_back(
            {collider, collider->shape_.get(),
             ToBt(toBody * (centre - bodyTransform.position()), toBody * t.rotation()),
             shape.volume, ToBt(shape.inertia)});
    }
    const std::vector<float> shares = MassShares(members);
    body.centerOfMass_ = body.customCenterOfMass_.value_or(CentreOfShares(members, shares));
    body.unitInertia_ = UnitInertia(members, shares, body.centerOfMass_);

    auto compound = MakeCompound(members, body.centerOfMass_);
    btCollisionShape& shape = compound ? *compound : *members[0].shape;
    SetUpBodyObject(body, shape,
                    members.empty() ? PhysicMaterial{} : members[0].collider->material);
    body.compound_ = std::move(compound);  // after the body let go of the old one
    AddBodyObject(body);
}

void PhysicsWorld::SetUpBodyObject(Rigidbody& body, btCollisionShape& shape,
                                   const PhysicMaterial& material) {
    if (!body.body_) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &shape);
        body.body_ = std::make_unique<btRigidBody>(info);
        body.body_->setLinearVelocity(ToBt(body.velocity_));
        body.body_->setAngularVelocity(ToBt(body.angularVelocity_));
    }
    btRigidBody& object = *body.body_;
    object.setCollisionShape(&shape);
    object.setFriction(material.friction);
    object.setRestitution(material.bounciness);
    object.setSleepingThresholds(kSleepLinear, kSleepAngular);
    SetContinuousCollision(object, shape);
    object.setUserPointer(&body.handle_);
    object.setCollisionFlags(object.getCollisionFlags() |
                             btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    const btTransform pose = BodyPose(body.transform(), body.centerOfMass_);
    object.setWorldTransform(pose);
    object.setInterpolationWorldTransform(pose);
    body.syncedVersion_ = body.transform().worldVersion();
    body.handle_.layer = CheckedLayer(body.gameObject());
    body.handle_.collider = nullptr;
    body.handle_.trigger = false;
}

void PhysicsWorld::AddBodyObject(Rigidbody& body) {
    body.applied_ = {};
    body.applied_.mass = std::max(kMinMass, body.mass);
    body.applied_.drag = body.drag;
    body.applied_.angularDrag = body.angularDrag;
    body.applied_.dt = engine_.time().fixedDeltaTime;
    body.applied_.useGravity = body.useGravity;
    body.applied_.isKinematic = body.isKinematic;
    body.applied_.constraints = body.constraints;
    ApplyBodyFields(body);
    AddToWorld(*body.body_, body.isKinematic);
    if (!body.isKinematic) body.body_->activate(true);
}

void PhysicsWorld::RemoveBodyObject(Rigidbody& body) {
    if (body.body_) RemoveFromWorld(*body.body_);
}

// ---------------------------------------------------------------------------------------------
// Body fields

void PhysicsWorld::ApplySettings(Rigidbody& body, float dt) {
    assert(body.mass > 0 && "a Rigidbody's mass must be positive");
    Rigidbody::Applied wanted;
    wanted.mass = std::max(kMinMass, body.mass);
    wanted.drag = body.drag;
    wanted.angularDrag = body.angularDrag;
    wanted.dt = dt;
    wanted.useGravity = body.useGravity;
    wanted.isKinematic = body.isKinematic;
    wanted.constraints = body.constraints;
    if (wanted == body.applied_) return;
    const bool kinematicChanged = wanted.isKinematic != body.applied_.isKinematic;
    body.applied_ = wanted;
    if (kinematicChanged) RemoveBodyObject(body);
    ApplyBodyFields(body);
    if (kinematicChanged) {
        AddToWorld(*body.body_, wanted.isKinematic);
        if (!wanted.isKinematic) body.body_->activate(true);
    }
}

// Hands body.applied_ to Bullet.
void PhysicsWorld::ApplyBodyFields(Rigidbody& body) {
    const Rigidbody::Applied& a = body.applied_;
    btRigidBody& object = *body.body_;
    if (a.isKinematic)
        object.setMassProps(0, btVector3(0, 0, 0));
    else
        object.setMassProps(a.mass, ToBt(body.unitInertia_ * a.mass));
    object.updateInertiaTensor();
    SetKinematicFlags(object, a.isKinematic);
    object.setDamping(BulletDamping(a.drag, a.dt), BulletDamping(a.angularDrag, a.dt));
    using namespace RigidbodyConstraints;
    object.setLinearFactor(
        AxisFactors(a.constraints, FreezePositionX, FreezePositionY, FreezePositionZ));
    object.setAngularFactor(
        AxisFactors(a.constraints, FreezeRotationX, FreezeRotationY, FreezeRotationZ));
    if (a.useGravity) {
        object.setFlags(object.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        object.setGravity(ToBt(gravity_));
    } else {
        object.setFlags(object.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        object.setGravity(btVector3(0, 0, 0));
    }
    body.handle_.dynamic = !a.isKinematic;
}

}  // namespace engine
