#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Object;
}

namespace kit {

// A chase camera: stays behind and above its target, turning with the target's heading and
// closing the gap smoothly. Without a target it follows the registry's player vehicle.
class VehicleCamera : public engine::Component {
public:
    engine::Ref<engine::Object> target;
    float distance = 14;        // m behind the target
    float height = 5;           // m above the target
    float lookAtHeight = 1.5f;  // m above the target's origin
    float heightDamping = 2;    // 1/s, share of the height gap closed per second
    float rotationDamping = 3;  // 1/s, share of the heading gap closed per second

    // Moves the camera to where it would settle behind the target, with no smoothing.
    void SnapToTarget();
    void LateUpdate() override;

private:
    engine::Object* Followed() const;
    void Place(const engine::Object& followed, float heading, float cameraHeight);
};

}  // namespace kit
