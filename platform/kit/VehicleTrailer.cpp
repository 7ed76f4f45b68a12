#include "kit/VehicleTrailer.h"

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace kit {

void VehicleTrailer::Attach(engine::Rigidbody& towingBody) {
    if (attached()) Detach();
    auto& joint = gameObject().AddComponent<engine::BallJoint>();
    joint.connectedBody = &towingBody;
    joint.anchor = hitch;
    joint.connectedAnchor = towHitch;
    joint_ = &joint;
}

// The joint lets go at once; its component goes at the end of the frame.
void VehicleTrailer::Detach() {
    engine::BallJoint* joint = joint_.get();
    if (!joint) return;
    joint->SetEnabled(false);
    engine().Destroy(*joint);
    joint_ = nullptr;
    ++detachCount_;
}

}  // namespace kit
