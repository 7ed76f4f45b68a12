/*
 * Matches the steering controls on the screen to the vehicle settings every frame, so a changed
 * choice shows without any notification.
 */
#include "game/level/TouchSteering.h"

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Ui.h"
#include "kit/InputSource.h"
#include "kit/VehicleSettings.h"

namespace game {

void TouchSteering::Update() {
    const kit::MobileSteering steering = kit::VehicleSettings::Of(engine()).mobileSteering;
    if (engine::Object* b = buttons.get())
        if (b->activeSelf() != (steering == kit::MobileSteering::Buttons))
            b->SetActive(steering == kit::MobileSteering::Buttons);
    engine::Object* w = wheel.get();
    if (!w) return;
    if (w->activeSelf() != (steering == kit::MobileSteering::Wheel))
        w->SetActive(steering == kit::MobileSteering::Wheel);
    // Set even while the wheel is hidden; a wheelTurn of 0.5 draws it at 67.5 degrees.
    if (auto* layout = w->GetComponent<engine::RectLayout>())
        layout->rotation = kit::InputSource::Of(engine()).wheelTurn() * kWheelLockDegrees;
}

}  // namespace game
