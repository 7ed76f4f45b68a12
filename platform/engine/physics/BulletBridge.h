#pragma once

// Conversions between our math types and Bullet's, and lookups from Bullet objects back to our
// components. Only the physics sources include this header.

#include <btBulletDynamicsCommon.h>

// The builds simulate alike only on Bullet's plain single-precision code: its vector paths sum in
// another order than its scalar ones.
#if defined(BT_USE_SSE) || defined(BT_USE_NEON) || defined(BT_USE_DOUBLE_PRECISION)
#error "Bullet must be built in single precision without SSE or NEON (scripts/build-bullet)"
#endif

#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/physics/PhysicsHandle.h"

namespace engine {

// Bullet's world, with the sweeping of fast bodies adjusted to decks and materials.
class BulletWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Whether the manifold holds look-ahead contacts, made up at a swept body's centre.
    bool IsPredictive(const btPersistentManifold* manifold) const {
        return m_predictiveManifolds.findLinearSearch(const_cast<btPersistentManifold*>(manifold)) <
               m_predictiveManifolds.size();
    }

    // Also drops the body's look-ahead contacts, which Bullet would keep pointing at it until
    // the next step.
    void removeRigidBody(btRigidBody* body) override;

protected:
    // Integrates without Bullet's second sweep (see BulletWorld.cpp).
    void integrateTransforms(btScalar timeStep) override;

    // Keeps look-ahead contacts to where they help (see BulletWorld.cpp).
    void createPredictiveContacts(btScalar timeStep) override;

private:
    void BounceLookAheadContacts();
    bool Touching(const btCollisionObject& a, const btCollisionObject& b) const;
    static float NormalSpeed(const btManifoldPoint& point, const btCollisionObject& a,
                             const btCollisionObject& b);

    btAlignedObjectArray<float> approach_;  // per look-ahead manifold, m/s
};

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(Vector3 position, Quaternion rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

// The Bullet frame of a body: at its centre of mass (in the object's frame), turned as the object.
inline btTransform BodyPose(const Transform& transform, Vector3 centerOfMass) {
    const Quaternion rotation = transform.rotation();
    return ToBt(transform.position() + rotation * centerOfMass, rotation);
}

inline PhysicsHandle* HandleOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsHandle*>(object->getUserPointer()) : nullptr;
}

// The collider behind a hit or contact on a collision object; childIndex is Bullet's shape index
// (the child of a compound body; ignored for other shapes). Null when unknown.
Collider* ColliderOf(const btCollisionObject* object, int childIndex);

}  // namespace engine
