#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/physics/PhysicsTypes.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btDefaultCollisionConfiguration;
class btDynamicsWorld;
class btOverlapFilterCallback;
class btPersistentManifold;
class btRigidBody;
class btSequentialImpulseConstraintSolver;

namespace engine {

class BulletWorld;
class Collider;
class Engine;
class Object;
class Rigidbody;

// The rigid-body world of the running scenes, on Bullet. Y is up, gravity (0, -9.81, 0) m/s^2.
//
// A step (Step, once per fixed step of the engine) runs, in order: pending collider and body
// changes; field changes of bodies; teleports of transforms moved by code; then exactly one
// Bullet step of dt, inside which the pre-step callbacks run before anything is integrated;
// then the poses of dynamic bodies go back to their transforms and touching pairs are updated.
// DispatchCallbacks then delivers the trigger and collision events that step found.
//
// Events (from Bullet's contact manifolds):
//  - OnTriggerEnter/OnTriggerExit(other) once when a trigger and another collider begin and stop
//    overlapping, for every pair of colliders, sent to the components on each collider's object
//    and on its body's object. At least one of the two must belong to a Rigidbody (dynamic or
//    kinematic). A collider that leaves the world mid-overlap sends no exit; one that comes back
//    while overlapping sends a new enter.
//  - OnCollisionEnter(collision) once when two bodies begin touching (a dynamic body and any
//    other non-trigger collider), sent to the components on each body's object (a static
//    collider's own object). Contact normals point from the other collider into the receiver.
// Touching is judged at the poses a step starts from: it begins at a separation of 1 cm or less
// and ends when Bullet drops the pair's last contact point, a few cm apart. Events go to every
// component of an active object, enabled or not, in the order the step found them; one whose
// side leaves the world during the delivery is not delivered further.
//
// Fast bodies: a body that moves more than a tenth of its inner radius in a step is swept ahead,
// so it neither sinks into nor passes through thin colliders. Mesh colliders correct contacts on
// the edges between their triangles, so bodies slide over a deck's seams.
//
// Nothing in a step allocates once its buffers have grown to the scene's needs, with one
// exception inside Bullet: a body of several colliders that starts to overlap another object's
// bounds makes Bullet allocate a few small arrays for that new pair.
class PhysicsWorld {
public:
    // Runs inside every step before Bullet integrates; forces added here act in this step.
    using PreStepCallback = std::function<void(float dt)>;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Advances the simulation by exactly one step of dt seconds.
    void Step(float dt);
    // With no body or collider left in it, the world starts over as new: Bullet's broadphase
    // tree and caches keep traces of everything that was in them, which sway the order contacts
    // are solved in, so a scene would play a shade differently after another one. Returns
    // whether it did.
    bool StartAfreshIfEmpty();
    // Delivers the trigger and contact callbacks found by the steps since the last call.
    void DispatchCallbacks();

    Vector3 gravity() const { return gravity_; }
    void SetGravity(Vector3 gravity);

    // Returns an id for RemovePreStepCallback. Callbacks run in the order they were added; one
    // added during a step first runs in the next. Callbacks must not change which colliders or
    // bodies are in the world.
    int AddPreStepCallback(PreStepCallback callback);
    void RemovePreStepCallback(int id);

    // Layer collision matrix; all pairs of layers collide at first. Applies from the next step.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool GetLayerCollision(int layerA, int layerB) const;

    // The closest collider along a ray. `direction` need not be unit. Layers are each collider's
    // object layer; triggers only count with includeTriggers; colliders of `ignore` (a body,
    // e.g. the caster's own) never count. A collider that contains the origin is not hit.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                 int layerMask = kAllLayers, bool includeTriggers = false,
                 const Rigidbody* ignore = nullptr);
    // The first collider that a sphere of `radius` touches when swept from origin along
    // direction; hit.distance is how far its centre travelled. A shape that the sphere already
    // overlaps at the origin is hit at distance 0 when the sweep goes further into it, and not
    // hit otherwise. Filters as for Raycast.
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                    RaycastHit& hit, int layerMask = kAllLayers, bool includeTriggers = false,
                    const Rigidbody* ignore = nullptr);

    // Applies pending collider and body changes and transforms moved by code now. Steps and
    // queries apply pending changes themselves; teleports otherwise wait for the next step.
    void SyncTransforms();

