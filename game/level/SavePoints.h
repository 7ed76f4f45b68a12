#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"

namespace game {

// The level scene's checkpoint registry: remembers the checkpoint the bus entered last, where a
// granted second chance puts it back.
class SavePointHandler : public engine::Component {
public:
    static engine::Ref<SavePointHandler> _instance;

    engine::Ref<engine::Object> mg_CurrentSavepoint;  // empty until the bus entered one

    void Awake() override;
};

// A checkpoint trigger: the player's bus entering it makes it the current checkpoint. Its own
// object's position and rotation are where the bus is put back. Checkpoints have no order.
class SavePointSetter : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
