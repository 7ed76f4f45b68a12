/*
 * Turns the engine's live objects into one frame's DrawList: shapes with model matrices and
 * colours, trigger and solid boxes, bounds and the atmosphere. CollectShapes walks the objects;
 * each active one passes through AddObject, which picks the shapes from its components and then
 * moves them ahead by the time since the last physics step. The wheels are gathered after that
 * walk. Memory outlives the frame when the caller supplies one, and its BeginFrame and EndFrame
 * must bracket the walk so that entries not seen in between are dropped. The mesh helpers at the
 * end check triangles and work out vertex normals.
 */
#include "desktop/Shapes.h"

#include <algorithm>
#include <optional>

#include "engine/Engine.h"
#include "engine/Mesh.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/VehicleLook.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace desktop {

namespace {

// The colour an object is drawn in, or none when its renderer hides it.
std::optional<engine::Color> ColourOf(const engine::Object& object, engine::Color fallback) {
    // A renderer that is found decides alone: switched off, it yields no colour, and the fallback
    // serves only objects with no renderer at all.
    if (const auto* renderer = object.GetComponentInParent<engine::Renderer>())
        return renderer->enabled() ? std::optional(renderer->color) : std::nullopt;
    return fallback;
}

}  // namespace

// Grows the bounds by the eight corners of a unit cube centred on the origin, after the model
// moves them. Each bit of i picks one axis's sign: i = 5 (binary 101) gives (0.5, -0.5, 0.5). A
// caller whose shape is not one unit across must scale the model first.
void AddCorners(Bounds& bounds, const Matrix4& model) {
    for (int i = 0; i < 8; ++i) {
        const engine::Vector3 corner{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                                     (i & 4) ? 0.5f : -0.5f};
        bounds.Add(model.TransformPoint(corner));
    }
}

// The scale is the object's own localScale; a parent's scale is not multiplied in here.
Matrix4 ObjectPose(const engine::Transform& t) {
    return Matrix4::Pose(t.position(), t.rotation(), t.localScale());
}

namespace {

void AddBox(const engine::BoxCollider& box, engine::Color colour, DrawList& list) {
    // Read from right to left: the unit cube is sized, moved to the collider's centre, then
    // scaled, turned and placed with the object. The centre is thus in the object's own space and
    // stretches with its scale.
    const Matrix4 model =
        ObjectPose(box.transform()) * Matrix4::Translation(box.center) * Matrix4::Scaling(box.size);
    // A trigger goes to its own list only, so it adds nothing to the shapes, the solids or the
    // bounds.
    if (box.isTrigger) {
        list.triggers.push_back(model);
        return;
    }
    list.shapes.push_back({ShapeKind::Box, model, colour});
    list.solids.push_back(model);
    AddCorners(list.bounds, model);
}

void AddSphere(const engine::Transform& t, engine::Vector3 center, float radius,
               engine::Color colour, DrawList& list) {
    const engine::Vector3 s = t.localScale();
    // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 with scale
    // (1, 2, 1) gives r = 1. The absolute values keep a mirrored scale from making the radius
    // negative.
    const float r = radius * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    // The pose leaves the scale out, since r already holds it; the centre must therefore be scaled
    // by hand.
    const Matrix4 model = Matrix4::Pose(t.position(), t.rotation()) *
                          Matrix4::Translation(engine::Scale(center, s)) *
                          Matrix4::Scaling({r, r, r});
    list.shapes.push_back({ShapeKind::Sphere, model, colour});
    // The model scales by the radius, while AddCorners reaches only half a unit each way, so
    // doubling makes the corners span the full diameter.
    AddCorners(list.bounds, model * Matrix4::Scaling({2, 2, 2}));
}

void AddTriangles(const Matrix4& model, engine::Color colour, const MeshView& mesh,
                  DrawList& list) {
    // Fewer than three indices cannot make a triangle, so such a mesh adds neither a shape nor
    // bounds.
    if (mesh.vertices.empty() || mesh.indices.size() < 3) return;
    list.shapes.push_back({ShapeKind::Mesh, model, colour, mesh});
    for (const engine::Vector3& v : mesh.vertices) list.bounds.Add(model.TransformPoint(v));
}

void AddCollider(const engine::Collider& collider, DrawList& list) {
    if (!collider.enabled()) return;
    // The fallback tells things that belong to a rigidbody from fixed ones when no renderer gives
    // a colour.
    const engine::Color fallback =
        collider.attachedRigidbody() || collider.GetComponent<engine::Rigidbody>() ? kBodyColour
                                                                                   : kStaticColour;
    const std::optional<engine::Color> colour = ColourOf(collider.gameObject(), fallback);
    if (!colour) return;
    // Boxes come before the trigger test because AddBox files triggers itself; a trigger of
    // another kind is dropped by the line after.
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&collider))
        return AddBox(*box, *colour, list);
    if (collider.isTrigger) return;
    if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(&collider))
        return AddSphere(sphere->transform(), sphere->center, sphere->radius, *colour, list);
    if (const auto* mesh = dynamic_cast<const engine::MeshCollider*>(&collider))
        AddTriangles(ObjectPose(mesh->transform()), *colour,
                     {mesh, mesh->vertices, mesh->indices, false}, list);
}

