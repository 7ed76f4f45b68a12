#include "kit/VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/PortableMath.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "kit/VehicleRegistry.h"

namespace kit {

namespace {

// How far above the look-at point the road ahead is looked for: a ramp rising in front of the
// target lifts the point by up to this.
constexpr float kRoadSearch = 8;
// m between the places on the way to the look-at point where the road under it is looked for.
constexpr float kRoadStep = 2;
// The radius of the sphere the view between look-at point and eye is swept with.
constexpr float kViewRadius = 0.3f;
// m kept between the look-at point or the eye and the target's body.
constexpr float kBodyMargin = 0.4f;

// The share of a gap that damping at `rate` closes in dt, the same over one long frame as over
// many short ones.
float Closed(float rate, float dt) {
    return 1 - engine::portable::Exp(-std::max(rate, 0.0f) * std::max(dt, 0.0f));
}

// The first solid box of the target, in hierarchy order: its body, for the driver's seat. Asked
// several times a frame, so it walks the hierarchy without collecting a list.
const engine::BoxCollider* BodyBox(const engine::Object& followed) {
    if (!followed.activeInHierarchy()) return nullptr;
    for (int i = 0; i < followed.componentCount(); ++i)
        if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&followed.component(i));
            box && !box->isTrigger)
            return box;
    for (int i = 0; i < followed.childCount(); ++i)
        if (const engine::BoxCollider* box = BodyBox(followed.child(i))) return box;
    return nullptr;
}

engine::Vector3 Flat(engine::Vector3 v) {
    return {v.x, 0, v.z};
}

// The top of the road under a point, looked for from up to kRoadSearch above it but from below
// any deck over it, so that a bridge overhead does not count; false where there is none.
bool RoadTop(engine::PhysicsWorld& physics, engine::Vector3 point, float below,
             const engine::Rigidbody* body, float& top) {
    engine::RaycastHit hit;
    float search = kRoadSearch;
    if (physics.Raycast(point, engine::Vector3::up(), kRoadSearch, hit, engine::kAllLayers, false,
                        body))
        search = std::max(hit.distance - 0.1f, 0.0f);
    const engine::Vector3 from = point + engine::Vector3::up() * search;
    if (!physics.Raycast(from, -engine::Vector3::up(), search + below, hit, engine::kAllLayers,
                         false, body))
        return false;
    top = hit.point.y;
    return true;
}

}  // namespace

bool InsideBody(const engine::Object& object, engine::Vector3 point, float margin,
                engine::Vector3* above) {
    const engine::BoxCollider* box = BodyBox(object);
    if (!box) return false;
    const engine::Transform& t = box->transform();
    const engine::Vector3 local = t.InverseTransformPoint(point) - box->center;
    const engine::Vector3 half = box->size * 0.5f + engine::Vector3{margin, margin, margin};
    if (std::abs(local.x) > half.x || std::abs(local.y) > half.y || std::abs(local.z) > half.z)
        return false;
    if (above) {
        const engine::Vector3 top = box->center + engine::Vector3{local.x, half.y, local.z};
        *above = t.TransformPoint(top) + engine::Vector3::up() * 0.05f;
    }
    return true;
}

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

// A look-at point at least lookAtHeight above the road under it and under the way to it from the
// target, so that a ramp rising ahead lifts it, and a kicker's lip just passed still holds it up
// where the road ends (left to the target's own height, it would sit on the lip's edge).
engine::Vector3 VehicleCamera::AboveRoad(engine::Vector3 point, engine::Vector3 from,
                                         const engine::Rigidbody* body) const {
    engine::PhysicsWorld& physics = engine().physics();
    const engine::Vector3 way = Flat(point - from);
    const int steps = std::max(1, static_cast<int>(std::ceil(way.magnitude() / kRoadStep)));
    float lowest = point.y;
    for (int i = 0; i <= steps; ++i) {
        engine::Vector3 under = point - way * (static_cast<float>(i) / static_cast<float>(steps));
        under.y = point.y;
        float top = 0;
        if (RoadTop(physics, under, lookAtHeight, body, top))
            lowest = std::max(lowest, top + lookAtHeight);
    }
    point.y = lowest;
    return point;
}

// The damped look-at point where it can be seen from where it should be: a point lagging into a
// ramp or a deck is brought out in front of it.
engine::Vector3 VehicleCamera::InSight(engine::Vector3 goal, engine::Vector3 point,
                                       const engine::Rigidbody* body) const {
    const engine::Vector3 back = point - goal;
    const float length = back.magnitude();
    engine::RaycastHit hit;
    if (length < 1e-3f || !engine().physics().Raycast(goal, back, length + kViewRadius, hit,
                                                      engine::kAllLayers, false, body))
        return point;
    return goal + back * (std::max(hit.distance - kViewRadius, 0.0f) / length);
}

// The eye stays at least its distance behind the target, seen from above: a target backing up
// towards it pushes it back instead of filling the frame.
engine::Vector3 VehicleCamera::KeptBack(engine::Vector3 eye, engine::Vector3 at) const {
    const float least = (mode == Mode::FarChase ? farDistance : distance);
    const engine::Vector3 away = Flat(eye - at);
    const float flat = away.magnitude();
    if (flat >= least || flat < 1e-3f) return eye;
    const engine::Vector3 kept = at + away * (least / flat);
    return {kept.x, eye.y, kept.z};
}

