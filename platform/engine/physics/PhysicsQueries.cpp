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

// The fraction of the ray from -> to where it enters a box of half extents `half` around the
// origin (all in the box's frame), and the normal of the face it enters by; false when it misses
// or starts inside.
bool EnterBox(const btVector3& from, const btVector3& to, const btVector3& half, float& fraction,
              btVector3& normal) {
    const btVector3 d = to - from;
    float enter = -1, leave = 1;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(d[axis]) < 1e-12f) {
            if (std::fabs(from[axis]) > half[axis]) return false;
            continue;
        }
        float near = (-half[axis] - from[axis]) / d[axis];
        float far = (half[axis] - from[axis]) / d[axis];
        const float side = d[axis] > 0 ? -1.0f : 1.0f;
        if (near > far) std::swap(near, far);
        if (near > enter) {
            enter = near;
            normal = btVector3(0, 0, 0);
            normal[axis] = side;
        }
        leave = std::min(leave, far);
    }
    if (enter < 0 || enter > leave) return false;
    fraction = enter;
    return true;
}

class ClosestRay : public btCollisionWorld::RayResultCallback {
public:
    // Bullet's default ray test against convex shapes (boxes, spheres) is a sub-simplex cast that
    // misses the surface by up to a centimetre; GJK finds it exactly.
    ClosestRay(const QueryFilter& filter, const btVector3& from, const btVector3& to)
        : filter_(filter), from_(from), to_(to) {
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    // Neither of Bullet's convex ray tests is reliable on long boxes (on a 12 x 1 x 400 m deck
    // one ray in seven goes through), so boxes of their own are tested here, exactly, and
    // Bullet never sees them.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const btCollisionObject* object = ObjectOf(proxy);
        if (!filter_.AcceptsObject(object)) return false;
        if (object->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
        HitBox(*object);
        return false;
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
    // Bullet asks needsCollision through a const callback; the closest hit is this query's own.
    void HitBox(const btCollisionObject& object) const {
        auto& self = const_cast<ClosestRay&>(*this);
        const btTransform& pose = object.getWorldTransform();
        const auto& box = static_cast<const btBoxShape&>(*object.getCollisionShape());
        float fraction = 0;
        btVector3 local;
        if (!EnterBox(pose.invXform(from_), pose.invXform(to_), box.getHalfExtentsWithMargin(),
                      fraction, local) ||
            fraction > m_closestHitFraction)
            return;
        self.m_closestHitFraction = fraction;
        self.m_collisionObject = &object;
        self.collider = ColliderOf(&object, -1);
        self.normal = pose.getBasis() * local;
    }

    const QueryFilter& filter_;
    btVector3 from_, to_;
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
    const btVector3 from = ToBt(origin), to = ToBt(origin + unit * length);
    ClosestRay closest(filter, from, to);
    world_->rayTest(from, to, closest);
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
