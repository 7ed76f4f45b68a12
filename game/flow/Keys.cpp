/*
 * Builds the numbered bus ownership keys and counts launches in the preference store.
 */
#include "game/flow/Keys.h"

#include "engine/prefs/Prefs.h"

namespace game::keys {

std::string BusStatus(int garageIndex) {
    return std::string(BusStatusPrefix) + std::to_string(garageIndex + 1);
}

int CountLaunch(engine::Prefs& prefs) {
    const int earlier = prefs.GetInt(SessionCount, 0);
    // The first launch stores 1 and returns 0.
    prefs.SetInt(SessionCount, earlier + 1);
    return earlier;
}

}  // namespace game::keys
