#include "game/flow/Keys.h"

#include <algorithm>
#include <cstdint>

#include "engine/Log.h"
#include "engine/prefs/Prefs.h"

namespace game::keys {

std::string BusStatus(int garageIndex) {
    return std::string(BusStatusPrefix) + std::to_string(garageIndex + 1);
}

int CountLaunch(engine::Prefs& prefs) {
    const int earlier = prefs.GetInt(SessionCount, 0);
    prefs.SetInt(SessionCount, earlier + 1);
    return earlier;
}

int ReadInRange(const engine::Prefs& prefs, const StoredRange& range) {
    return std::clamp(prefs.GetInt(range.key), range.min, range.max);
}

int ReadInRange(const engine::Prefs& prefs, const StoredRange& range, engine::Log& log) {
    const int stored = prefs.GetInt(range.key);
    const int used = std::clamp(stored, range.min, range.max);
    if (used != stored) {
        log.Warning("Stored " + std::string(range.key) + " " + std::to_string(stored) +
                    " is outside " + std::to_string(range.min) + " to " +
                    std::to_string(range.max) + ": using " + std::to_string(used));
    }
    return used;
}

int AddCoins(int balance, int amount) {
    const std::int64_t sum = std::int64_t{balance} + amount;
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace game::keys
