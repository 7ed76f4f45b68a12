#pragma once

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Object;
class Rigidbody;
class BoxCollider;
}  // namespace engine

namespace kit {

// A camera that follows a vehicle in one of four ways, the cycle key stepping through them:
// chase (behind and above, looking past the roof at the road ahead), far chase, the driver's seat
// and a top view. Chase views turn with the target's heading and close on it smoothly, position
// and look-at point each damped at a rate that does not depend on the frame rate; the target is
// followed where its body has got to at the frame's time, between physics steps. Without a
// target it follows the registry's player vehicle.
//
// The chase views keep clear of the world's colliders and of the target's body: the look-at point
// stays above the road ahead and the road on the way to it (it rises up a ramp with the road, and
// a kicker's lip just passed holds it up over the gap beyond), the eye never comes closer
// behind the target than its distance (a vehicle backing up stays whole in the frame), and
// where a collider stands between the look-at point and the eye the eye is pulled in front of
// it, easing back out within about half a second once the way is clear. A target that jumps
// further than `snapDistance` in one frame (put back on the road) is picked up at once.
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
    float lookAtHeight = 1.5f;  // m above the target's origin, and above the road ahead
    float topHeight = 40;       // m above the target (top view)
    float positionDamping = 5;  // 1/s: the share of the gap closed grows as 1 - e^(-rate t)
    float lookDamping = 9;      // 1/s, for the look-at point
    float rotationDamping = 3;  // 1/s, for the heading
    float clearance = 0.5f;     // m kept between a chase view's eye and what it is pulled before
    float easeOutRate = 8;      // 1/s at which a pulled-in eye goes back out
    float snapDistance = 25;    // m the target may move in one frame and still be followed

    // Moves the camera to where it would settle behind the target, with no smoothing.
    void SnapToTarget();
    void LateUpdate() override;
    // Shakes the eye by up to `metres`, dying away over `seconds` (a hard landing nearby).
    void Shake(float metres, float seconds);
    // Where the camera looks now (world); a front-end keeps the view clear from here to the eye.
    engine::Vector3 focus() const { return focus_; }

private:
    struct Goal {
        engine::Vector3 eye, focus;
    };
    engine::Object* Followed() const;
    engine::Vector3 FollowPoint(const engine::Object& followed) const;
    Goal GoalFor(const engine::Object& followed, float heading) const;
    void Follow(const engine::Object& followed, float dt);
    engine::Vector3 AboveRoad(engine::Vector3 point, engine::Vector3 from,
                              const engine::Rigidbody* body) const;
    engine::Vector3 InSight(engine::Vector3 goal, engine::Vector3 point,
                            const engine::Rigidbody* body) const;
    engine::Vector3 KeptBack(engine::Vector3 eye, engine::Vector3 at) const;
    engine::Vector3 ClearedEye(engine::Vector3 focus, engine::Vector3 eye,
                               const engine::Rigidbody* body, float dt);
    void Apply(const Goal& goal);
    engine::Vector3 ShakeOffset();

    engine::Vector3 focus_;
    engine::Vector3 eye_;     // the damped eye, before it is cleared and shaken
    engine::Vector3 lastAt_;  // the followed point last frame
    float reach_ = 0;         // m from the focus the eye may stand at now
    float heading_ = 0;
    float shake_ = 0, shakeLeft_ = 0, shakeTime_ = 0;
    bool placed_ = false;
};

// Whether `point` lies inside the first solid box of `object` grown by `margin`, and where just
// above that box's top the point would be clear of it.
bool InsideBody(const engine::Object& object, engine::Vector3 point, float margin,
                engine::Vector3* above = nullptr);

}  // namespace kit
