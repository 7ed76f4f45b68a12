// How fast bodies are swept. Bullet sweeps a sphere ahead of every body that moves more than its
// threshold in a step and, where it would hit, adds a look-ahead contact so the solver stops the
// body at the surface instead of inside or beyond it (a mesh deck has no thickness at all).

#include <algorithm>

#include "engine/physics/BulletBridge.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace {

// A material value of the object's collider, or the object's own for a body of several.
float Bounciness(const btCollisionObject& object) {
    const Collider* collider = ColliderOf(&object, -1);
    return collider ? collider->material.bounciness : object.getRestitution();
}
float Friction(const btCollisionObject& object) {
    const Collider* collider = ColliderOf(&object, -1);
    return collider ? collider->material.friction : object.getFriction();
}

}  // namespace

void BulletWorld::removeRigidBody(btRigidBody* body) {
    for (int i = m_predictiveManifolds.size() - 1; i >= 0; --i) {
        btPersistentManifold* manifold = m_predictiveManifolds[i];
        if (manifold->getBody0() != body && manifold->getBody1() != body) continue;
        getDispatcher()->releaseManifold(manifold);
        m_predictiveManifolds.removeAtIndex(i);
    }
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

// A body already touching an object needs no look-ahead against it: the real contacts hold it,
// and a swept sphere that grazes a mesh seam reports the edge's normal and trips it. The others
// get the friction real contacts get, and their speed of approach is kept for the bounce.
void BulletWorld::createPredictiveContacts(btScalar timeStep) {
    btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
    approach_.resize(m_predictiveManifolds.size());
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
        btPersistentManifold& manifold = *m_predictiveManifolds[i];
        approach_[i] = 0;
        const btCollisionObject& a = *manifold.getBody0();  // the swept body
        const btCollisionObject& b = *manifold.getBody1();
        if (Touching(a, b)) {
            manifold.clearManifold();
            continue;
        }
        for (int p = 0; p < manifold.getNumContacts(); ++p) {
            btManifoldPoint& point = manifold.getContactPoint(p);
            point.m_combinedFriction = 0.5f * (Friction(a) + Friction(b));
            point.m_combinedRestitution = 0;  // bounced after the solve instead
            approach_[i] = std::max(approach_[i], -NormalSpeed(point, a, b));
        }
    }
}

// Bullet's second sweep, which stops a swept body at the first thing its sphere grazes (a seam
// of the deck it slides on), is left out: the look-ahead contacts alone keep bodies out.
void BulletWorld::integrateTransforms(btScalar timeStep) {
    BounceLookAheadContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        body.setHitFraction(1);
        if (!body.isActive() || body.isStaticOrKinematicObject()) continue;
        btTransform predicted;
        body.predictIntegratedTransform(timeStep, predicted);
        body.proceedToTransform(predicted);
    }
}

// The solver stops a body at a look-ahead contact as if it were perfectly dull (bouncing there
// would only push it back from where it is). Then it leaves at the bounciness times the speed it
// came with, as from a real contact.
void BulletWorld::BounceLookAheadContacts() {
    const float threshold = getSolverInfo().m_restitutionVelocityThreshold;
    for (int i = 0; i < m_predictiveManifolds.size() && i < approach_.size(); ++i) {
        const btPersistentManifold& manifold = *m_predictiveManifolds[i];
        btRigidBody* a = btRigidBody::upcast(const_cast<btCollisionObject*>(manifold.getBody0()));
        btRigidBody* b = btRigidBody::upcast(const_cast<btCollisionObject*>(manifold.getBody1()));
        if (!a || !b || manifold.getNumContacts() == 0 || approach_[i] <= threshold) continue;
        const btManifoldPoint& point = manifold.getContactPoint(0);
        const float bounciness = 0.5f * (Bounciness(*a) + Bounciness(*b));
        const float inverseMasses = a->getInvMass() + b->getInvMass();
        if (point.m_appliedImpulse <= 0 || bounciness <= 0 || inverseMasses <= 0) continue;
        const float change = bounciness * approach_[i] - NormalSpeed(point, *a, *b);
        if (change <= 0) continue;
        // The swept body's point is its centre of mass, so the push does not turn it.
        const btVector3 impulse = point.m_normalWorldOnB * (change / inverseMasses);
        a->applyCentralImpulse(impulse);
        b->applyImpulse(-impulse, point.getPositionWorldOnB() - b->getCenterOfMassPosition());
    }
}

// How fast A moves away from B along the point's normal (negative while approaching).
float BulletWorld::NormalSpeed(const btManifoldPoint& point, const btCollisionObject& a,
                               const btCollisionObject& b) {
    auto velocityAt = [](const btCollisionObject& o, const btVector3& at) {
        const btRigidBody* body = btRigidBody::upcast(&o);
        return body ? body->getVelocityInLocalPoint(at - body->getCenterOfMassPosition())
                    : btVector3(0, 0, 0);
    };
    const btVector3 relative =
        velocityAt(a, point.getPositionWorldOnA()) - velocityAt(b, point.getPositionWorldOnB());
    return relative.dot(point.m_normalWorldOnB);
}

bool BulletWorld::Touching(const btCollisionObject& a, const btCollisionObject& b) const {
    btDispatcher& dispatcher = *const_cast<BulletWorld*>(this)->getDispatcher();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
        const bool samePair = (m.getBody0() == &a && m.getBody1() == &b) ||
                              (m.getBody0() == &b && m.getBody1() == &a);
        if (samePair && m.getNumContacts() > 0 && !IsPredictive(&m)) return true;
    }
    return false;
}

}  // namespace engine
