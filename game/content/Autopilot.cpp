#include "game/content/Autopilot.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/Object.h"
#include "engine/PortableMath.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"
#include "game/content/HandlingFigures.h"
#include "game/vehicle/AiCar.h"
#include "kit/SpeedUnits.h"
#include "kit/WheelComponent.h"

namespace game::content {

namespace {

// Height differences beyond the vehicle's own height over the road count this much more than
// horizontal ones when finding the line's nearest point, so that a deck above or below the
// vehicle is never taken for its own.
constexpr float kVerticalWeight = 3;
constexpr float kVerticalSlack = 1.5f;  // m
constexpr float kStill = 0.5f;          // m/s below which the vehicle stands
constexpr float kStopTarget = 1.0f;     // km/h below which a target means stop
constexpr float kGravity = 9.81f;       // m/s²

engine::Vector3 Flat(engine::Vector3 v) {
    return {v.x, 0, v.z};
}

float AxleZ(const kit::WheelComponent* left, const kit::WheelComponent* right, float fallback) {
    if (!left || !right) return fallback;
    return 0.5f * (left->transform().localPosition().z + right->transform().localPosition().z);
}

}  // namespace

void Autopilot::Start() {
    car_ = GetComponent<AiCar>();
    assert(car_ && "an Autopilot goes on a vehicle's root, next to its AiCar");
    car_->externalController = true;
    if (!car_->engineRunning) car_->StartEngine();
    Prepare();
}

// The line's lengths and the vehicle's axles are measured once, so that the steps only read.
void Autopilot::Prepare() {
    along_.clear();
    if (line) {
        const std::vector<Waypoint>& points = line->points;
        along_.reserve(points.size());
        float total = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (i > 0) total += (points[i].position - points[i - 1].position).magnitude();
            along_.push_back(total);
        }
    }
    PreparePace();
    const float front = AxleZ(car_->FrontLeftWheelCollider, car_->FrontRightWheelCollider, 3);
    rearAxleZ_ = AxleZ(car_->RearLeftWheelCollider, car_->RearRightWheelCollider, -3);
    wheelbase_ = std::max(front - rearAxleZ_, 1.0f);
    placed_ = false;
    PrepareStops();
}

// The speed for each point, from the line's and the bus's measured grip and braking.
void Autopilot::PreparePace() {
    pace_.clear();
    held_.clear();
    deceleration_ = tuning.plannedDeceleration;
    if (!line) return;
    for (const Waypoint& point : line->points) pace_.push_back(point.speed / kit::kKmhPerMs);
    const auto* figures = GetComponent<HandlingFigures>();
    if (!tuning.ownPace || !figures) return;
    const MeasuredHandling& measured = figures->measured;
    deceleration_ = tuning.brakeShare * measured.Deceleration();
    const float lateral = tuning.cornerShare * measured.lateralG * kGravity;
    const float scale = std::sqrt(lateral / (tuning.lineLateralG * kGravity));
    held_ = HeldForJumps();
    for (std::size_t i = 0; i < pace_.size(); ++i)
        if (!held_[i]) pace_[i] = std::min(pace_[i] * scale, std::sqrt(lateral * RadiusAt(i)));
}

// The points on a kicker's ramp and its run-up: each point up to runUp before the top of a
// stretch of line rising by more than kickerRise a metre.
std::vector<bool> Autopilot::HeldForJumps() const {
    const std::vector<Waypoint>& points = line->points;
    std::vector<bool> held(points.size(), false);
    float nextRise = std::numeric_limits<float>::max();  // along the line, m
    for (std::size_t i = points.size(); i-- > 0;) {
        if (i > 0) {
            const engine::Vector3 step = points[i].position - points[i - 1].position;
            if (step.y > tuning.kickerRise * Flat(step).magnitude()) nextRise = along_[i];
        }
        held[i] = nextRise - along_[i] <= tuning.runUp;
    }
    return held;
}

// The radius of the line's curve at a point, seen from radiusSpan before to radiusSpan after it
// (the circle through the three places, from above); very large where the line runs straight.
float Autopilot::RadiusAt(std::size_t point) const {
    constexpr float kStraight = 1e6f;  // m
    const std::vector<Waypoint>& points = line->points;
    std::size_t before = point, after = point;
    while (before > 0 && along_[point] - along_[before] < tuning.radiusSpan) --before;
    while (after + 1 < points.size() && along_[after] - along_[point] < tuning.radiusSpan) ++after;
    if (before == point || after == point) return kStraight;
    const engine::Vector3 a = Flat(points[before].position), b = Flat(points[point].position),
                          c = Flat(points[after].position);
    const float twiceArea = std::fabs((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x));
    const float sides = (b - a).magnitude() * (c - b).magnitude() * (c - a).magnitude();
    return twiceArea > 1e-6f ? std::min(sides / (2 * twiceArea), kStraight) : kStraight;
}

