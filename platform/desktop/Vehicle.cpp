// A bus drawn from the bus object the scene holds: its body mesh (which dents move) painted with
// windows, doors, stripe and lights, and the parts that stand off it.
#include <algorithm>
#include <cmath>

#include "desktop/Shapes.h"
#include "engine/Mesh.h"
#include "engine/Object.h"
#include "engine/VehicleLook.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace desktop {

namespace {

using engine::Color;
using engine::Vector3;

constexpr Color kTrim{0.06f, 0.06f, 0.07f, 1};
constexpr Color kSilhouette{0.035f, 0.04f, 0.05f, 1};

Shape Part(const Matrix4& frame, Vector3 at, Vector3 size, Color colour, int material, int bus,
           bool cab = false) {
    Shape shape{ShapeKind::Box, frame * Matrix4::Translation(at) * Matrix4::Scaling(size), colour};
    shape.material = material;
    shape.size = size;
    shape.bus = bus;
    shape.cab = cab;
    return shape;
}

// How far the front door's leaf has slid from where it stands shut, 0 to 1.
float DoorOpen(const engine::VehicleLook& look) {
    const engine::Object* leaf = look.doorLeaf.get();
    if (!leaf || look.doorTravel <= 0) return 0;
    const float slid = (leaf->transform().localPosition() - look.doorLeafShut).magnitude();
    return std::clamp(slid / look.doorTravel, 0.0f, 1.0f);
}

// The body box: its box collider, or, on a body that is only drawn, the box round its mesh.
void BodyBox(const engine::Object& body, const MeshView& mesh, Vector3& size, Vector3& centre) {
    if (const auto* box = body.GetComponent<engine::BoxCollider>()) {
        size = box->size;
        centre = box->center;
        return;
    }
    if (mesh.vertices.empty()) {
        size = {2.5f, 3, 12};
        centre = {0, size.y / 2, 0};
        return;
    }
    Vector3 low = mesh.vertices[0], high = mesh.vertices[0];
    for (const Vector3& v : mesh.vertices) {
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    size = high - low;
    centre = (low + high) * 0.5f;
}

// What stands off the body as its style has it: air units on the roof of a city bus and an
// articulated one, a chrome line along a coach, a stunt bus's wing, light bar and bull bar.
void AddStyleFittings(const Matrix4& box, const BusPaint& paint, Color colour, int bus,
                      DrawList& list) {
    const Vector3 h = paint.half;
    const Color roof{colour.r * 0.5f + 0.45f, colour.g * 0.5f + 0.45f, colour.b * 0.5f + 0.45f,
                     colour.a};
    const Color chrome{0.8f, 0.81f, 0.84f, colour.a};
    const Color dark{kTrim.r, kTrim.g, kTrim.b, colour.a};
    auto add = [&](Vector3 at, Vector3 size, Color c, int material) {
        list.shapes.push_back(Part(box, at, size, c, material, bus));
    };
    switch (static_cast<engine::BodyStyle>(static_cast<int>(paint.style[0]))) {
        case engine::BodyStyle::CityBus:
            add({0, h.y + 0.14f, -h.z * 0.35f}, {1.5f, 0.28f, 2.6f}, roof, material::kPaint);
            return;
        case engine::BodyStyle::Coach:
            for (float side : {-1.0f, 1.0f})
                add({side * (h.x + 0.015f), -h.y + paint.band[3] + 0.04f, 0},
                    {0.03f, 0.06f, 2 * h.z - 1.2f}, chrome, material::kMetal);
            add({0, h.y + 0.06f, -h.z * 0.2f}, {1.8f, 0.12f, 5.0f}, roof, material::kPaint);
            return;
        case engine::BodyStyle::DoubleDecker:
            return;
        case engine::BodyStyle::Articulated:
            for (float at : {0.45f, -0.65f})
                add({0, h.y + 0.14f, h.z * at}, {1.4f, 0.28f, 2.0f}, roof, material::kPaint);
            return;
        case engine::BodyStyle::Stunt: {
            // The wing over the rear on two struts, a light bar over the windscreen, a bull bar.
            for (float side : {-1.0f, 1.0f})
                add({side * (h.x - 0.35f), h.y + 0.3f, -h.z + 0.6f}, {0.12f, 0.6f, 0.3f}, dark,
                    material::kPaint);
            add({0, h.y + 0.62f, -h.z + 0.55f}, {2 * h.x + 0.3f, 0.08f, 0.9f}, colour,
                material::kPaint);
            add({0, h.y + 0.12f, h.z - 0.5f}, {1.9f, 0.16f, 0.22f}, dark, material::kPaint);
            for (int i = 0; i < 6; ++i)
                add({-0.75f + 0.3f * static_cast<float>(i), h.y + 0.12f, h.z - 0.38f},
                    {0.18f, 0.1f, 0.04f}, {1.0f, 0.95f, 0.75f, colour.a}, material::kEmissive);
            for (float side : {-1.0f, 1.0f})
                add({side * (h.x - 0.45f), -h.y + 0.55f, h.z + 0.22f}, {0.1f, 0.7f, 0.1f}, chrome,
                    material::kMetal);
            add({0, -h.y + 0.75f, h.z + 0.22f}, {2 * h.x - 0.6f, 0.1f, 0.1f}, chrome,
                material::kMetal);
            add({0, -h.y + 0.45f, h.z + 0.22f}, {2 * h.x - 0.6f, 0.1f, 0.1f}, chrome,
                material::kMetal);
            return;
        }
    }
}

// What the driver sees from the seat: a dashboard under the windscreen with its lit gauges before
// the wheel, slim pillars, the roof's header with a mirror in it, and the mirrors outside.
void AddCab(const Matrix4& box, const BusPaint& paint, Color colour, int bus, DrawList& list) {
    const Vector3 h = paint.half;
    const Color trim{kTrim.r, kTrim.g, kTrim.b, colour.a};
    const Color panel{0.16f, 0.17f, 0.2f, colour.a};
    auto add = [&](Vector3 at, Vector3 size, Color c, int material) {
        list.shapes.push_back(Part(box, at, size, c, material, bus, true));
    };
    // The seat's eye, as the driver's camera has it: 0.22 of the width left, 0.2 of the height
    // over the middle, 0.9 m behind the front.
    const Vector3 eye{-0.44f * h.x, 0.4f * h.y, h.z - 0.9f};
    const float top = eye.y - 0.32f;  // of the dashboard
    add({0, (top - h.y) / 2, h.z - 0.4f}, {2 * h.x - 0.2f, top + h.y, 0.8f}, trim,
        material::kMatte);
    add({eye.x, top + 0.04f, h.z - 0.62f}, {0.9f, 0.12f, 0.3f}, panel, material::kMatte);
    for (float dx : {-0.2f, 0.2f}) {
        Shape gauge{ShapeKind::Tube,
                    box * Matrix4::Translation({eye.x + dx, top + 0.08f, h.z - 0.77f}) *
                        Matrix4::Rotation(engine::Quaternion::Euler(70, 0, 0)) *
                        Matrix4::Scaling({0.12f, 0.02f, 0.12f}),
                    {0.25f, 0.75f, 1.0f, colour.a}};
        gauge.material = material::kEmissive;
        gauge.bus = bus;
        gauge.cab = true;
        list.shapes.push_back(gauge);
    }
    for (float side : {-1.0f, 1.0f}) {
        add({side * (h.x - 0.06f), (top + h.y) / 2, h.z - 0.08f}, {0.07f, h.y - top, 0.08f}, trim,
            material::kMatte);
        // The mirror outside on its arm, its glass towards the driver.
        add({side * (h.x + 0.22f), h.y - 0.75f, h.z - 0.15f}, {0.36f, 0.05f, 0.05f}, trim,
            material::kPaint);
        add({side * (h.x + 0.38f), h.y - 1.0f, h.z - 0.15f}, {0.1f, 0.44f, 0.22f}, trim,
            material::kPaint);
        add({side * (h.x + 0.38f), h.y - 1.0f, h.z - 0.27f}, {0.08f, 0.4f, 0.02f}, trim,
            material::kGlass);
    }
    add({0, h.y - 0.15f, h.z - 0.4f}, {2 * h.x, 0.3f, 0.8f}, trim, material::kMatte);
    add({eye.x + 0.5f, h.y - 0.42f, h.z - 0.55f}, {0.5f, 0.14f, 0.03f}, trim, material::kGlass);
}

// Bumpers, mirrors and the roof's fittings; a dashboard and pillars seen from the driver's seat.
// They are as translucent as the body.
void AddFittings(const Matrix4& box, const BusPaint& paint, Color colour, int bus, DrawList& list) {
    const Color trim{kTrim.r, kTrim.g, kTrim.b, colour.a};
    const Vector3 h = paint.half;
    for (float end : {-1.0f, 1.0f})
        list.shapes.push_back(Part(box, {0, -h.y + 0.2f, end * (h.z + 0.04f)},
                                   {2 * h.x + 0.04f, 0.34f, 0.12f}, trim, material::kPaint, bus));
    for (float side : {-1.0f, 1.0f}) {
        list.shapes.push_back(Part(box, {side * (h.x + 0.22f), h.y - 0.75f, h.z - 0.15f},
                                   {0.36f, 0.05f, 0.05f}, trim, material::kPaint, bus));
        list.shapes.push_back(Part(box, {side * (h.x + 0.38f), h.y - 1.0f, h.z - 0.15f},
                                   {0.08f, 0.42f, 0.2f}, trim, material::kPaint, bus));
    }
    AddStyleFittings(box, paint, colour, bus, list);
    AddCab(box, paint, colour, bus, list);
}

}  // namespace

void AddVehicleBody(const engine::MeshFilter& filter, const engine::VehicleLook& look, Color colour,
                    const MeshView& mesh, DrawList& list, bool silhouette) {
    if (silhouette) colour = {kSilhouette.r, kSilhouette.g, kSilhouette.b, colour.a};
    const engine::Object& body = filter.gameObject();
    Vector3 size, centre;
    BodyBox(body, mesh, size, centre);
    const engine::Transform& t = body.transform();

    BusPaint paint;
    paint.half = size * 0.5f;
    paint.centre = centre;
    paint.band = {look.windowBottom, look.windowTop, look.stripeBottom, look.stripeTop};
    paint.livery = silhouette ? kSilhouette : look.livery;
    paint.pose = Matrix4::Pose(t.position(), t.rotation()) * Matrix4::Translation(centre);
    const VehicleWheels wheels = WheelsOf(body);
    const float bottom = centre.y - size.y / 2;
    if (wheels.any)
        paint.arches = {wheels.frontZ - centre.z, wheels.rearZ - centre.z, wheels.centreY - bottom,
                        wheels.radius + 0.12f};
    else
        paint.arches = {0, 0, -10, 0};  // none on the body
    paint.lights = {wheels.braking ? 1.0f : 0.0f, wheels.reversing ? 1.0f : 0.0f, 1, 0};
    if (silhouette) paint.lights = {0, 0, -0.54f, 0};  // the head lights' glow out
    paint.doors = {look.frontDoor, look.rearDoor, look.doorWidth, DoorOpen(look)};
    paint.style = {static_cast<float>(look.style), look.upperWindowBottom, look.upperWindowTop,
                   look.joint};
    if (look.restBody && look.restBody->vertexCount() == static_cast<int>(mesh.vertices.size())) {
        paint.rest = look.restBody->vertexView();
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
            paint.dented = std::max(paint.dented, (mesh.vertices[i] - paint.rest[i]).magnitude());
    }
    const int bus = static_cast<int>(list.buses.size());
    list.buses.push_back(paint);

    Shape shell{ShapeKind::Mesh, ObjectPose(t), colour, mesh};
    shell.material = material::kBusBody;
    shell.bus = bus;
    list.shapes.push_back(shell);
    for (const Vector3& v : mesh.vertices) list.bounds.Add(shell.model.TransformPoint(v));
    AddFittings(paint.pose, paint, colour, bus, list);
}

}  // namespace desktop
