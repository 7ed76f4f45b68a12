#include "desktop/View.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "kit/VehicleCamera.h"

namespace desktop {

namespace {

constexpr float kOverviewPitch = 25;  // degrees below the horizon
constexpr float kOverviewFov = 60;
constexpr float kClearance = 0.5f;     // m kept between the eye and what it is pulled in front of
constexpr float kEaseOut = 25;         // m/s at which a pulled-in eye goes back out
constexpr float kClosest = 1.5f;       // m from the focus, at the nearest
constexpr float kShakeKnock = 0.02f;   // m of new dent that counts as a hard knock
constexpr float kShakePerDent = 1.2f;  // m of shake per m of new dent
constexpr float kShakeMost = 0.35f;    // m
constexpr float kShakeFade = 7;        // 1/s

engine::Vector3 Column(const Matrix4& m, int c) {
    return {m.at(0, c), m.at(1, c), m.at(2, c)};
}

// A point in a unit box's own coordinates (the box spans -0.5 to 0.5).
engine::Vector3 InBox(const Matrix4& box, engine::Vector3 p) {
    const engine::Vector3 rel = p - Column(box, 3);
    engine::Vector3 out;
    float* c[3] = {&out.x, &out.y, &out.z};
    for (int axis = 0; axis < 3; ++axis) {
        const engine::Vector3 a = Column(box, axis);
        const float length2 = engine::Dot(a, a);
        *c[axis] = length2 > 0 ? engine::Dot(rel, a) / length2 : 0;
    }
    return out;
}

const engine::Camera* FirstCamera(const engine::Engine& engine) {
    const engine::Camera* found = nullptr;
    engine.ForEachObject([&found](engine::Object& object) {
        // The walk cannot be stopped early, so once a camera is found the remaining objects are
        // passed over.
        if (found || !object.activeInHierarchy()) return;
        if (const auto* camera = object.GetComponent<engine::Camera>(); camera && camera->enabled())
            found = camera;
    });
    return found;
}

}  // namespace

Matrix4 View::ViewProjection(float aspect) const {
    // The product applies right to left: world to eye space first, then the projection.
    return Matrix4::Perspective(fieldOfView, aspect, nearPlane, farPlane) *
           Matrix4::View(eye, rotation);
}

View OverviewOf(const Bounds& bounds) {
    View view;
    const engine::Vector3 centre = bounds.empty ? engine::Vector3::zero() : bounds.centre();
    // Half the box's diagonal, so the sphere holds every corner. The minimum of 1 keeps a distance
    // for a single point or a tiny scene.
    const float radius = bounds.empty ? 10.0f : std::max(bounds.size().magnitude() / 2, 1.0f);
    // Far enough that a sphere around the bounds fits the vertical field of view.
    const float distance = radius / std::sin(kOverviewFov * engine::kDeg2Rad / 2);
    view.rotation = engine::Quaternion::Euler(kOverviewPitch, 0, 0);
    view.eye = centre - view.rotation * engine::Vector3::forward() * distance;
    view.fieldOfView = kOverviewFov;
    // For radius 10 and distance 20 the near plane is at 5, in front of the sphere's nearest point
    // at 10, and the far plane at 1060.
    view.nearPlane = std::max(0.1f, distance - radius * 1.5f);
    view.farPlane = distance + radius * 4 + 1000;
    return view;
}

bool InsideAny(const std::vector<Matrix4>& boxes, engine::Vector3 point) {
    for (const Matrix4& box : boxes) {
        const engine::Vector3 p = InBox(box, point);
        if (std::abs(p.x) < 0.5f && std::abs(p.y) < 0.5f && std::abs(p.z) < 0.5f) return true;
    }
    return false;
}

float ClearShare(const std::vector<Matrix4>& boxes, engine::Vector3 from, engine::Vector3 to) {
    float best = 1;
    for (const Matrix4& box : boxes) {
        const engine::Vector3 a = InBox(box, from), b = InBox(box, to);
        if (std::abs(a.x) < 0.5f && std::abs(a.y) < 0.5f && std::abs(a.z) < 0.5f) continue;
        const float pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
        float enter = 0, leave = 1;
        bool miss = false;
        for (int axis = 0; axis < 3 && !miss; ++axis) {
            const float d = pb[axis] - pa[axis];
            if (std::abs(d) < 1e-9f) {
                miss = std::abs(pa[axis]) >= 0.5f;
                continue;
            }
            float t0 = (-0.5f - pa[axis]) / d, t1 = (0.5f - pa[axis]) / d;
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            miss = enter > leave;
        }
        if (!miss && enter < best) best = enter;
    }
    return best;
}

void ShakeView(const DrawList& list, Memory& memory, View& view) {
    float dented = 0;
    for (const BusPaint& bus : list.buses) dented = std::max(dented, bus.dented);
    const float knock = dented - memory.dented;
    memory.dented = dented;
    if (knock > kShakeKnock) {
        memory.shake = std::min(kShakeMost, memory.shake + knock * kShakePerDent);
        memory.shaking = 0;
    }
    if (memory.shake < 1e-3f) return;
    memory.shaking += memory.dt;
    const float t = memory.shaking;
    const engine::Vector3 right = view.rotation * engine::Vector3::right();
    const engine::Vector3 up = view.rotation * engine::Vector3::up();
    view.eye += (right * std::sin(t * 61) + up * std::sin(t * 47 + 1.3f)) * memory.shake;
    memory.shake *= std::exp(-memory.dt * kShakeFade);
}

View ChooseView(const engine::Engine& engine, const DrawList& list, Memory* memory) {
    View view = ChooseView(engine, list.bounds);
    if (!view.fromCamera) return view;
    if (memory) ShakeView(list, *memory, view);
    const engine::Camera* camera = FirstCamera(engine);
    const auto* follow = camera->GetComponent<kit::VehicleCamera>();
    if (!follow || !follow->enabled() || follow->mode == kit::VehicleCamera::Mode::Driver)
        return view;
    const engine::Vector3 focus = follow->focus();
    const engine::Vector3 out = view.eye - focus;
    const float length = out.magnitude();
    if (length < 1e-3f) return view;
    const engine::Vector3 along = out * (1 / length);
    // Clear up to a little beyond the eye, so that the near plane never cuts into a surface.
    const float reach = length + kClearance;
    const float share = ClearShare(list.solids, focus, focus + along * reach);
    float keep = std::max(std::min(length, share * reach - kClearance), std::min(kClosest, length));
    if (memory) {
        // Only its own pull-in eases back out; the camera's own moves (which keep clear of
        // colliders themselves) pass at once.
        const float pulled = length - keep;
        const float was = memory->reach < 0 ? pulled : memory->reach;
        const float held = std::min(std::max(pulled, was - kEaseOut * memory->dt), length);
        keep = length - held;
        memory->reach = held;
    }
    view.eye = focus + along * keep;
    // A focus close to a surface may still leave the eye in it: step towards the focus till clear.
    for (int i = 0; i < 12 && InsideAny(list.solids, view.eye) && keep > 0.2f; ++i) {
        keep *= 0.7f;
        view.eye = focus + along * keep;
    }
    view.rotation =
        engine::Quaternion::LookRotation(focus - view.eye, view.rotation * engine::Vector3::up());
    return view;
}

View ChooseView(const engine::Engine& engine, const Bounds& bounds) {
    const engine::Camera* camera = FirstCamera(engine);
    if (!camera) return OverviewOf(bounds);
    View view;
    view.eye = camera->transform().position();
    view.rotation = camera->transform().rotation();
    view.fieldOfView = std::clamp(camera->fieldOfView, 1.0f, 179.0f);
    view.nearPlane = std::max(camera->nearClipPlane, 0.01f);
    // Keeps the far plane beyond the near one, so the depth range cannot be empty: near 0.3 with
    // far 0.2 gives far 0.6.
    view.farPlane = std::max(camera->farClipPlane, view.nearPlane * 2);
    view.sky = camera->backgroundColor;
    view.fromCamera = true;
    return view;
}

}  // namespace desktop
