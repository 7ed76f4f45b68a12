#pragma once

#include "engine/Math.h"

namespace engine {

class Object;

enum class Space { World, Self };

// Position and rotation of an object, relative to its parent. World values are derived, and
// kept until this transform, an ancestor or the parent changes: a change marks the subtree
// below it stale (stopping at parts already stale), and the next read recomputes from the
// nearest fresh ancestor down, with the very operations a read of the parent chain would use.
class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 position);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion rotation);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    // Display and physics only; does not affect child positions.
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale) { localScale_ = scale; }

    Vector3 position() const { return World().position; }
    void SetPosition(Vector3 position);
    Quaternion rotation() const { return World().rotation; }
    void SetRotation(Quaternion rotation);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
    void Translate(Vector3 offset, Space relativeTo = Space::Self);
    // Turns the forward axis towards a world point.
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return rotation().inverse() * world; }

    Object& gameObject() const { return owner_; }
    Transform* parent() const;

    // Grows on every change of this transform; physics uses it to notice teleports by code.
    unsigned version() const { return version_; }
    // Grows whenever this transform or any ancestor changes, or the object is reparented.
    unsigned worldVersion() const { return World().version; }
    // Physics writes simulated poses back without counting them as teleports.
    void SetWorldPoseFromPhysics(Vector3 position, Quaternion rotation);

private:
    friend class Object;

    struct WorldPose {
        Vector3 position;
        Quaternion rotation;
        unsigned version = 0;  // the sum of the versions up the chain
    };

    const WorldPose& World() const {
        if (stale_) Refresh();
        return world_;
    }
    void Refresh() const;
    // This transform and every fresh one below it go stale.
    void MarkStale();

    Object& owner_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    unsigned version_ = 0;
    // A stale transform's descendants are all stale as well, so marking stops at one.
    mutable bool stale_ = true;
    mutable WorldPose world_;
};

}  // namespace engine
