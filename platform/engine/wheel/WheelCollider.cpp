// The wheel as a component: joining its body's group, commands and read-outs. The physics of a
// step is in WheelStep.cpp.

#include "engine/wheel/WheelCollider.h"

#include <cassert>
#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelGroup.h"

namespace engine {

namespace {

constexpr float kRpmPerRadianPerSecond = 60.0f / (2.0f * kPi);

// The wheels that push on `body`: those under its object with no nearer Rigidbody.
template <class Visit>
void ForEachWheelOf(const Rigidbody& body, Visit visit) {
    // Inactive wheels are visited too, so a setting passed to the whole body has already reached a
    // wheel that is enabled later.
    for (WheelCollider* wheel :
         body.gameObject().GetComponentsInChildren<WheelCollider>(/*includeInactive=*/true))
        if (wheel->gameObject().GetComponentInParent<Rigidbody>() == &body) visit(*wheel);
}

}  // namespace

void WheelCollider::OnEnable() {
    Rigidbody* body = gameObject().GetComponentInParent<Rigidbody>();
    if (!body) {
        engine().log().Warning("WheelCollider on '" + gameObject().name() +
                               "' has no Rigidbody on its object or above it; it does nothing");
        return;
    }
    // The first wheel enabled under a body creates the group and later ones find it through a
    // sibling. The body is compared because a sibling's group may belong to another Rigidbody.
    ForEachWheelOf(*body, [&](WheelCollider& other) {
        if (!group_ && other.group_ && other.group_->body() == body) group_ = other.group_;
    });
    if (!group_) group_ = std::make_shared<WheelGroup>(engine().physics(), *body);
    group_->Join(*this);
}

void WheelCollider::OnDisable() {
    // The group keeps a raw pointer to the wheel, so the wheel must leave before its reference is
    // dropped; the last reference to go destroys the group and its pre-step callback.
    if (group_) group_->Leave(*this);
    group_.reset();
    grounded_ = false;
    holding_ = false;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    if (group_) return group_->body();
    return gameObject().GetComponentInParent<Rigidbody>();
}

void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold,
                                             int stepsAboveThreshold) {
    assert(stepsBelowThreshold >= 1 && stepsAboveThreshold >= 1 && "sub-step counts are >= 1");
    const Substeps wanted{speedThreshold, stepsBelowThreshold, stepsAboveThreshold};
    // Set here first, so the values are kept even with no body above. The group reads only its
    // front wheel's values, hence the same copy for every wheel.
    substeps_ = wanted;
    if (Rigidbody* body = attachedRigidbody())
        ForEachWheelOf(*body, [&](WheelCollider& wheel) { wheel.substeps_ = wanted; });
}

int WheelCollider::substeps() const {
    return group_ ? group_->lastSubsteps() : 0;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    // Read from the watched reference, since the collider may have been destroyed after the step.
    hit.collider = hitCollider_.get();
    return true;
}

float WheelCollider::rpm() const {
    return spin_ * kRpmPerRadianPerSecond;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    const Vector3 up = t.up();
    // Compression counts up from full droop: with 0.3 m of travel and 0.1 m compressed, the centre
    // hangs 0.2 m below its top position.
    position = t.TransformPoint(center) - up * (suspensionDistance - compression_);
    // Rightmost turns first: spin about the axle, then steer, then the object's own rotation.
    rotation = t.rotation() * SteerTurn() * Quaternion::AngleAxis(spinAngle_, Vector3::right());
}

}  // namespace engine