// Dents move a mesh's vertices, so its normals come from where the vertices are now. A vehicle's
// body is dressed as one.
void AddMeshFilter(const engine::MeshFilter& filter, DrawList& list) {
    // The mesh is used unchecked: the caller must have made sure that sharedMesh is set, as
    // AddObjectShapes does with showsMesh.
    const engine::Mesh* mesh = filter.sharedMesh.get();
    const engine::Color fallback =
        filter.gameObject().GetComponentInParent<engine::Rigidbody>() ? kBodyColour : kStaticColour;
    const std::optional<engine::Color> colour = ColourOf(filter.gameObject(), fallback);
    if (!colour) return;
    const MeshView view{mesh, mesh->vertexView(), mesh->triangles(), true};
    if (const auto* look = filter.GetComponent<engine::VehicleLook>(); look && look->enabled()) {
        // The silhouette flag counts only from a renderer on this same object, though the colour
        // may have come from a parent's.
        const auto* renderer = filter.GetComponent<engine::Renderer>();
        return AddVehicleBody(filter, *look, *colour, view, list, renderer && renderer->silhouette);
    }
    AddTriangles(ObjectPose(filter.transform()), *colour, view, list);
}

// A capsule: a tube between two half spheres, as tall as it is across at the least.
void AddCapsule(const engine::Renderer& renderer, DrawList& list) {
    const engine::Transform& t = renderer.transform();
    const engine::Vector3 s = t.localScale();
    // size.x is the diameter, widened by the larger of the two sideways scales. With size (1, 2)
    // and no scaling, the radius is 0.5, the height 2 and the tube 1, so the cap centres sit at
    // -0.5 and 0.5 and the ends at -1 and 1.
    const float radius = 0.5f * renderer.size.x * std::max(std::abs(s.x), std::abs(s.z));
    // The floor of two radii keeps the tube from going negative; at the floor the tube has no
    // length and the two caps meet as one ball.
    const float height = std::max(renderer.size.y * std::abs(s.y), 2 * radius);
    const float tube = height - 2 * radius;
    const Matrix4 centre = Matrix4::Pose(t.position(), t.rotation()) *
                           Matrix4::Translation(engine::Scale(renderer.center, s));
    const Matrix4 model = centre * Matrix4::Scaling({radius, tube, radius});
    list.shapes.push_back({ShapeKind::Tube, model, renderer.color});
    for (float end : {-0.5f, 0.5f}) {
        // The caps hang on centre, not on the tube's model, whose uneven scale would squash them.
        const Matrix4 cap = centre * Matrix4::Translation({0, end * tube, 0}) *
                            Matrix4::Scaling({radius, radius, radius});
        list.shapes.push_back({ShapeKind::Sphere, cap, renderer.color});
    }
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
        case engine::RenderShape::Cylinder: {
            // size.x serves as the diameter both ways across, halved because the tube shape is
            // scaled by its radius; size.z is not read.
            const Matrix4 model =
                ObjectPose(renderer.transform()) * Matrix4::Translation(renderer.center) *
                Matrix4::Scaling({renderer.size.x / 2, renderer.size.y, renderer.size.x / 2});
            Shape disc{ShapeKind::Tube, model, renderer.color};
            disc.material = material::kMetal;
            list.shapes.push_back(disc);
            AddCorners(list.bounds, model);
            return;
        }
    }
}

