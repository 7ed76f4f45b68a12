#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Object;
}

namespace game {

// The level HUD's steering controls as the settings chose them: the left and right buttons, the
// steering wheel (drawn turned as far as the finger turned it), or nothing for tilt steering.
class TouchSteering : public engine::Component {
public:
    // Degrees the wheel's picture turns at full lock.
    static constexpr float kWheelLockDegrees = 135;

    engine::Ref<engine::Object> buttons;  // holds the left and right buttons
    engine::Ref<engine::Object> wheel;

    void Update() override;
};

}  // namespace game
