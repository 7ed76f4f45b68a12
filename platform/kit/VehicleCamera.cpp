#include "kit/VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "kit/VehicleRegistry.h"

namespace kit {

namespace {

// The share of a gap that damping at `rate` closes in dt, the same over one long frame as over
// many short ones.
float Closed(float rate, float dt) {
    return 1 - std::exp(-std::max(rate, 0.0f) * std::max(dt, 0.0f));
}

// The first solid box of the target: its body, for the driver's seat.
const engine::BoxCollider* BodyBox(const engine::Object& followed) {
    for (const engine::BoxCollider* box : followed.GetComponentsInChildren<engine::BoxCollider>())
        if (!box->isTrigger) return box;
    return nullptr;
}

}  // namespace

engine::Object* VehicleCamera::Followed() const {
    if (engine::Object* followed = target.get()) return followed;
    engine::Component* player = VehicleRegistry::Of(engine()).activePlayerVehicle();
    return player ? &player->gameObject() : nullptr;
}

// Physics moves the body in steps; between them it is where its velocity has taken it since.
engine::Vector3 VehicleCamera::FollowPoint(const engine::Object& followed) const {
    const engine::Vector3 at = followed.transform().position();
    const auto* body = followed.GetComponent<engine::Rigidbody>();
    if (!body || body->isKinematic) return at;
    const engine::Time& t = time();
    const float lag = std::clamp(static_cast<float>(t.time - t.fixedTime), 0.0f, t.fixedDeltaTime);
    return at + body->velocity() * lag;
}

VehicleCamera::Goal VehicleCamera::GoalFor(const engine::Object& followed, float heading) const {
    const engine::Transform& t = followed.transform();
    const engine::Vector3 at = FollowPoint(followed);
    const engine::Vector3 up = engine::Vector3::up();
    const engine::Vector3 ahead =
        engine::Quaternion::Euler(0, heading, 0) * engine::Vector3::forward();
    switch (mode) {
        case Mode::Chase:
        case Mode::FarChase: {
            const bool far = mode == Mode::FarChase;
            return {at - ahead * (far ? farDistance : distance) + up * (far ? farHeight : height),
                    at + ahead * lookAhead + up * lookAtHeight};
        }
        case Mode::Driver: {
            // Near the front of the body, on the left, at head height; looking along the bus.
            engine::Vector3 seat{-0.5f, 2.6f, 4.5f};
            if (const engine::BoxCollider* box = BodyBox(followed)) {
                const engine::Vector3 c = box->center, s = box->size;
                seat = {c.x - s.x * 0.22f, c.y + s.y * 0.2f, c.z + s.z / 2 - 0.9f};
                seat = box->transform().TransformPoint(seat) - t.position() + at;
                const engine::Vector3 look = box->transform().forward();
                return {seat, seat + look * 20 - box->transform().up() * 1.2f};
            }
            const engine::Vector3 eye = at + t.rotation() * seat;
            return {eye, eye + t.forward() * 20};
        }
        case Mode::Top:
            return {at + up * topHeight - ahead * 4, at + ahead * 2};
    }
    return {at, at + ahead};
}

void VehicleCamera::Apply(const Goal& goal) {
    focus_ = goal.focus;
    transform().SetPosition(goal.eye);
    const engine::Vector3 look = goal.focus - goal.eye;
    // Straight down the up axis gives no heading: keep the target's ahead as the screen's up.
    const engine::Vector3 up =
        std::abs(look.normalized().y) > 0.99f
            ? engine::Quaternion::Euler(0, heading_, 0) * engine::Vector3::forward()
            : engine::Vector3::up();
    transform().SetRotation(engine::Quaternion::LookRotation(look, up));
}

void VehicleCamera::SnapToTarget() {
    const engine::Object* followed = Followed();
    if (!followed) return;
    heading_ = followed->transform().eulerAngles().y;
    Apply(GoalFor(*followed, heading_));
    placed_ = true;
}

void VehicleCamera::LateUpdate() {
    const engine::Object* followed = Followed();
    if (!followed) return;
    if (engine().input().GetKeyDown(cycleKey)) {
        mode = static_cast<Mode>((static_cast<int>(mode) + 1) % 4);
        placed_ = false;
    }
    if (!placed_) return SnapToTarget();
    const float dt = time().deltaTime;
    const float wanted = followed->transform().eulerAngles().y;
    if (mode == Mode::Driver) {
        heading_ = wanted;
        return Apply(GoalFor(*followed, heading_));
    }
    heading_ += engine::DeltaAngle(heading_, wanted) * Closed(rotationDamping, dt);
    const Goal goal = GoalFor(*followed, heading_);
    const engine::Vector3 eye = transform().position();
    Apply({eye + (goal.eye - eye) * Closed(positionDamping, dt),
           focus_ + (goal.focus - focus_) * Closed(lookDamping, dt)});
}

}  // namespace kit
