/*
 * Turns the engine's active objects into a flat DrawList of shapes, trigger boxes and the bounds
 * around the shapes. CollectShapes visits the objects, AddObject sorts their components by type,
 * and the Add functions below it each build model matrices that place a unit shape in the world.
 * Whatever adds a shape also grows list.bounds, which the view is chosen from, so a new kind of
 * shape must do both. Triggers stay out of the bounds.
 */
#include "desktop/Shapes.h"

#include <algorithm>
#include <optional>

#include "engine/Engine.h"
#include "engine/Mesh.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace desktop {

namespace {

// The colour an object is drawn in, or none when its renderer hides it.
std::optional<engine::Color> ColourOf(const engine::Object& object, engine::Color fallback) {
    // The fallback applies just when no renderer is found; a disabled one gives no colour, and
    // callers then draw nothing.
    if (const auto* renderer = object.GetComponentInParent<engine::Renderer>())
        return renderer->enabled() ? std::optional(renderer->color) : std::nullopt;
    return fallback;
}

// Takes the unit cube from -0.5 to 0.5 through the model. The three low bits of i pick the sign on
// x, y and z, so 0 to 7 covers every corner; i = 5 is (0.5, -0.5, 0.5).
void AddCorners(Bounds& bounds, const Matrix4& model) {
    for (int i = 0; i < 8; ++i) {
        const engine::Vector3 corner{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                                     (i & 4) ? 0.5f : -0.5f};
        bounds.Add(model.TransformPoint(corner));
    }
}

Matrix4 ObjectPose(const engine::Transform& t) {
    return Matrix4::Pose(t.position(), t.rotation(), t.localScale());
}

void AddBox(const engine::BoxCollider& box, engine::Color colour, DrawList& list) {
    // Applied right to left: size, then centre, then the object's pose. With size.x 4 and center.x
    // 1, the corner at 0.5 goes to 2 and then 3 before the pose.
    const Matrix4 model =
        ObjectPose(box.transform()) * Matrix4::Translation(box.center) * Matrix4::Scaling(box.size);
    // Triggers go to their own list without a colour and leave the bounds alone, so a large
    // trigger area does not change the view.
    if (box.isTrigger) {
        list.triggers.push_back(model);
        return;
    }
    list.shapes.push_back({ShapeKind::Box, model, colour});
    AddCorners(list.bounds, model);
}

void AddSphere(const engine::Transform& t, engine::Vector3 center, float radius,
               engine::Color colour, DrawList& list) {
    const engine::Vector3 s = t.localScale();
    // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 with scale
    // (1, 2, -3) gives 1.5.
    const float r = radius * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    // The pose leaves the scale out because r already holds it; the centre is therefore scaled by
    // hand.
    const Matrix4 model = Matrix4::Pose(t.position(), t.rotation()) *
                          Matrix4::Translation(engine::Scale(center, s)) *
                          Matrix4::Scaling({r, r, r});
    list.shapes.push_back({ShapeKind::Sphere, model, colour});
    // The sphere shape has radius 1 but AddCorners spans 0.5 each way, so doubling makes the box
    // reach r on each side.
    AddCorners(list.bounds, model * Matrix4::Scaling({2, 2, 2}));
}

void AddTriangles(const Matrix4& model, engine::Color colour, const MeshView& mesh,
                  DrawList& list) {
    // Without a vertex or a whole triangle there is nothing to draw, and the bounds stay as they
    // were.
    if (mesh.vertices.empty() || mesh.indices.size() < 3) return;
    list.shapes.push_back({ShapeKind::Mesh, model, colour, mesh});
    for (const engine::Vector3& v : mesh.vertices) list.bounds.Add(model.TransformPoint(v));
}

void AddCollider(const engine::Collider& collider, DrawList& list) {
    if (!collider.enabled()) return;
    // The fallback colour tells movable things from fixed ones: a collider tied to a rigidbody
    // gets the body colour.
    const engine::Color fallback =
        collider.attachedRigidbody() || collider.GetComponent<engine::Rigidbody>() ? kBodyColour
                                                                                   : kStaticColour;
    const std::optional<engine::Color> colour = ColourOf(collider.gameObject(), fallback);
    if (!colour) return;
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&collider))
        return AddBox(*box, *colour, list);
    // Boxes have been handled above, triggers included; a trigger of another shape is not drawn.
    if (collider.isTrigger) return;
    if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(&collider))
        return AddSphere(sphere->transform(), sphere->center, sphere->radius, *colour, list);
    if (const auto* mesh = dynamic_cast<const engine::MeshCollider*>(&collider))
        AddTriangles(ObjectPose(mesh->transform()), *colour,
                     {mesh, mesh->vertices, mesh->indices, false}, list);
}

