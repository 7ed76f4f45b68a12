// Ray and sphere casts against the colliders in the world.

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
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

// A ray against the triangles of a small mesh, as Bullet's tree walk tests it but without the
// walk: its leaves in the tree's own order, each culled by the very box test the walk applies to
// it, so the same triangles are tested in the same order and the closest hit comes out the same
// to the bit. The inner nodes can be skipped: a leaf's box lies inside its parents' boxes, and
// the box tests only pass more often on larger boxes. Meshes of more triangles are left to
// Bullet, whose walk pays off there.
class SmallMeshRay : public btTriangleRaycastCallback {
public:
    static constexpr int kMaxTriangles = 16;

    SmallMeshRay(btCollisionWorld::RayResultCallback& result, const btCollisionObject& object,
                 const btVector3& from, const btVector3& to)
        : btTriangleRaycastCallback(from, to, result.m_flags),
          result_(result),
          object_(object),
          basis_(object.getWorldTransform().getBasis()) {
        m_hitFraction = result.m_closestHitFraction;
    }

    // False, testing nothing, when the mesh is not one this can test.
    bool Run(btBvhTriangleMeshShape& shape) {
        btOptimizedBvh* tree = shape.getOptimizedBvh();
        btStridingMeshInterface* triangles = shape.getMeshInterface();
        if (!tree || !tree->isQuantized() || !triangles || triangles->getNumSubParts() != 1)
            return false;
        const unsigned char* vertexBase = nullptr;
        const unsigned char* indexBase = nullptr;
        int vertexCount = 0, vertexStride = 0, indexStride = 0, triangleCount = 0;
        PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
        triangles->getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType,
                                                    vertexStride, &indexBase, indexStride,
                                                    triangleCount, indexType, 0);
        const bool fits = vertexType == PHY_FLOAT && indexType == PHY_INTEGER &&
                          triangleCount > 0 && triangleCount <= kMaxTriangles &&
                          tree->getQuantizedNodeArray().size() >= 2 * triangleCount - 1;
        if (fits) {
            const Mesh mesh{vertexBase, vertexStride, indexBase, indexStride,
                            triangles->getScaling()};
            WalkLeaves(*tree, 2 * triangleCount - 1, mesh);
        }
        triangles->unLockReadOnlyVertexBase(0);
        return fits;
    }

    btScalar reportHit(const btVector3& normal, btScalar fraction, int part,
                       int triangle) override {
        btCollisionWorld::LocalShapeInfo shapeInfo;
        shapeInfo.m_shapePart = part;
        shapeInfo.m_triangleIndex = triangle;
        btCollisionWorld::LocalRayResult hit(&object_, &shapeInfo, basis_ * normal, fraction);
        return result_.addSingleResult(hit, true);
    }

private:
    struct Mesh {
        const unsigned char* vertices;
        int vertexStride;
        const unsigned char* indices;
        int indexStride;
        btVector3 scaling;
    };

    void WalkLeaves(btOptimizedBvh& tree, int nodeCount, const Mesh& mesh) {
        // The ray as the walk sets it up: inverse unit direction, its signs, and its length.
        btVector3 direction = m_to - m_from;
        direction.safeNormalize();
        const btScalar length = direction.dot(m_to - m_from);
        for (int axis = 0; axis < 3; ++axis)
            direction[axis] = direction[axis] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT)
                                                               : btScalar(1.0) / direction[axis];
        const unsigned sign[3] = {direction[0] < 0.0, direction[1] < 0.0, direction[2] < 0.0};
        btVector3 low = m_from, high = m_from;
        low.setMin(m_to);
        high.setMax(m_to);
        unsigned short quantizedLow[3], quantizedHigh[3];
        tree.quantizeWithClamp(quantizedLow, low, 0);
        tree.quantizeWithClamp(quantizedHigh, high, 1);
        const btQuantizedBvhNode* nodes = &tree.getQuantizedNodeArray()[0];
        for (int i = 0; i < nodeCount; ++i) {
            const btQuantizedBvhNode& node = nodes[i];
            if (!node.isLeafNode() ||
                !testQuantizedAabbAgainstQuantizedAabb(
                    quantizedLow, quantizedHigh, node.m_quantizedAabbMin, node.m_quantizedAabbMax))
                continue;
            const btVector3 bounds[2] = {tree.unQuantize(node.m_quantizedAabbMin),
                                         tree.unQuantize(node.m_quantizedAabbMax)};
            btScalar enter = 1.0;
            if (!btRayAabb2(m_from, direction, sign, bounds, enter, 0.0f, length)) continue;
            TestTriangle(mesh, node.getTriangleIndex());
        }
    }

    void TestTriangle(const Mesh& mesh, int index) {
        const auto* corners =
            reinterpret_cast<const unsigned*>(mesh.indices + index * mesh.indexStride);
        btVector3 triangle[3];
        for (int k = 2; k >= 0; --k) {
            const auto* v =
                reinterpret_cast<const float*>(mesh.vertices + corners[k] * mesh.vertexStride);
            triangle[k] = btVector3(v[0] * mesh.scaling.getX(), v[1] * mesh.scaling.getY(),
                                    v[2] * mesh.scaling.getZ());
        }
        processTriangle(triangle, 0, index);
    }

    btCollisionWorld::RayResultCallback& result_;
    const btCollisionObject& object_;
    btMatrix3x3 basis_;
};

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
        switch (object->getCollisionShape()->getShapeType()) {
            case BOX_SHAPE_PROXYTYPE:
                HitBox(*object);
                return false;
            case TRIANGLE_MESH_SHAPE_PROXYTYPE:
                return !HitSmallMesh(*object);
            default:
                return true;
        }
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

    // Small meshes are tested here, in the mesh's own frame as Bullet would test them.
    bool HitSmallMesh(const btCollisionObject& object) const {
        auto& self = const_cast<ClosestRay&>(*this);
        auto& shape = const_cast<btBvhTriangleMeshShape&>(
            static_cast<const btBvhTriangleMeshShape&>(*object.getCollisionShape()));
        const btTransform toMesh = object.getWorldTransform().inverse();
        SmallMeshRay ray(self, object, toMesh * from_, toMesh * to_);
        return ray.Run(shape);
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
