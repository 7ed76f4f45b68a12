#pragma once

#include "engine/Component.h"

namespace game::content {

// Swings a door leaf about its hinge (the leaf object's origin) once the leaf's animator plays:
// the leaf turns by `openAngle` degrees about its up axis over `openSeconds` of the animator's
// playing time and then stays open. A leaf whose animator never plays stays shut.
class DoorSwing : public engine::Component {
public:
    float openAngle = 90;      // degrees; the sign picks the way the leaf opens
    float openSeconds = 1.2f;  // s

    void Update() override;
};

}  // namespace game::content
