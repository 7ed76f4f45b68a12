#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/physics/BulletBridge.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

using LayerMatrix = std::array<std::uint32_t, kLayerCount>;

// Which broadphase pairs go on to the narrowphase: never parts of one body; layers must collide;
// a trigger needs a body on one side; a contact needs a dynamic body on one side.
bool ShouldPair(const PhysicsHandle& a, const PhysicsHandle& b, const LayerMatrix& layers) {
    if (a.body && a.body == b.body) return false;
    if ((layers[static_cast<std::size_t>(a.layer)] & (1u << b.layer)) == 0) return false;
    if (a.trigger || b.trigger) return a.body || b.body;
    return a.dynamic || b.dynamic;
}

class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const LayerMatrix& layers) : layers_(layers) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                 btBroadphaseProxy* proxy1) const override {
        const PhysicsHandle* a = HandleOf(static_cast<btCollisionObject*>(proxy0->m_clientObject));
        const PhysicsHandle* b = HandleOf(static_cast<btCollisionObject*>(proxy1->m_clientObject));
        return a && b && ShouldPair(*a, *b, layers_);
    }

private:
    const LayerMatrix& layers_;
};

// The collider behind one side of a contact being added: the nearest shape that carries one
// (a compound's child, a mesh above its triangle, a single collider's shape).
const Collider* ColliderOfWrapper(const btCollisionObjectWrapper* wrapper) {
    for (; wrapper; wrapper = wrapper->m_parent)
        if (const void* collider = wrapper->getCollisionShape()->getUserPointer())
            return static_cast<const Collider*>(collider);
    return nullptr;
}

// Contacts on a mesh's inner edges take the face normal, so that bodies slide over the seams
// between triangles instead of tripping on them (whichever way the triangles are wound); two
// touching colliders use the average of their materials.
bool AdjustContact(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int part0,
                   int index0, const btCollisionObjectWrapper* wrapper1, int part1, int index1) {
    constexpr int kBothFaces = BT_TRIANGLE_CONVEX_DOUBLE_SIDED | BT_TRIANGLE_CONCAVE_DOUBLE_SIDED;
    btAdjustInternalEdgeContacts(point, wrapper1, wrapper0, part1, index1, kBothFaces);
    btAdjustInternalEdgeContacts(point, wrapper0, wrapper1, part0, index0, kBothFaces);
    const Collider* a = ColliderOfWrapper(wrapper0);
    const Collider* b = ColliderOfWrapper(wrapper1);
    if (!a || !b) return false;
    point.m_combinedFriction = std::max(0.0f, 0.5f * (a->material.friction + b->material.friction));
    point.m_combinedRestitution = Clamp01(0.5f * (a->material.bounciness + b->material.bounciness));
    return true;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
    layerMatrix_.fill(~0u);
    CreateBulletWorld();
    pairs_.reserve(256);
    events_.reserve(64);
    preSteps_.reserve(16);
}

bool PhysicsWorld::StartAfreshIfEmpty() {
    if (!bodies_.empty() || !colliders_.empty()) return false;
    world_.reset();
    pairFilter_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    configuration_.reset();
    CreateBulletWorld();
    pairs_.clear();
    events_.clear();
    return true;
}

void PhysicsWorld::CreateBulletWorld() {
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<BulletWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                           configuration_.get());
    world_->setGravity(ToBt(gravity_));
    // Static colliders' boxes are refreshed when they move, not every step.
    world_->setForceUpdateAllAabbs(false);
    pairFilter_ = std::make_unique<PairFilter>(layerMatrix_);
    world_->getPairCache()->setOverlapFilterCallback(pairFilter_.get());
    world_->setInternalTickCallback(&PhysicsWorld::PreTick, this, true);
    gContactAddedCallback = &AdjustContact;
}

PhysicsWorld::~PhysicsWorld() {
    // The engine tears its objects down first; whatever is still here leaves quietly.
    for (Collider* collider : colliders_) {
        RemoveColliderObject(*collider);
        collider->world_ = nullptr;
    }
    for (Rigidbody* body : bodies_) {
        RemoveBodyObject(*body);
        body->world_ = nullptr;
    }
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
    gravity_ = gravity;
    world_->setGravity(ToBt(gravity));
    // Bullet passes it on to awake bodies only.
    for (Rigidbody* body : bodies_)
        if (body->body_ && body->applied_.useGravity) body->body_->setGravity(ToBt(gravity));
}

// ---------------------------------------------------------------------------------------------
// Pre-step callbacks

int PhysicsWorld::AddPreStepCallback(PreStepCallback callback) {
    const int id = nextPreStepId_++;
    (inStep_ ? addedPreSteps_ : preSteps_).push_back({id, std::move(callback)});
    return id;
}

void PhysicsWorld::RemovePreStepCallback(int id) {
    // Only marked during a step: the callback being removed may be the one running.
    for (auto& entry : preSteps_)
        if (entry.id == id) entry.id = 0;
    std::erase_if(addedPreSteps_, [id](const PreStep& entry) { return entry.id == id; });
    if (!inStep_) std::erase_if(preSteps_, [](const PreStep& entry) { return entry.id == 0; });
}

