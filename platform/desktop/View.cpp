/*
 * Decides where the scene is seen from and builds the matrix for it. ChooseView copies the first
 * usable camera into a View, limiting its values to ones a perspective projection can take, and
 * falls back on OverviewOf, which frames the given bounds. ViewProjection then combines the result
 * with the window's aspect ratio.
 */
#include "desktop/View.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Engine.h"

namespace desktop {

namespace {

constexpr float kOverviewPitch = 25;  // degrees below the horizon
constexpr float kOverviewFov = 60;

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
