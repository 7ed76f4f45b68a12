#include "desktop/Shapes.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/wheel/WheelCollider.h"

namespace desktop {

namespace {

// Tyres as wide as 60 % of their radius read as bus wheels from the follow camera.
constexpr float kWidthPerRadius = 0.6f;

void AddWheel(const engine::WheelCollider& wheel, DrawList& list) {
    engine::Color colour = kWheelColour;
    // Only the wheel's own renderer counts: a vehicle's colour is not its tyres' colour.
    if (const auto* renderer = wheel.GetComponent<engine::Renderer>()) {
        if (!renderer->enabled()) return;
        colour = renderer->color;
    }
    engine::Vector3 position;
    engine::Quaternion rotation;
    wheel.GetWorldPose(position, rotation);
    const float r = wheel.radius;
    const Matrix4 model =
        Matrix4::Pose(position, rotation) * Matrix4::Scaling({kWidthPerRadius * r, r, r});
    list.shapes.push_back({ShapeKind::Wheel, model, colour});
    list.bounds.Add(position);
}

}  // namespace

void CollectWheels(const engine::Engine& engine, DrawList& list) {
    engine.ForEachObject([&list](engine::Object& object) {
        if (!object.activeInHierarchy()) return;
        for (int i = 0; i < object.componentCount(); ++i)
            if (const auto* wheel =
                    dynamic_cast<const engine::WheelCollider*>(&object.component(i));
                wheel && wheel->enabled())
                AddWheel(*wheel, list);
    });
}

}  // namespace desktop
