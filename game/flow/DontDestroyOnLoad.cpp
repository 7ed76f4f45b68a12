/*
 * Marks the component's object to survive scene loads as soon as it wakes.
 */
#include "game/flow/DontDestroyOnLoad.h"

#include "engine/Engine.h"

namespace game {

void DontDestroyOnLoad::Awake() {
    engine().DontDestroyOnLoad(gameObject());
}

}  // namespace game
