#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class BallJoint;
class Rigidbody;
}  // namespace engine

namespace kit {

// A towed trailer, on an object with its own Rigidbody. Attach hitches it to a towing body with
// a ball joint at `hitch` (this object's frame) and `towHitch` (the towing body's frame);
// Detach takes the joint away, so the trailer rolls on by itself.
class VehicleTrailer : public engine::Component {
public:
    engine::Vector3 hitch{0, 0.5f, 3};      // m, the trailer's coupling
    engine::Vector3 towHitch{0, 0.5f, -6};  // m, the towing body's coupling

    void Attach(engine::Rigidbody& towingBody);
    void Detach();
    bool attached() const { return joint_.get() != nullptr; }
    int detachCount() const { return detachCount_; }

private:
    engine::Ref<engine::BallJoint> joint_;
    int detachCount_ = 0;
};

}  // namespace kit
