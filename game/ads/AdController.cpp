#include "game/ads/AdController.h"

namespace game {

engine::Ref<AdController> AdController::Instance;

void AdController::Awake() {
    Instance = this;
}

}  // namespace game