std::vector<float> Autopilot::pace() const {
    std::vector<float> kmh;
    for (const float v : pace_) kmh.push_back(v * kit::kKmhPerMs);
    return kmh;
}

// A bay's stop is where the vehicle's reference stands when its door is beside the bay.
void Autopilot::PrepareStops() {
    stops_.clear();
    nextStop_ = 0;
    stoodFor_ = 0;
    if (!line || line->points.size() < 2 || !tuning.stopInBays) return;
    const engine::Object* door = gameObject().FindChild("BusDoor");
    const float doorAhead = door ? door->transform().localPosition().z - rearAxleZ_ : 0;
    for (const engine::Ref<ParkingBay>& bay : line->bays)
        if (bay) stops_.push_back(Along(Nearest(bay->transform().position())) - doorAhead);
    std::sort(stops_.begin(), stops_.end());
}

void Autopilot::FixedUpdate() {
    if (!car_ || !line || line->points.size() < 2) return;
    if (along_.size() != line->points.size()) Prepare();
    car_->externalController = true;
    const engine::Vector3 reference = Reference();
    const bool moved = placed_ && (reference - lastReference_).magnitude() > tuning.jump;
    if (!placed_ || moved) {
        FindPlace(reference);
    } else {
        Advance(reference);
        if (crossTrack_ > tuning.offLine) FindPlace(reference);
    }
    lastReference_ = reference;

    const engine::Vector3 velocity = car_->rigid ? car_->rigid->velocity() : engine::Vector3{};
    const float speed =
        engine::Dot(velocity, car_->transform().forward());  // m/s, < 0 rolling back
    ServeStops(speed);
    const float lookAhead = std::clamp(tuning.lookAheadMin + tuning.lookAheadPerSpeed * speed,
                                       tuning.lookAheadMin, tuning.lookAheadMax);
    car_->steerInput = SteerTowards(PointAhead(lookAhead), reference);
    target_ = PlanSpeed(speed);
    Pedals(speed, target_);
}

bool Autopilot::Airborne() const {
    if (car_->allWheelColliders.empty()) return false;
    for (const kit::WheelComponent* wheel : car_->allWheelColliders)
        if (wheel->wheelCollider().isGrounded()) return false;
    return true;
}

// Pure pursuit turns about the rear axle, so that is where the vehicle is measured.
engine::Vector3 Autopilot::Reference() const {
    return car_->transform().TransformPoint({0, 0, rearAxleZ_});
}

Autopilot::Projection Autopilot::Project(engine::Vector3 point, std::size_t segment) const {
    const std::vector<Waypoint>& points = line->points;
    const engine::Vector3 a = points[segment].position;
    const engine::Vector3 ab = points[segment + 1].position - a;
    const float length2 = std::max(engine::Dot(ab, ab), 1e-6f);
    const bool last = segment + 2 == points.size();
    float t = engine::Dot(point - a, ab) / length2;
    t = last ? std::max(t, 0.0f) : std::clamp(t, 0.0f, 1.0f);
    const engine::Vector3 offset = point - (a + ab * t);
    const float height = std::max(std::fabs(offset.y) - kVerticalSlack, 0.0f);
    return {segment, t, Flat(offset).magnitude(), kVerticalWeight * height};
}

// Of equally near segments the later one wins: at a corner point that is the way on.
Autopilot::Projection Autopilot::Nearest(engine::Vector3 point) const {
    Projection best;
    best.height = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 1 < line->points.size(); ++i) {
        const Projection p = Project(point, i);
        if (p.distance + p.height <= best.distance + best.height) best = p;
    }
    return best;
}

float Autopilot::Along(const Projection& p) const {
    return along_[p.segment] + p.t * (along_[p.segment + 1] - along_[p.segment]);
}

void Autopilot::FindPlace(engine::Vector3 reference) {
    const Projection best = Nearest(reference);
    if (placed_) ++recoveries_;
    placed_ = true;
    segment_ = best.segment;
    t_ = best.t;
    crossTrack_ = best.distance;
}

// Progress only moves forwards, one segment at a time as each is passed.
void Autopilot::Advance(engine::Vector3 reference) {
    Projection p = Project(reference, segment_);
    while (p.t >= 1 && p.segment + 2 < line->points.size()) {
        const Projection next = Project(reference, p.segment + 1);
        p = next;
    }
    segment_ = p.segment;
    t_ = p.t;
    crossTrack_ = p.distance;
}