// Dents move a mesh's vertices, so its normals come from where the vertices are now.
void AddMeshFilter(const engine::MeshFilter& filter, DrawList& list) {
    // sharedMesh must not be null here; AddObject checks that before calling.
    const engine::Mesh* mesh = filter.sharedMesh.get();
    const engine::Color fallback =
        filter.gameObject().GetComponentInParent<engine::Rigidbody>() ? kBodyColour : kStaticColour;
    const std::optional<engine::Color> colour = ColourOf(filter.gameObject(), fallback);
    if (!colour) return;
    AddTriangles(ObjectPose(filter.transform()), *colour,
                 {mesh, mesh->vertexView(), mesh->triangles(), true}, list);
}

// A capsule: a tube between two half spheres, as tall as it is across at the least.
void AddCapsule(const engine::Renderer& renderer, DrawList& list) {
    const engine::Transform& t = renderer.transform();
    const engine::Vector3 s = t.localScale();
    // For size (1, 2, 1) at scale 1, radius is 0.5, height 2 and tube 1, so the caps sit at -0.5
    // and 0.5 and the ends at -1 and 1. With size.y 0.6 the height is raised to 1 and the tube
    // shrinks to 0, leaving a sphere.
    const float radius = 0.5f * renderer.size.x * std::max(std::abs(s.x), std::abs(s.z));
    const float height = std::max(renderer.size.y * std::abs(s.y), 2 * radius);
    const float tube = height - 2 * radius;
    const Matrix4 centre = Matrix4::Pose(t.position(), t.rotation()) *
                           Matrix4::Translation(engine::Scale(renderer.center, s));
    // The tube shape is 1 in radius and 1 in length, hence radius across but the full tube length
    // along y.
    const Matrix4 model = centre * Matrix4::Scaling({radius, tube, radius});
    list.shapes.push_back({ShapeKind::Tube, model, renderer.color});
    for (float end : {-0.5f, 0.5f}) {
        const Matrix4 cap = centre * Matrix4::Translation({0, end * tube, 0}) *
                            Matrix4::Scaling({radius, radius, radius});
        list.shapes.push_back({ShapeKind::Sphere, cap, renderer.color});
    }
    // One box around the whole capsule; AddCorners halves these full widths.
    AddCorners(list.bounds, centre * Matrix4::Scaling({2 * radius, height, 2 * radius}));
}

void AddRendererShape(const engine::Renderer& renderer, DrawList& list) {
    if (!renderer.enabled()) return;
    switch (renderer.shape) {
        case engine::RenderShape::None:
            return;
        case engine::RenderShape::Box: {
            const Matrix4 model = ObjectPose(renderer.transform()) *
                                  Matrix4::Translation(renderer.center) *
                                  Matrix4::Scaling(renderer.size);
            list.shapes.push_back({ShapeKind::Box, model, renderer.color});
            AddCorners(list.bounds, model);
            return;
        }
        case engine::RenderShape::Capsule:
            return AddCapsule(renderer, list);
    }
}

