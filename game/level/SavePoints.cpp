#include "game/level/SavePoints.h"

#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "game/flow/Tags.h"
#include "game/level/GameManager.h"
#include "game/level/Ghost.h"

namespace game {

engine::Ref<SavePointHandler> SavePointHandler::_instance;

void SavePointHandler::Awake() {
    _instance = this;
}

void SavePointSetter::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag(tags::Player)) return;
    engine().log().Info("---- SavePoint Setting");
    if (SavePointHandler::_instance)
        SavePointHandler::_instance->mg_CurrentSavepoint = gameObject();
    // Against the run where it was nearest the bus as the bus enters, not the gate's middle.
    const GameManager* manager = GameManager::Instance.get();
    if (Ghost::Instance && manager && manager->myCar)
        Ghost::Instance->PassCheckpoint(manager->myCar->transform().position(),
                                        manager->attemptSeconds());
}

}  // namespace game