// The eye on the line from the look-at point, in front of the first collider across it (the
// target's own body aside), easing back out once the line is clear; never inside the body.
engine::Vector3 VehicleCamera::ClearedEye(engine::Vector3 focus, engine::Vector3 eye,
                                          const engine::Rigidbody* body, float dt) {
    const engine::Vector3 out = eye - focus;
    const float length = out.magnitude();
    if (length < 1e-3f) return eye;
    const engine::Vector3 along = out * (1 / length);
    float clear = length;
    engine::RaycastHit hit;
    if (engine().physics().SphereCast(focus, kViewRadius, along, length + clearance, hit,
                                      engine::kAllLayers, false, body))
        clear = std::clamp(hit.distance - clearance, 0.0f, length);
    reach_ = clear < reach_ ? clear : reach_ + (clear - reach_) * Closed(easeOutRate, dt);
    reach_ = std::min(reach_, length);
    engine::Vector3 shown = focus + along * reach_;
    if (const engine::Object* followed = Followed())
        InsideBody(*followed, shown, kBodyMargin, &shown);
    return shown;
}

void VehicleCamera::Apply(const Goal& goal) {
    focus_ = goal.focus;
    const engine::Vector3 eye = goal.eye + ShakeOffset();
    transform().SetPosition(eye);
    const engine::Vector3 look = goal.focus - eye;
    // Straight down the up axis gives no heading: keep the target's ahead as the screen's up.
    const engine::Vector3 up =
        std::abs(look.normalized().y) > 0.99f
            ? engine::Quaternion::Euler(0, heading_, 0) * engine::Vector3::forward()
            : engine::Vector3::up();
    transform().SetRotation(engine::Quaternion::LookRotation(look, up));
}

void VehicleCamera::Shake(float metres, float seconds) {
    if (seconds <= 0 || metres <= 0) return;
    shake_ = metres;
    shakeLeft_ = shakeTime_ = seconds;
}

// A quick wobble on three unrelated frequencies, shrinking to nothing as the shake runs out.
engine::Vector3 VehicleCamera::ShakeOffset() {
    if (shakeLeft_ <= 0) return {};
    const float t = static_cast<float>(time().time);
    const float size = shake_ * shakeLeft_ / shakeTime_;
    shakeLeft_ -= time().deltaTime;
    return engine::Vector3{engine::portable::Sin(t * 47.0f), engine::portable::Sin(t * 59.0f + 1),
                           engine::portable::Sin(t * 41.0f + 2)} *
           size;
}

void VehicleCamera::SnapToTarget() {
    const engine::Object* followed = Followed();
    if (!followed) return;
    heading_ = followed->transform().eulerAngles().y;
    const Goal goal = GoalFor(*followed, heading_);
    lastAt_ = FollowPoint(*followed);
    eye_ = goal.eye;
    reach_ = (goal.eye - goal.focus).magnitude();
    placed_ = true;
    if (mode == Mode::Driver) return Apply(goal);
    Follow(*followed, 0);
}

// One frame of a damped view: heading, eye and look-at point damped towards where they belong;
// a chase view is then kept clear of the road, the world and the target's body.
void VehicleCamera::Follow(const engine::Object& followed, float dt) {
    const float wanted = followed.transform().eulerAngles().y;
    heading_ += engine::DeltaAngle(heading_, wanted) * Closed(rotationDamping, dt);
    Goal goal = GoalFor(followed, heading_);
    const engine::Rigidbody* body = followed.GetComponent<engine::Rigidbody>();
    const bool chase = mode != Mode::Top;
    if (chase) {
        goal.focus = AboveRoad(goal.focus, FollowPoint(followed), body);
        InsideBody(followed, goal.focus, kBodyMargin, &goal.focus);
    }
    engine::Vector3 focus =
        dt > 0 ? focus_ + (goal.focus - focus_) * Closed(lookDamping, dt) : goal.focus;
    eye_ = eye_ + (goal.eye - eye_) * Closed(positionDamping, dt);
    if (!chase) return Apply({eye_, focus});
    focus = InSight(goal.focus, focus, body);
    InsideBody(followed, focus, kBodyMargin, &focus);
    eye_ = KeptBack(eye_, FollowPoint(followed));
    Apply({ClearedEye(focus, eye_, body, dt), focus});
}

void VehicleCamera::LateUpdate() {
    const engine::Object* followed = Followed();
    if (!followed) return;
    if (engine().input().GetKeyDown(cycleKey)) {
        mode = static_cast<Mode>((static_cast<int>(mode) + 1) % 4);
        placed_ = false;
    }
    if (placed_ && (FollowPoint(*followed) - lastAt_).magnitude() > snapDistance) placed_ = false;
    if (!placed_) return SnapToTarget();
    lastAt_ = FollowPoint(*followed);
    if (mode != Mode::Driver) return Follow(*followed, time().deltaTime);
    heading_ = followed->transform().eulerAngles().y;
    Apply(GoalFor(*followed, heading_));
}

}  // namespace kit
