/*
 * Lets checkpoint triggers overwrite one shared registry entry with their own object;
 * PreLf::TestContinueGame reads it and reloads the scene while it is still empty.
 */
#include "game/level/SavePoints.h"

#include "engine/Engine.h"
#include "engine/physics/Collider.h"

namespace game {

engine::Ref<SavePointHandler> SavePointHandler::_instance;

void SavePointHandler::Awake() {
    _instance = this;
}

void SavePointSetter::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    engine().log().Info("---- SavePoint Setting");
    if (SavePointHandler::_instance)
        SavePointHandler::_instance->mg_CurrentSavepoint = gameObject();
}

}  // namespace game