// A bay counts as done once the vehicle has stood still at its stop for the dwell, or has gone
// past it. Put back behind a bay already done, it does not stop there again.
void Autopilot::ServeStops(float speed) {
    const float here = Along({segment_, t_});
    while (nextStop_ < stops_.size() && here > stops_[nextStop_] + tuning.stopReach) {
        ++nextStop_;
        stoodFor_ = 0;
    }
    if (nextStop_ == stops_.size()) return;
    const bool there = std::fabs(here - stops_[nextStop_]) <= tuning.stopReach;
    stoodFor_ = there && std::fabs(speed) < kStill ? stoodFor_ + time().deltaTime : 0.0f;
    if (stoodFor_ >= tuning.dwell) {
        ++nextStop_;
        stoodFor_ = 0;
    }
}

// Walks `distance` metres along the line from the vehicle's place on it; past the last point the
// last segment goes on straight.
engine::Vector3 Autopilot::PointAhead(float distance) const {
    const std::vector<Waypoint>& points = line->points;
    std::size_t i = segment_;
    float from = along_[i] + t_ * (along_[i + 1] - along_[i]);
    float goal = from + distance;
    while (i + 2 < points.size() && along_[i + 1] < goal) ++i;
    const float length = std::max(along_[i + 1] - along_[i], 1e-3f);
    const float t = (goal - along_[i]) / length;
    return points[i].position + (points[i + 1].position - points[i].position) * t;
}

// The steering angle whose arc from the rear axle runs through the target, as a share of the
// vehicle's current steering limit.
float Autopilot::SteerTowards(engine::Vector3 target, engine::Vector3 reference) const {
    const engine::Vector3 local = car_->transform().InverseTransformDirection(target - reference);
    const float distance2 = std::max(local.x * local.x + local.z * local.z, 1e-3f);
    float curvature = 2 * local.x / distance2;
    if (local.z < 0) curvature = local.x >= 0 ? 1 / wheelbase_ : -1 / wheelbase_;  // turn round
    const float angle = engine::portable::Atan(curvature * wheelbase_) * engine::kRad2Deg;
    const float limit = std::max(car_->steerAngle, 1.0f);
    return std::clamp(angle / limit, -1.0f, 1.0f);
}

// The target speed of the next point, lowered wherever a slower point ahead could otherwise not
// be reached at its own speed with the planned braking.
float Autopilot::PlanSpeed(float speed) const {
    const std::vector<Waypoint>& points = line->points;
    const float here = along_[segment_] + t_ * (along_[segment_ + 1] - along_[segment_]);
    const float margin = std::max(speed, 0.0f) * tuning.reactionTime;
    float target = pace_[segment_ + 1];
    for (std::size_t j = segment_ + 1; j < points.size(); ++j) {
        const float ahead = along_[j] - here;
        if (ahead > tuning.brakeHorizon) break;
        const float room = std::max(ahead - margin, 0.0f);
        // A kicker's speed is come down to as the line plans it, so that every bus arrives at its
        // run-up as settled as the jump was laid out for.
        const float braking =
            !held_.empty() && held_[j] ? tuning.plannedDeceleration : deceleration_;
        const float v = pace_[j];
        target = std::min(target, std::sqrt(v * v + 2 * braking * room));
    }
    if (nextStop_ < stops_.size()) {
        const float room = std::max(stops_[nextStop_] - here, 0.0f);
        target = std::min(target, std::sqrt(2 * deceleration_ * room));
    }
    return target * kit::kKmhPerMs;
}

void Autopilot::Pedals(float speed, float target) {
    const float error = target - speed * kit::kKmhPerMs;  // km/h below the target
    car_->handbrakeInput = 0;
    car_->boostInput = 0;
    if (car_->rigid && car_->rigid->isKinematic) {
        // Held in place (put back on a checkpoint): wheels spun up now would jolt it on release.
        car_->throttleInput = 0;
        car_->brakeInput = tuning.restBrake;
        return;
    }
    if (Airborne()) {
        // In the air a brake only locks the wheels, which would skid on touchdown: coast.
        car_->throttleInput = 0;
        car_->brakeInput = 0;
        return;
    }
    if (car_->direction == -1) {
        // Letting go of both pedals takes an automatic box back out of reverse.
        car_->throttleInput = 0;
        car_->brakeInput = 0;
        return;
    }
    car_->throttleInput = std::clamp((error + tuning.coastBand) / tuning.throttleBand, 0.0f, 1.0f);
    const float over = -error - tuning.coastBand;
    float brake = std::clamp(over / tuning.brakeBand, 0.0f, 1.0f);
    // Stopping: no creeping on, and held at rest.
    if (target < kStopTarget) {
        car_->throttleInput = 0;
        if (speed < 2) brake = tuning.restBrake;
    }
    if (speed < 2) brake = std::min(brake, tuning.restBrake);
    car_->brakeInput = brake;
    if (brake > 0) car_->throttleInput = 0;
}

}  // namespace game::content