// Sparks are small bright cubes that shrink to a third of their size over their life.
void AddParticles(const engine::ParticleSystem& system, DrawList& list) {
    if (!system.enabled()) return;
    // A lifetime of zero would divide by zero below.
    const float lifetime = std::max(system.startLifetime, 1e-3f);
    // Each particle is a burst of three streaks, each as long as the way it flies in a few
    // hundredths of a second and fanned a little apart, thinning as it cools.
    int index = 0;
    for (const engine::ParticleSystem::Particle& p : system.particles()) {
        const float cooling = engine::Clamp01(p.age / lifetime);
        const float speed = p.velocity.magnitude();
        // A particle that hardly moves has no usable direction, so its streaks point up.
        const engine::Vector3 along =
            speed > 1e-3f ? p.velocity * (1 / speed) : engine::Vector3::up();
        // Crossing with up fails when the flight is itself nearly vertical, as the product shrinks
        // towards zero; right takes over there.
        const engine::Vector3 side =
            engine::Cross(
                along, std::abs(along.y) > 0.9f ? engine::Vector3::right() : engine::Vector3::up())
                .normalized();
        const engine::Vector3 lift = engine::Cross(side, along);
        for (int k = 0; k < kStreaksPerSpark; ++k) {
            // The spread comes from the particle's place in the list and the streak's number, so
            // it needs no random state and repeats while the order holds. Both values lie from
            // -0.5 to just under 0.5: index 1, k 2 gives 13 % 11 = 2, so a is about -0.32.
            const float a = static_cast<float>((index * 7 + k * 3) % 11) / 11 - 0.5f;
            const float b = static_cast<float>((index * 5 + k * 7) % 13) / 13 - 0.5f;
            const engine::Vector3 fan =
                (along + side * (a * 0.5f) + lift * (b * 0.5f)).normalized();
            const float length = std::max(0.08f, speed * kStreakSeconds * (1 - 0.5f * cooling));
            const float thick = kSparkSize * 0.3f * (1 - 0.6f * cooling);
            // Stepping back half a length puts the streak's front end at the particle and lets the
            // rest trail behind.
            const engine::Vector3 middle = p.position - fan * (length * 0.5f);
            const Matrix4 model =
                Matrix4::Pose(middle, engine::Quaternion::LookRotation(fan, lift)) *
                Matrix4::Scaling({thick, thick, length});
            list.shapes.push_back({ShapeKind::Spark, model, system.startColor});
        }
        list.bounds.Add(p.position);
        ++index;
    }
}

// A body that physics moves is drawn where it has got to by the frame's time, not where the last
// physics step left it: steps and frames do not keep the same beat.
engine::Vector3 Extrapolation(const engine::Object& object, float lag) {
    // Only the position is carried forward, in a straight line: 10 units a second with a lag of
    // 0.01 gives 0.1. Kinematic bodies stay where they are.
    const auto* body = object.GetComponentInParent<engine::Rigidbody>();
    if (!body || body->isKinematic || lag <= 0) return engine::Vector3::zero();
    return body->velocity() * lag;
}

void AddObjectShapes(const engine::Object& object, DrawList& list, Memory& memory) {
    // A look other than Plain replaces everything else on the object. The return stands outside
    // the enabled test, so switching that renderer off hides the object instead of baring its
    // colliders.
    if (const auto* renderer = object.GetComponent<engine::Renderer>();
        renderer && renderer->look != engine::Look::Plain) {
        if (renderer->enabled()) AddLook(object, *renderer, list, memory);
        return;
    }
    const auto* filter = object.GetComponent<engine::MeshFilter>();
    // An empty mesh does not count, so the object's colliders are still drawn in its place.
    const bool showsMesh = filter && filter->sharedMesh && filter->sharedMesh->vertexCount() > 0;
    if (showsMesh) AddMeshFilter(*filter, list);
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

void AddObject(const engine::Object& object, float lag, DrawList& list, Memory& memory) {
    // Remembers where this object's shapes begin, so that the shift below touches them and none
    // added earlier.
    const std::size_t first = list.shapes.size();
    AddObjectShapes(object, list, memory);
    if (list.shapes.size() == first) return;
    const engine::Vector3 ahead = Extrapolation(object, lag);
    if (ahead == engine::Vector3::zero()) return;
    const Matrix4 shift = Matrix4::Translation(ahead);
    // The shift multiplies from the left to act in world space; on the right it would be turned
    // and scaled by the model. Triggers, solids and bounds keep the pose they were added with.
    for (std::size_t i = first; i < list.shapes.size(); ++i)
        list.shapes[i].model = shift * list.shapes[i].model;
}

}  // namespace