// Sparks are small bright cubes that shrink to a third of their size over their life.
void AddParticles(const engine::ParticleSystem& system, DrawList& list) {
    if (!system.enabled()) return;
    // The floor keeps a zero lifetime from dividing by zero below.
    const float lifetime = std::max(system.startLifetime, 1e-3f);
    for (const engine::ParticleSystem::Particle& p : system.particles()) {
        // Clamp01 holds the size at 0.33 of kSparkSize for a particle past its lifetime; at half
        // life the factor is 0.665.
        const float size = kSparkSize * (1 - 0.67f * engine::Clamp01(p.age / lifetime));
        const Matrix4 model =
            Matrix4::Translation(p.position) * Matrix4::Scaling({size, size, size});
        list.shapes.push_back({ShapeKind::Spark, model, system.startColor});
        // The centre is enough here; the spark's own size is not counted.
        list.bounds.Add(p.position);
    }
}

void AddObject(const engine::Object& object, DrawList& list) {
    const auto* filter = object.GetComponent<engine::MeshFilter>();
    // A filter with a missing or empty mesh does not count, so the object's colliders are drawn
    // instead.
    const bool showsMesh = filter && filter->sharedMesh && filter->sharedMesh->vertexCount() > 0;
    if (showsMesh) AddMeshFilter(*filter, list);
    // An object can hold several colliders, renderers and particle systems, so each component is
    // looked at in turn. A renderer's own shape is added even when a mesh is shown.
    for (int i = 0; i < object.componentCount(); ++i) {
        const engine::Component& component = object.component(i);
        if (const auto* collider = dynamic_cast<const engine::Collider*>(&component)) {
            // A mesh stands for its object's colliders; triggers still show on request.
            if (!showsMesh || collider->isTrigger) AddCollider(*collider, list);
        } else if (const auto* renderer = dynamic_cast<const engine::Renderer*>(&component)) {
            AddRendererShape(*renderer, list);
        } else if (const auto* system = dynamic_cast<const engine::ParticleSystem*>(&component)) {
            AddParticles(*system, list);
        }
    }
}

}  // namespace

void Bounds::Add(engine::Vector3 p) {
    // The first point sets both ends, so the initial min and max do not leak into the box.
    if (empty) {
        min = max = p;
        empty = false;
        return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

// Reads indices first to first + 2, which must exist. A negative or too large index gives false,
// so callers can skip the triangle before using it to look up a vertex.
bool ValidTriangle(const MeshView& mesh, std::size_t first) {
    const auto count = static_cast<int>(mesh.vertices.size());
    for (std::size_t k = first; k < first + 3; ++k)
        if (mesh.indices[k] < 0 || mesh.indices[k] >= count) return false;
    return true;
}

// Sums the face vectors at each vertex and then normalizes, so faces that share a vertex blend
// smoothly. Two perpendicular faces of area 1 and 3 add vectors of length 2 and 6, and the normal
// leans towards the larger.
std::vector<engine::Vector3> VertexNormals(const MeshView& mesh) {
    std::vector<engine::Vector3> normals(mesh.vertices.size(), engine::Vector3::zero());
    auto corner = [&mesh](std::size_t k) {
        return mesh.vertices[static_cast<std::size_t>(mesh.indices[k])];
    };
    // Leftover indices at the end are ignored: 7 indices give two triangles, at 0 and 3.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        if (!ValidTriangle(mesh, i)) continue;
        // The cross product's length is twice the face's area: larger faces weigh more.
        const engine::Vector3 face =
            engine::Cross(corner(i + 1) - corner(i), corner(i + 2) - corner(i));
        for (std::size_t k = i; k < i + 3; ++k)
            normals[static_cast<std::size_t>(mesh.indices[k])] += face;
    }
    for (engine::Vector3& n : normals) n = n.normalized();
    return normals;
}

DrawList CollectShapes(const engine::Engine& engine) {
    DrawList list;
    engine.ForEachObject([&list](engine::Object& object) {
        if (object.activeInHierarchy()) AddObject(object, list);
    });
    // Wheels come last and extend the same list; the definition in NoWheels.cpp adds nothing.
    CollectWheels(engine, list);
    return list;
}

}  // namespace desktop
