// Ray and sphere casts against the colliders in the world.

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/Object.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

struct QueryFilter {
    int layerMask;
    bool includeTriggers;
    const Rigidbody* ignore;

    // Whole objects: a compound body's children are checked one by one in AcceptsCollider.
    bool AcceptsObject(const btCollisionObject* object) const {
        const PhysicsHandle* handle = HandleOf(object);
        if (!handle) return false;
        if (ignore && handle->body == ignore) return false;
        if (handle->trigger && !includeTriggers) return false;
        return !handle->collider || AcceptsCollider(handle->collider);
    }
    bool AcceptsCollider(const Collider* collider) const {
        if (!collider) return false;
        const unsigned bit = 1u << (collider->gameObject().layer() & (kLayerCount - 1));
        return (static_cast<unsigned>(layerMask) & bit) != 0;
    }
};

const btCollisionObject* ObjectOf(const btBroadphaseProxy* proxy) {
    return static_cast<const btCollisionObject*>(proxy->m_clientObject);
}

int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

btVector3 WorldNormal(const btCollisionObject* object, const btVector3& normal, bool inWorld) {
    return inWorld ? normal : object->getWorldTransform().getBasis() * normal;
}

class ClosestRay : public btCollisionWorld::RayResultCallback {
  public:
    // Bullet's default ray test against convex shapes (boxes, spheres) is a sub-simplex cast that
    // misses the surface by up to a centimetre; GJK finds it exactly.
    explicit ClosestRay(const QueryFilter& filter) : filter_(filter) {
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.AcceptsObject(ObjectOf(proxy));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool inWorld) override {
        Collider* hit = ColliderOf(result.m_collisionObject, ChildIndex(result.m_localShapeInfo));
        if (!filter_.AcceptsCollider(hit) || result.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        collider = hit;
        normal = WorldNormal(result.m_collisionObject, result.m_hitNormalLocal, inWorld);
        return m_closestHitFraction;
    }

    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};

  private:
    const QueryFilter& filter_;
};

class ClosestSweep : public btCollisionWorld::ConvexResultCallback {
  public:
    explicit ClosestSweep(const QueryFilter& filter) : filter_(filter) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.AcceptsObject(ObjectOf(proxy));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool inWorld) override {
        Collider* hit =
            ColliderOf(result.m_hitCollisionObject, ChildIndex(result.m_localShapeInfo));
        if (!filter_.AcceptsCollider(hit) || result.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        object = result.m_hitCollisionObject;
        collider = hit;
        normal = WorldNormal(result.m_hitCollisionObject, result.m_hitNormalLocal, inWorld);
        point = result.m_hitPointLocal;  // Bullet reports it in world space
        return m_closestHitFraction;
    }

    const btCollisionObject* object = nullptr;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};

  private:
    const QueryFilter& filter_;
};

// The cast's length, or 0 when there is nothing to cast.
float CastLength(Vector3 direction, float maxDistance) {
    if (direction.sqrMagnitude() < 1e-12f || !(maxDistance > 0)) return 0;
    return std::min(maxDistance, kMaxCastDistance);
}

void FillHit(RaycastHit& hit, const btCollisionObject* object, Collider* collider, Vector3 point,
             const btVector3& normal, float distance) {
    hit.point = point;
    hit.normal = FromBt(normal).normalized();
    hit.distance = distance;
    hit.collider = collider;
    hit.rigidbody = HandleOf(object)->body;
}

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                           int layerMask, bool includeTriggers, const Rigidbody* ignore) {
    const float length = CastLength(direction, maxDistance);
    if (length == 0) return false;
    SyncLayout();
    const Vector3 unit = direction.normalized();
    const QueryFilter filter{layerMask, includeTriggers, ignore};
    ClosestRay closest(filter);
    world_->rayTest(ToBt(origin), ToBt(origin + unit * length), closest);
    if (!closest.hasHit()) return false;
    const float distance = closest.m_closestHitFraction * length;
    FillHit(hit, closest.m_collisionObject, closest.collider, origin + unit * distance,
            closest.normal, distance);
    return true;
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                              RaycastHit& hit, int layerMask, bool includeTriggers,
                              const Rigidbody* ignore) {
    const float length = CastLength(direction, maxDistance);
    if (length == 0 || !(radius > 0)) return false;
    SyncLayout();
    const Vector3 unit = direction.normalized();
    const QueryFilter filter{layerMask, includeTriggers, ignore};
    ClosestSweep closest(filter);
    btSphereShape sphere(radius);
    const btQuaternion none = btQuaternion::getIdentity();
    world_->convexSweepTest(&sphere, btTransform(none, ToBt(origin)),
                            btTransform(none, ToBt(origin + unit * length)), closest);
    if (!closest.hasHit()) return false;
    FillHit(hit, closest.object, closest.collider, FromBt(closest.point), closest.normal,
            closest.m_closestHitFraction * length);
    return true;
}

}  // namespace engine
