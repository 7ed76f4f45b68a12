/*
 * Turns box, sphere and mesh colliders into Bullet shapes and gives the volume, moments and centre
 * used to spread a body's mass. Enabling a collider adds it to the physics world, disabling or
 * destroying it takes it out, and Rebuild only marks it for later. CreateShape logs and returns
 * null when its data cannot make a shape. MassProperties repeats the scaling done in CreateShape
 * without its checks, so the two must change together.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/physics/BulletBridge.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// Bullet's default margin rounds box edges by 4 cm; thin boxes get a thinner one.
constexpr float kBoxMargin = 0.04f;

// Drops the sign of a mirrored scale, since extents and radii must be positive: (-2, 1, 1) gives
// (2, 1, 1).
Vector3 AbsScale(const Transform& transform) {
    const Vector3 s = transform.localScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A triangle mesh shape that owns the triangles it indexes and its table of internal edges
// (they must outlive the shape, so the holder base is built first and destroyed last).
struct MeshHolder {
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btTriangleInfoMap> edges = std::make_unique<btTriangleInfoMap>();
};
class OwnedMeshShape : private MeshHolder, public btBvhTriangleMeshShape {
public:
    // The holder base has already taken the pointer when the shape is built, so the shape reads
    // mesh.get(); triangles is empty by then.
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> triangles)
        : MeshHolder{std::move(triangles)}, btBvhTriangleMeshShape(mesh.get(), true) {
        // The contact callback uses it to give contacts on shared edges the face normal.
        btGenerateInternalEdgeInfo(this, edges.get());
    }
};

}  // namespace

Collider* ColliderOf(const btCollisionObject* object, int childIndex) {
    const btCollisionShape* shape = object ? object->getCollisionShape() : nullptr;
    if (shape && shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        // A caller that passes -1 gets null for a compound body, which is how the material lookups
        // in BulletWorld.cpp fall back to the body's own values.
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
        shape = compound->getChildShape(childIndex);
    }
    // The cast is unchecked: the user pointer of a collision shape must hold a Collider or null.
    return shape ? static_cast<Collider*>(shape->getUserPointer()) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Collider

Collider::Collider() = default;

Collider::~Collider() {
    if (world_) world_->Remove(*this);
}

void Collider::OnEnable() {
    engine().physics().Add(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Remove(*this);
}

void Collider::Rebuild() {
    // Outside the world there is nothing to mark, as the fields are read on joining.
    if (world_) world_->MarkForBuild(*this);
}

// ---------------------------------------------------------------------------------------------
// BoxCollider

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape() {
    const Vector3 half = Scale(size, AbsScale(transform())) * 0.5f;
    // The finite test is needed besides the comparisons, because NaN <= 0 is false.
    if (!Finite(half) || half.x <= 0 || half.y <= 0 || half.z <= 0) {
        engine().log().Error("BoxCollider on '" + gameObject().name() +
                             "' has no volume; it is left out of physics");
        return nullptr;
    }
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // The margin is at most a quarter of the smallest half extent: a box 0.2 m thick has half
    // extent 0.1 and gets 0.025, while from 0.16 upwards the full 0.04 applies.
    box->setMargin(std::min(kBoxMargin, 0.25f * std::min({half.x, half.y, half.z})));
    return box;
}

Collider::MassShape BoxCollider::MassProperties() const {
    const Vector3 scale = AbsScale(transform());
    const Vector3 h = Scale(size, scale) * 0.5f;
    const Vector3 sq{h.x * h.x, h.y * h.y, h.z * h.z};
    // Solid box moments per kg: a 2 x 4 x 6 box has half extents (1, 2, 3), so volume 48 and x
    // moment (4 + 9) / 3 = 4.33. The centre takes the signed scale, so mirroring moves it to the
    // other side.
    return {8 * h.x * h.y * h.z, Vector3{sq.y + sq.z, sq.x + sq.z, sq.x + sq.y} / 3.0f,
            Scale(center, transform().localScale())};
}

// ---------------------------------------------------------------------------------------------
// SphereCollider

namespace {
float ScaledRadius(float radius, const Transform& transform) {
    const Vector3 s = AbsScale(transform);
    // The shape stays a sphere under uneven scale: radius 0.5 at scale (1, 2, -3) becomes 1.5.
    return radius * std::max({s.x, s.y, s.z});
}
}  // namespace

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape() {
    const float r = ScaledRadius(radius, transform());
    if (!std::isfinite(r) || r <= 0) {
        engine().log().Error("SphereCollider on '" + gameObject().name() +
                             "' has no radius; it is left out of physics");
        return nullptr;
    }
    return std::make_unique<btSphereShape>(r);
}

Collider::MassShape SphereCollider::MassProperties() const {
    const float r = ScaledRadius(radius, transform());
    // A solid sphere's moment per kg is 2/5 of r squared, the same about every axis: radius 0.5
    // gives 0.1.
    const float moment = 0.4f * r * r;
    return {4.0f / 3.0f * kPi * r * r * r, Vector3{moment, moment, moment},
            Scale(center, transform().localScale())};
}

// ---------------------------------------------------------------------------------------------
// MeshCollider

namespace {
// Empty when the mesh is usable, else what is wrong with it.
std::string MeshProblem(const std::vector<Vector3>& vertices, const std::vector<int>& indices) {
    if (indices.empty()) return "it has no triangles";
    if (indices.size() % 3 != 0)
        return "its " + std::to_string(indices.size()) + " indices are not whole triangles";
    // CreateShape indexes the vertices unchecked, so every index must pass here first. The
    // negative test precedes the cast to an unsigned type.
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= vertices.size())
            return "index " + std::to_string(i) + " (" + std::to_string(indices[i]) +
                   ") is outside its " + std::to_string(vertices.size()) + " vertices";
    for (const Vector3& v : vertices)
        if (!Finite(v)) return "a vertex is not finite";
    return {};
}
}  // namespace

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape() {
    if (const std::string problem = MeshProblem(vertices, indices); !problem.empty()) {
        engine().log().Error("MeshCollider on '" + gameObject().name() +
                             "' is left out of physics: " + problem);
        return nullptr;
    }
    // Signed, unlike the box's extents, so a negative scale mirrors the mesh.
    const Vector3 scale = transform().localScale();
    // The flags ask for 32-bit indices, so large meshes fit, and for vertices of three components.
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    mesh->preallocateIndices(static_cast<int>(indices.size()));
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        auto vertex = [&](std::size_t k) {
            return ToBt(Scale(vertices[static_cast<std::size_t>(indices[i + k])], scale));
        };
        mesh->addTriangle(vertex(0), vertex(1), vertex(2));
    }
    return std::make_unique<OwnedMeshShape>(std::move(mesh));
}

Collider::MassShape MeshCollider::MassProperties() const {
    // Zero volume and moments: CanMove is false for a mesh, so it adds no mass to a body.
    return {};
}

}  // namespace engine
