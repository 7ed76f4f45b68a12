#pragma once

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Object;
}

namespace kit {

// A camera that follows a vehicle in one of four ways, the cycle key stepping through them:
// chase (behind and above, looking past the roof at the road ahead), far chase, the driver's seat
// and a top view. Chase views turn with the target's heading and close on it smoothly, position
// and look-at point each damped at a rate that does not depend on the frame rate; the target is
// followed where its body has got to at the frame's time, between physics steps. Without a
// target it follows the registry's player vehicle.
class VehicleCamera : public engine::Component {
public:
    enum class Mode { Chase, FarChase, Driver, Top };

    engine::Ref<engine::Object> target;
    Mode mode = Mode::Chase;
    engine::KeyCode cycleKey = engine::KeyCode::C;
    float distance = 13;        // m behind the target (chase)
    float height = 7;           // m above the target's origin (chase)
    float farDistance = 22;     // m behind (far chase)
    float farHeight = 10;       // m above (far chase)
    float lookAhead = 10;       // m ahead of the target: where a chase view looks
    float lookAtHeight = 1.5f;  // m above the target's origin
    float topHeight = 40;       // m above the target (top view)
    float positionDamping = 5;  // 1/s: the share of the gap closed grows as 1 - e^(-rate t)
    float lookDamping = 9;      // 1/s, for the look-at point
    float rotationDamping = 3;  // 1/s, for the heading

    // Moves the camera to where it would settle behind the target, with no smoothing.
    void SnapToTarget();
    void LateUpdate() override;
    // Where the camera looks now (world); a front-end keeps the view clear from here to the eye.
    engine::Vector3 focus() const { return focus_; }

private:
    struct Goal {
        engine::Vector3 eye, focus;
    };
    engine::Object* Followed() const;
    engine::Vector3 FollowPoint(const engine::Object& followed) const;
    Goal GoalFor(const engine::Object& followed, float heading) const;
    void Apply(const Goal& goal);

    engine::Vector3 focus_;
    float heading_ = 0;
    bool placed_ = false;
};

}  // namespace kit
