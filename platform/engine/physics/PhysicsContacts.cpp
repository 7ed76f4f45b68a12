// Touching pairs from Bullet's contact manifolds, and the trigger and collision events they make.

#include <algorithm>

#include "engine/Object.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Separation at which a pair begins touching (1 cm, a common contact offset). A pair stops
// touching when Bullet drops its last point, past its breaking threshold of a few cm.
constexpr float kContactOffset = 0.01f;

float MinSeparation(const btPersistentManifold& manifold) {
    float least = manifold.getContactPoint(0).getDistance();
    for (int i = 1; i < manifold.getNumContacts(); ++i)
        least = std::min(least, manifold.getContactPoint(i).getDistance());
    return least;
}

// Calls every component of an active object while the event is still alive (a callback may
// take one side out of the world, which kills the event).
template <class Call>
void SendToComponents(Object& object, const bool& alive, Call call) {
    if (!object.activeInHierarchy()) return;
    // Components added by a callback wait for the next event; none can go before the frame ends.
    const int count = object.componentCount();
    for (int i = 0; i < count && alive; ++i) call(object.component(i));
}

// A collider's object, then its body's object when that is another one.
template <class Call>
void SendToReceivers(Collider& collider, const bool& alive, Call call) {
    SendToComponents(collider.gameObject(), alive, call);
    Rigidbody* body = collider.attachedRigidbody();
    if (body && &body->gameObject() != &collider.gameObject())
        SendToComponents(body->gameObject(), alive, call);
}

Object& BodyObject(Rigidbody* body, Collider& collider) {
    return body ? body->gameObject() : collider.gameObject();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Collecting

// Velocity of a world point moving with the object, as the last (or the one before) step began.
Vector3 PhysicsWorld::StepStartPointVelocity(const btCollisionObject& object, Vector3 point,
                                             bool previousStep) {
    const PhysicsHandle* handle = HandleOf(&object);
    if (handle && handle->body && !handle->collider) {
        const Rigidbody& body = *handle->body;
        const Rigidbody::Motion& m = previousStep ? body.previousStepStart_ : body.stepStart_;
        return m.velocity + Cross(m.angularVelocity, point - m.centre);
    }
    // Static and kinematic objects keep their velocity through the step.
    const btRigidBody* rigid = btRigidBody::upcast(&object);
    if (!rigid) return {};
    return FromBt(rigid->getVelocityInLocalPoint(ToBt(point) - rigid->getCenterOfMassPosition()));
}

// B's velocity minus A's at the contact, before the impact. Touching is found at the poses a step
// starts from, and the impact was resolved either by that step or, when a speculative contact
// caught it early, by the step before: whichever began with the faster approach.
Vector3 PhysicsWorld::ClosingVelocity(const btCollisionObject& a, const btCollisionObject& b,
                                      const ContactPoint& contact) {
    auto relative = [&](bool previous) {
        return StepStartPointVelocity(b, contact.point, previous) -
               StepStartPointVelocity(a, contact.point, previous);
    };
    const Vector3 now = relative(false);
    const Vector3 before = relative(true);
    return Dot(before, contact.normal) > Dot(now, contact.normal) ? before : now;
}

void PhysicsWorld::CollectContacts() {
    for (Pair& pair : pairs_) {
        pair.alive = false;
        pair.enterEvent = -1;
    }
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold& manifold = *dispatcher_->getManifoldByIndexInternal(i);
        // A swept body's look-ahead contacts sit at its centre, not on the surfaces.
        if (manifold.getNumContacts() > 0 && !world_->IsPredictive(&manifold))
            VisitManifold(manifold);
    }
    for (const Pair& pair : pairs_) {
        if (pair.alive || !pair.key.trigger) continue;
        Event& exit = events_.emplace_back();
        exit.type = EventType::TriggerExit;
        exit.a = pair.low;
        exit.b = pair.high;
    }
    std::erase_if(pairs_, [](const Pair& pair) { return !pair.alive; });
}

// One manifold holds the points of one pair of shapes; a compound body has one per child.
void PhysicsWorld::VisitManifold(const btPersistentManifold& manifold) {
    const PhysicsHandle* h0 = HandleOf(manifold.getBody0());
    const PhysicsHandle* h1 = HandleOf(manifold.getBody1());
    if (!h0 || !h1) return;
    const btManifoldPoint& first = manifold.getContactPoint(0);
    Collider* c0 = ColliderOf(manifold.getBody0(), first.m_index0);
    Collider* c1 = ColliderOf(manifold.getBody1(), first.m_index1);
    if (!c0 || !c1) return;

    // Trigger events are per pair of colliders, collisions per pair of bodies.
    PairKey key;
    key.trigger = h0->trigger || h1->trigger;
    const std::uint32_t s0 = key.trigger ? c0->handle_.serial : h0->serial;
    const std::uint32_t s1 = key.trigger ? c1->handle_.serial : h1->serial;
    const bool swapped = s1 < s0;
    key.low = swapped ? s1 : s0;
    key.high = swapped ? s0 : s1;

    auto at = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                               [](const Pair& pair, const PairKey& k) { return pair.key < k; });
    if (at != pairs_.end() && at->key == key) {
        at->alive = true;
        if (at->enterEvent >= 0 && !key.trigger)
            AppendContacts(events_[static_cast<std::size_t>(at->enterEvent)], manifold, swapped);
        return;
    }
    if (MinSeparation(manifold) > kContactOffset) return;

    Pair pair;
    pair.key = key;
    pair.low = swapped ? c1 : c0;
    pair.high = swapped ? c0 : c1;
    pair.alive = true;
    pair.enterEvent = static_cast<int>(events_.size());
    pairs_.insert(at, pair);

    Event& event = events_.emplace_back();
    event.type = key.trigger ? EventType::TriggerEnter : EventType::CollisionEnter;
    event.a = pair.low;
    event.b = pair.high;
    if (key.trigger) return;
    event.bodyA = swapped ? h1->body : h0->body;
    event.bodyB = swapped ? h0->body : h1->body;
    AppendContacts(event, manifold, swapped);
    const btCollisionObject& objectA = *(swapped ? manifold.getBody1() : manifold.getBody0());
    const btCollisionObject& objectB = *(swapped ? manifold.getBody0() : manifold.getBody1());
    event.relativeVelocity = ClosingVelocity(objectA, objectB, event.contacts[0]);
}

