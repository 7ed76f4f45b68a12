#include "desktop/Shapes.h"

#include <algorithm>
#include <optional>

#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace desktop {

namespace {

// The colour an object is drawn in, or none when its renderer hides it.
std::optional<engine::Color> ColourOf(const engine::Object& object, engine::Color fallback) {
    if (const auto* renderer = object.GetComponentInParent<engine::Renderer>())
        return renderer->enabled() ? std::optional(renderer->color) : std::nullopt;
    return fallback;
}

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
    const Matrix4 model =
        ObjectPose(box.transform()) * Matrix4::Translation(box.center) * Matrix4::Scaling(box.size);
    if (box.isTrigger) {
        list.triggers.push_back(model);
        return;
    }
    list.shapes.push_back({ShapeKind::Box, model, colour});
    AddCorners(list.bounds, model);
}

void AddSphere(const engine::SphereCollider& sphere, engine::Color colour, DrawList& list) {
    const engine::Transform& t = sphere.transform();
    const engine::Vector3 s = t.localScale();
    const float radius = sphere.radius * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    const Matrix4 model = Matrix4::Pose(t.position(), t.rotation()) *
                          Matrix4::Translation(engine::Scale(sphere.center, s)) *
                          Matrix4::Scaling({radius, radius, radius});
    list.shapes.push_back({ShapeKind::Sphere, model, colour});
    AddCorners(list.bounds, model * Matrix4::Scaling({2, 2, 2}));
}

void AddMesh(const engine::MeshCollider& mesh, engine::Color colour, DrawList& list) {
    if (mesh.vertices.empty() || mesh.indices.size() < 3) return;
    const Matrix4 model = ObjectPose(mesh.transform());
    list.shapes.push_back({ShapeKind::Mesh, model, colour, &mesh});
    for (const engine::Vector3& v : mesh.vertices) list.bounds.Add(model.TransformPoint(v));
}

void AddCollider(const engine::Collider& collider, DrawList& list) {
    if (!collider.enabled()) return;
    const engine::Color fallback =
        collider.attachedRigidbody() || collider.GetComponent<engine::Rigidbody>() ? kBodyColour
                                                                                   : kStaticColour;
    const std::optional<engine::Color> colour = ColourOf(collider.gameObject(), fallback);
    if (!colour) return;
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&collider))
        return AddBox(*box, *colour, list);
    if (collider.isTrigger) return;
    if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(&collider))
        return AddSphere(*sphere, *colour, list);
    if (const auto* mesh = dynamic_cast<const engine::MeshCollider*>(&collider))
        AddMesh(*mesh, *colour, list);
}

}  // namespace

void Bounds::Add(engine::Vector3 p) {
    if (empty) {
        min = max = p;
        empty = false;
        return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

DrawList CollectShapes(const engine::Engine& engine) {
    DrawList list;
    engine.ForEachObject([&list](engine::Object& object) {
        if (!object.activeInHierarchy()) return;
        for (int i = 0; i < object.componentCount(); ++i)
            if (const auto* collider = dynamic_cast<const engine::Collider*>(&object.component(i)))
                AddCollider(*collider, list);
    });
    CollectWheels(engine, list);
    return list;
}

}  // namespace desktop
