#include <cmath>

#include "desktop/Shapes.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"

namespace desktop {

namespace {

// Tyres as wide as 60 % of their radius read as bus wheels from the follow camera.
constexpr float kWidthPerRadius = 0.6f;
// Slip at which a tyre starts to leave marks and smoke: sideways radians, forward share.
constexpr float kSideSlide = 0.14f;
constexpr float kForwardSlide = 0.45f;

int SurfaceUnder(const engine::WheelHit& hit) {
    if (!hit.collider) return surface::kAsphalt;
    const auto* renderer = hit.collider->gameObject().GetComponent<engine::Renderer>();
    if (!renderer) return surface::kAsphalt;
    return static_cast<int>(renderer->surface);
}

void AddWheel(const engine::WheelCollider& wheel, float lag, DrawList& list) {
    engine::Color colour = kWheelColour;
    // Only the wheel's own renderer counts: a vehicle's colour is not its tyres' colour.
    if (const auto* renderer = wheel.GetComponent<engine::Renderer>()) {
        if (!renderer->enabled()) return;
        colour = renderer->color;
    }
    engine::Vector3 position;
    engine::Quaternion rotation;
    wheel.GetWorldPose(position, rotation);
    const auto* body = wheel.gameObject().GetComponentInParent<engine::Rigidbody>();
    const engine::Vector3 ahead =
        body && !body->isKinematic ? body->velocity() * lag : engine::Vector3::zero();
    position += ahead;
    const float r = wheel.radius;
    const Matrix4 model =
        Matrix4::Pose(position, rotation) * Matrix4::Scaling({kWidthPerRadius * r, r, r});
    list.shapes.push_back({ShapeKind::Wheel, model, colour});
    list.bounds.Add(position);

    engine::WheelHit hit;
    if (!wheel.GetGroundHit(hit)) return;
    const float slip = std::max(std::abs(hit.sidewaysSlip) / kSideSlide,
                                std::abs(hit.forwardSlip) / kForwardSlide);
    list.contacts.push_back(
        {hit.point + ahead, hit.sidewaysDir, kWidthPerRadius * r, slip, SurfaceUnder(hit), &wheel});
}

}  // namespace

void CollectWheels(const engine::Engine& engine, float lag, DrawList& list) {
    engine.ForEachObject([&list, lag](engine::Object& object) {
        if (!object.activeInHierarchy()) return;
        for (int i = 0; i < object.componentCount(); ++i)
            if (const auto* wheel =
                    dynamic_cast<const engine::WheelCollider*>(&object.component(i));
                wheel && wheel->enabled())
                AddWheel(*wheel, lag, list);
    });
}

// The wheels hang under the vehicle's root, beside the body: its wheel colliders, or the wheels
// drawn in their place on a vehicle that is only drawn.
VehicleWheels WheelsOf(const engine::Object& body) {
    VehicleWheels out;
    const engine::Object* root = body.parent() ? body.parent() : &body;
    const engine::Transform& frame = body.transform();
    auto add = [&out](engine::Vector3 at, float centreY, float radius) {
        if (!out.any || at.z > out.frontZ) out.frontZ = at.z;
        if (!out.any || at.z < out.rearZ) out.rearZ = at.z;
        out.centreY = centreY;
        out.radius = radius;
        out.any = true;
    };
    float motor = 0;
    for (const engine::WheelCollider* wheel :
         root->GetComponentsInChildren<engine::WheelCollider>()) {
        const engine::Vector3 at = frame.InverseTransformPoint(wheel->transform().position());
        add(at, at.y - wheel->suspensionDistance * 0.5f, wheel->radius);  // where it rides at rest
        if (at.z > 0 && wheel->brakeTorque > 1) out.braking = true;
        motor += wheel->motorTorque;
    }
    for (const engine::Renderer* drawn : root->GetComponentsInChildren<engine::Renderer>()) {
        if (drawn->look != engine::Look::Wheel) continue;
        const engine::Vector3 at =
            frame.InverseTransformPoint(drawn->transform().TransformPoint(drawn->center));
        add(at, at.y, drawn->size.y / 2);
    }
    const auto* rigid = root->GetComponent<engine::Rigidbody>();
    const float forward = rigid ? engine::Dot(rigid->velocity(), frame.forward()) : 0;
    out.reversing = motor < -1 || forward < -0.5f;
    return out;
}

}  // namespace desktop
