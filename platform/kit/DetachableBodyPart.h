#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
struct Collision;
}

namespace kit {

// A body part (a bumper, a door, a mirror) that a vehicle hands every damaging collision to.
// A hit whose contact comes within `reach` of the part and whose impact speed reaches
// loosenSpeed loosens it: it hangs off at looseAngle. A hit reaching detachSpeed, or any
// loosening hit on a part already loose, breaks it off: it leaves the vehicle as a rigid body of
// its own, with the vehicle's velocity at that moment.
class DetachableBodyPart : public engine::Component {
public:
    enum class State { Attached, Loose, Detached };

    float loosenSpeed = 8;   // m/s of impact
    float detachSpeed = 16;  // m/s of impact
    float reach = 1.5f;      // m from the part's origin to the nearest contact point
    float looseAngle = 12;   // degrees it hangs off about its own x axis once loose
    float mass = 25;         // kg of the part once it is a body of its own
    engine::Vector3 size{0.5f, 0.5f, 0.5f};  // box collider added when the part has none

    State state() const { return state_; }
    void OnCollision(const engine::Collision& collision);

private:
    float ImpactSpeed(const engine::Collision& collision) const;
    void Loosen();
    void Detach();

    State state_ = State::Attached;
};

}  // namespace kit