void PhysicsWorld::MergeAddedPreSteps() {
    std::erase_if(preSteps_, [](const PreStep& entry) { return entry.id == 0; });
    if (addedPreSteps_.empty()) return;
    for (auto& entry : addedPreSteps_) preSteps_.push_back(std::move(entry));
    addedPreSteps_.clear();
}

// ---------------------------------------------------------------------------------------------
// Layers

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    assert(layerA >= 0 && layerA < kLayerCount && layerB >= 0 && layerB < kLayerCount &&
           "layers are 0..31");
    const bool before = GetLayerCollision(layerA, layerB);
    if (before == collide) return;
    auto set = [&](int row, int column) {
        auto& bits = layerMatrix_[static_cast<std::size_t>(row)];
        bits = collide ? bits | (1u << column) : bits & ~(1u << column);
    };
    set(layerA, layerB);
    set(layerB, layerA);
    refilterPairs_ = true;
}

bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const {
    return (layerMatrix_[static_cast<std::size_t>(layerA)] & (1u << layerB)) != 0;
}

// Bullet filters a pair only when it starts overlapping, so every proxy is made anew.
void PhysicsWorld::RefilterPairs() {
    refilterPairs_ = false;
    btCollisionObjectArray& objects = world_->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) world_->refreshBroadphaseProxy(objects[i]);
}

// ---------------------------------------------------------------------------------------------
// Step

void PhysicsWorld::Step(float dt) {
    if (dt <= 0) return;
    SyncLayout();
    if (refilterPairs_) RefilterPairs();
    for (Rigidbody* body : bodies_)
        if (body->body_) ApplySettings(*body, dt);
    TeleportMoved();

    inStep_ = true;
    world_->stepSimulation(dt, 0);  // no sub-steps: exactly one internal step of dt
    inStep_ = false;
    MergeAddedPreSteps();

    LimitAngularVelocities();
    WriteBackPoses();
    CollectContacts();
}

void PhysicsWorld::SyncTransforms() {
    if (inStep_) return;
    SyncLayout();
    TeleportMoved();
}

// Transforms moved by code since physics last wrote them: bodies and static colliders jump
// there; triggers riding on a body follow it every step.
void PhysicsWorld::TeleportMoved() {
    for (Rigidbody* body : bodies_) {
        if (!body->body_) continue;
        const unsigned version = body->transform().worldVersion();
        if (version == body->syncedVersion_) continue;
        body->syncedVersion_ = version;
        btRigidBody& object = *body->body_;
        const btTransform pose = BodyPose(body->transform(), body->centerOfMass_);
        object.setWorldTransform(pose);
        // A kinematic body keeps its previous pose there, from which Bullet takes its speed.
        if (!body->applied_.isKinematic) {
            object.setInterpolationWorldTransform(pose);
            object.activate(true);
        }
        world_->updateSingleAabb(&object);
    }
    for (Collider* collider : colliders_) {
        if (!collider->object_) continue;
        const unsigned version = collider->transform().worldVersion();
        if (!collider->attached_) {
            if (version == collider->syncedVersion_) continue;
            if (!collider->kinematic_) MakeKinematic(*collider);
        }
        collider->syncedVersion_ = version;
        const Collider::MassShape shape = collider->MassProperties();
        const Transform& t = collider->transform();
        collider->object_->setWorldTransform(
            ToBt(t.position() + t.rotation() * shape.centre, t.rotation()));
        world_->updateSingleAabb(collider->object_.get());
    }
}

void PhysicsWorld::PreTick(btDynamicsWorld* world, float dt) {
    static_cast<PhysicsWorld*>(world->getWorldUserInfo())->RunPreStep(dt);
}

void PhysicsWorld::RunPreStep(float dt) {
    for (Rigidbody* body : bodies_) {
        if (!body->body_) continue;
        body->previousStepStart_ = body->stepStart_;
        body->stepStart_ = {FromBt(body->body_->getLinearVelocity()),
                            FromBt(body->body_->getAngularVelocity()),
                            FromBt(body->body_->getCenterOfMassPosition())};
    }
    for (std::size_t i = 0; i < preSteps_.size(); ++i)
        if (preSteps_[i].id != 0) preSteps_[i].callback(dt);
}

void PhysicsWorld::LimitAngularVelocities() {
    for (Rigidbody* body : bodies_) {
        if (!body->body_ || body->applied_.isKinematic) continue;
        const btVector3 spin = body->body_->getAngularVelocity();
        const float limit = std::max(0.0f, body->maxAngularVelocity);
        const float speed = spin.length();
        if (speed > limit) body->body_->setAngularVelocity(spin * (limit / speed));
    }
}

void PhysicsWorld::WriteBackPoses() {
    for (Rigidbody* body : bodies_) {
        if (!body->body_ || body->applied_.isKinematic) continue;
        const btTransform& pose = body->body_->getWorldTransform();
        const Quaternion rotation = FromBt(pose.getRotation());
        Transform& t = body->transform();
        t.SetWorldPoseFromPhysics(FromBt(pose.getOrigin()) - rotation * body->centerOfMass_,
                                  rotation);
        body->syncedVersion_ = t.worldVersion();
    }
}

}  // namespace engine