// Adds the manifold's points, seen from the pair's low side, while there is room.
void PhysicsWorld::AppendContacts(Event& event, const btPersistentManifold& manifold,
                                  bool swapped) {
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
        if (event.contactCount == Collision::kMaxContacts) return;
        const btManifoldPoint& p = manifold.getContactPoint(i);
        Collider* c0 = ColliderOf(manifold.getBody0(), p.m_index0);
        Collider* c1 = ColliderOf(manifold.getBody1(), p.m_index1);
        ContactPoint& contact = event.contacts[static_cast<std::size_t>(event.contactCount++)];
        contact.point = FromBt((p.m_positionWorldOnA + p.m_positionWorldOnB) * 0.5f);
        // Bullet's normal points from body 1 to body 0.
        const Vector3 normal = FromBt(p.m_normalWorldOnB);
        contact.normal = swapped ? -normal : normal;
        contact.thisCollider = swapped ? c1 : c0;
        contact.otherCollider = swapped ? c0 : c1;
        contact.separation = p.getDistance();
    }
}

void PhysicsWorld::ForgetPairs(std::uint32_t serial) {
    std::erase_if(pairs_, [serial](const Pair& pair) {
        return pair.key.low == serial || pair.key.high == serial;
    });
}

// Events are only marked dead: one may be in the middle of being delivered.
void PhysicsWorld::DropEventsOf(const Collider* collider) {
    for (Event& event : events_) {
        bool involved = event.a == collider || event.b == collider;
        for (int i = 0; i < event.contactCount; ++i) {
            const ContactPoint& contact = event.contacts[static_cast<std::size_t>(i)];
            involved =
                involved || contact.thisCollider == collider || contact.otherCollider == collider;
        }
        if (involved) event.alive = false;
    }
}

void PhysicsWorld::DropEventsOf(const Rigidbody* body) {
    for (Event& event : events_)
        if (event.bodyA == body || event.bodyB == body) event.alive = false;
}

// ---------------------------------------------------------------------------------------------
// Delivering

void PhysicsWorld::DispatchCallbacks() {
    // Callbacks may take colliders out of the world (their events die) but add no events.
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const Event& event = events_[i];
        if (!event.alive) continue;
        if (event.type == EventType::CollisionEnter)
            DeliverCollision(event);
        else
            DeliverTrigger(event);
    }
    events_.clear();
}

void PhysicsWorld::DeliverTrigger(const Event& event) {
    const bool enter = event.type == EventType::TriggerEnter;
    auto deliver = [&](Collider& self, Collider& other) {
        SendToReceivers(self, event.alive, [&](Component& c) {
            if (enter)
                c.OnTriggerEnter(other);
            else
                c.OnTriggerExit(other);
        });
    };
    deliver(*event.a, *event.b);
    deliver(*event.b, *event.a);
}

void PhysicsWorld::DeliverCollision(const Event& event) {
    Collider& a = *event.a;
    Collider& b = *event.b;
    Object& objectA = BodyObject(event.bodyA, a);
    Object& objectB = BodyObject(event.bodyB, b);

    Collision seenByA;
    seenByA.collider = &b;
    seenByA.rigidbody = event.bodyB;
    seenByA.gameObject = &objectB;
    seenByA.relativeVelocity = event.relativeVelocity;
    seenByA.contactCount = event.contactCount;
    seenByA.contacts = event.contacts;

    Collision seenByB;
    seenByB.collider = &a;
    seenByB.rigidbody = event.bodyA;
    seenByB.gameObject = &objectA;
    seenByB.relativeVelocity = -event.relativeVelocity;
    seenByB.contactCount = event.contactCount;
    for (int i = 0; i < event.contactCount; ++i) {
        const ContactPoint& c = event.contacts[static_cast<std::size_t>(i)];
        seenByB.contacts[static_cast<std::size_t>(i)] = {c.point, -c.normal, c.otherCollider,
                                                         c.thisCollider, c.separation};
    }

    SendToComponents(objectA, event.alive, [&](Component& c) { c.OnCollisionEnter(seenByA); });
    SendToComponents(objectB, event.alive, [&](Component& c) { c.OnCollisionEnter(seenByB); });
}

}  // namespace engine