Atmosphere AtmosphereOf(const engine::Environment& e) {
    Atmosphere a;
    // A direction too short to normalize leaves the default that Atmosphere starts with.
    if (e.sunDirection.magnitude() > 1e-4f) a.sunDirection = e.sunDirection.normalized();
    a.sunColour = e.sunColour;
    a.skyZenith = e.skyZenith;
    a.skyHorizon = e.skyHorizon;
    a.skyAmbient = e.skyAmbient;
    a.groundAmbient = e.groundAmbient;
    a.fogDensity = e.fogDensity;
    a.clouds = e.clouds;
    a.ground = e.ground;
    a.scenery = e.scenery;
    a.lamps = std::clamp(e.lamps, 0.0f, 1.0f);
    a.night = e.night;
    return a;
}

void Bounds::Add(engine::Vector3 p) {
    // The first point sets both corners; otherwise the box would also stretch to whatever min and
    // max held before.
    if (empty) {
        min = max = p;
        empty = false;
        return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

// Tells whether the three indices from first all name existing vertices. The caller must make sure
// that three indices remain.
bool ValidTriangle(const MeshView& mesh, std::size_t first) {
    const auto count = static_cast<int>(mesh.vertices.size());
    for (std::size_t k = first; k < first + 3; ++k)
        if (mesh.indices[k] < 0 || mesh.indices[k] >= count) return false;
    return true;
}

std::vector<engine::Vector3> VertexNormals(const MeshView& mesh) {
    std::vector<engine::Vector3> normals(mesh.vertices.size(), engine::Vector3::zero());
    auto corner = [&mesh](std::size_t k) {
        return mesh.vertices[static_cast<std::size_t>(mesh.indices[k])];
    };
    // Adding 2 to i, rather than taking 2 from the unsigned size, keeps an empty index list from
    // wrapping round to a huge count. One or two leftover indices are ignored.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        if (!ValidTriangle(mesh, i)) continue;
        // The cross product's length is twice the face's area: larger faces weigh more.
        const engine::Vector3 face =
            engine::Cross(corner(i + 1) - corner(i), corner(i + 2) - corner(i));
        // Triangles that share a vertex add up in it, which smooths the shading across their
        // common edge.
        for (std::size_t k = i; k < i + 3; ++k)
            normals[static_cast<std::size_t>(mesh.indices[k])] += face;
    }
    for (engine::Vector3& n : normals) n = n.normalized();
    return normals;
}

// How far the frame's time runs ahead of the last physics step, held between zero and one step:
// time 1.05 against fixedTime 1.04 gives 0.01. The cap keeps bodies from being thrown far ahead
// when physics falls behind.
float PhysicsLag(const engine::Engine& engine) {
    const engine::Time& time = engine.time();
    return std::clamp(static_cast<float>(time.time - time.fixedTime), 0.0f, time.fixedDeltaTime);
}

DrawList CollectShapes(const engine::Engine& engine, Memory* memory) {
    DrawList list;
    // Without a caller's memory, a fresh one serves this single call and nothing carries over to
    // the next frame.
    Memory once;
    Memory& kept = memory ? *memory : once;
    kept.dt = engine.time().deltaTime;
    kept.BeginFrame();
    const float lag = PhysicsLag(engine);
    bool lit = false;
    engine.ForEachObject([&list, lag, &kept, &lit](engine::Object& object) {
        if (!object.activeInHierarchy()) return;
        // The first enabled environment met on an active object sets the atmosphere; later ones
        // are ignored.
        if (const auto* environment = object.GetComponent<engine::Environment>();
            !lit && environment && environment->enabled()) {
            list.atmosphere = AtmosphereOf(*environment);
            lit = true;
        }
        AddObject(object, lag, list, kept);
    });
    // Wheels do not pass through AddObject, so they are handed the lag themselves.
    CollectWheels(engine, lag, list);
    kept.EndFrame();
    return list;
}

// Clears the marks so that an entry survives EndFrame only if it is marked seen again in between.
void Memory::BeginFrame() {
    for (auto& [key, figure] : figures) figure.seen = false;
}

// Whatever was not seen this frame has left the scene.
void Memory::EndFrame() {
    std::erase_if(figures, [](const auto& entry) { return !entry.second.seen; });
}

}  // namespace desktop
