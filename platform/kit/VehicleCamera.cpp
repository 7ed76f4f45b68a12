/*
 * Runs a chase camera from LateUpdate. Followed picks the object, the heading and height are eased
 * towards it, and Place turns those two numbers into a pose; SnapToTarget hands Place the
 * unsmoothed values instead. No smoothing state is stored: the camera's own transform is read back
 * as the previous heading and height.
 */
#include "kit/VehicleCamera.h"

#include "engine/Object.h"
#include "engine/Time.h"
#include "kit/VehicleRegistry.h"

namespace kit {

engine::Object* VehicleCamera::Followed() const {
    if (engine::Object* followed = target.get()) return followed;
    engine::Component* player = VehicleRegistry::Instance().activePlayerVehicle();
    return player ? &player->gameObject() : nullptr;
}

void VehicleCamera::SnapToTarget() {
    const engine::Object* followed = Followed();
    if (!followed) return;
    const engine::Transform& t = followed->transform();
    Place(*followed, t.eulerAngles().y, t.position().y + height);
}

void VehicleCamera::LateUpdate() {
    const engine::Object* followed = Followed();
    if (!followed) return;
    const float dt = time().deltaTime;
    const engine::Transform& t = followed->transform();
    const float wantedHeading = t.eulerAngles().y;
    const float wantedHeight = t.position().y + height;
    const float heading = transform().eulerAngles().y;
    const float turn = engine::DeltaAngle(heading, wantedHeading);
    // At damping 3 and a 0.02 s frame this closes 6% of the gap; the clamp keeps a long frame from
    // turning past the target.
    const float newHeading = heading + turn * engine::Clamp01(rotationDamping * dt);
    const float newHeight =
        engine::Lerp(transform().position().y, wantedHeight, heightDamping * dt);
    Place(*followed, newHeading, newHeight);
}

void VehicleCamera::Place(const engine::Object& followed, float heading, float cameraHeight) {
    const engine::Vector3 focus = followed.transform().position();
    const engine::Vector3 back = engine::Quaternion::Euler(0, heading, 0) * engine::Vector3::back();
    engine::Vector3 position = focus + back * distance;
    // Replaces y, so distance is measured horizontally.
    position.y = cameraHeight;
    transform().SetPosition(position);
    transform().LookAt(focus + engine::Vector3::up() * lookAtHeight);
}

}  // namespace kit