private:
    friend class Collider;
    friend class Rigidbody;
    friend class BallJoint;

    // --- contacts ---
    struct PairKey {
        std::uint32_t low = 0, high = 0;
        bool trigger = false;
        auto operator<=>(const PairKey&) const = default;
    };
    struct Pair {
        PairKey key;
        Collider* low = nullptr;  // the colliders of a trigger pair, in key order
        Collider* high = nullptr;
        bool alive = false;   // seen touching in the last step
        int enterEvent = -1;  // event made by this step, to gather the pair's contacts into
    };
    enum class EventType : std::uint8_t { TriggerEnter, TriggerExit, CollisionEnter };
    // A pair's event seen from its low side; B is the high side.
    struct Event {
        EventType type = EventType::TriggerEnter;
        bool alive = true;      // false once a side left the world
        Collider* a = nullptr;  // trigger pair, or the colliders of the first contact
        Collider* b = nullptr;
        Rigidbody* bodyA = nullptr;  // collisions: the bodies, null for static colliders
        Rigidbody* bodyB = nullptr;
        Vector3 relativeVelocity;  // B's minus A's
        int contactCount = 0;
        std::array<ContactPoint, Collision::kMaxContacts> contacts{};
    };

    // --- membership (called by the components) ---
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void MarkForBuild(Rigidbody& body);
    void MarkForBuild(Collider& collider);

    // --- layout (PhysicsLayout.cpp) ---
    void SyncLayout();
    Rigidbody* FindOwner(const Collider& collider) const;
    void BuildCollider(Collider& collider);
    void AddColliderObject(Collider& collider);
    void RemoveColliderObject(Collider& collider);
    void BuildBody(Rigidbody& body);
    void SetUpBodyObject(Rigidbody& body, btCollisionShape& shape, const PhysicMaterial& material);
    void AddBodyObject(Rigidbody& body);
    void RemoveBodyObject(Rigidbody& body);
    void AddToWorld(btRigidBody& object, bool kinematic);
    void RemoveFromWorld(btRigidBody& object);
    void ApplySettings(Rigidbody& body, float dt);
    void ApplyBodyFields(Rigidbody& body);
    void MakeKinematic(Collider& collider);

    void CreateBulletWorld();

    // --- step (PhysicsWorld.cpp) ---
    void TeleportMoved();
    void RunPreStep(float dt);
    static void PreTick(btDynamicsWorld* world, float dt);
    void MergeAddedPreSteps();
    void LimitAngularVelocities();
    void WriteBackPoses();
    void RefilterPairs();

    // --- contacts (PhysicsContacts.cpp) ---
    void CollectContacts();
    void VisitManifold(const btPersistentManifold& manifold);
    void AppendContacts(Event& event, const btPersistentManifold& manifold, bool swapped);
    static Vector3 StepStartPointVelocity(const btCollisionObject& object, Vector3 point,
                                          bool previousStep);
    static Vector3 ClosingVelocity(const btCollisionObject& a, const btCollisionObject& b,
                                   const ContactPoint& contact);
    void ForgetPairs(std::uint32_t serial);
    void DropEventsOf(const Collider* collider);
    void DropEventsOf(const Rigidbody* body);
    void DeliverTrigger(const Event& event);
    void DeliverCollision(const Event& event);

    Engine& engine_;
    Vector3 gravity_{0, -9.81f, 0};
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> pairFilter_;
    std::unique_ptr<BulletWorld> world_;

    std::vector<Rigidbody*> bodies_;    // in the world, in the order they joined
    std::vector<Collider*> colliders_;  // in the world, in the order they joined
    bool layoutDirty_ = false;
    bool ownersDirty_ = false;  // a body joined or left: colliders may change owner
    bool refilterPairs_ = false;
    bool inStep_ = false;
    std::uint32_t nextSerial_ = 1;
    std::array<std::uint32_t, kLayerCount> layerMatrix_{};

    struct PreStep {
        int id;
        PreStepCallback callback;
    };
    std::vector<PreStep> preSteps_;
    std::vector<PreStep> addedPreSteps_;  // added during a step
    int nextPreStepId_ = 1;

    std::vector<Pair> pairs_;  // sorted by key
    std::vector<Event> events_;
};

}  // namespace engine
