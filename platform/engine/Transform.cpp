/*
 * Stores each pose relative to the parent and derives the world pose on demand. World-space
 * setters convert through the parent and end in SetLocalPosition or SetLocalRotation, which raise
 * the version and mark the subtree stale; the next world read refreshes the cache. Scale takes no
 * part in these conversions.
 */
#include "engine/Transform.h"

#include "engine/Object.h"

namespace engine {

Transform* Transform::parent() const {
    Object* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::Refresh() const {
    if (const Transform* p = parent()) {
        // Reading the parent through World() refreshes stale ancestors first, so no transform
        // becomes fresh below a stale one. The early return in MarkStale depends on this.
        const WorldPose& above = p->World();
        world_ = {above.position + above.rotation * localPosition_, above.rotation * localRotation_,
                  version_ + above.version};
    } else {
        world_ = {localPosition_, localRotation_, version_};
    }
    stale_ = false;
}

void Transform::MarkStale() {
    if (stale_) return;
    stale_ = true;
    for (const auto& child : owner_.children_) child->transform_.MarkStale();
}

void Transform::SetLocalPosition(Vector3 position) {
    localPosition_ = position;
    ++version_;
    MarkStale();
}

void Transform::SetLocalRotation(Quaternion rotation) {
    // Normalizing here keeps rounding errors from building up when Rotate multiplies turn upon
    // turn.
    localRotation_ = rotation.normalized();
    ++version_;
    MarkStale();
}

void Transform::SetPosition(Vector3 position) {
    const Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(Quaternion rotation) {
    const Transform* p = parent();
    // World rotation is parent * local, so the parent's inverse goes on the left.
    SetLocalRotation(p ? p->rotation().inverse() * rotation : rotation);
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

void Transform::SetWorldPoseFromPhysics(Vector3 position, Quaternion rotation) {
    const unsigned before = version_;
    SetPositionAndRotation(position, rotation);
    // The setters above raised the version twice. It is put back while this transform is still
    // stale, so the next refresh sums the old number with the new pose.
    version_ = before;
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
    const Quaternion turn = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's;
    // swapping the order would swap the two meanings.
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * turn);
    else
        SetRotation(turn * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
    const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * turn);
    else
        SetRotation(turn * rotation());
}

void Transform::Translate(Vector3 offset, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    const Vector3 direction = worldTarget - position();
    // A target within about a millionth of a unit gives no usable direction, so the rotation stays
    // as it is.
    if (direction.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return position() + rotation() * local;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return rotation().inverse() * (world - position());
}

}  // namespace engine
