/*
 * Builds the numbered keys of the preference store and guards the values kept under them. The read
 * functions hold whatever the store gives to a valid range or a "none" value and write nothing
 * back. The Keep functions compare a new result with that guarded read and write only when it is
 * better.
 */
#include "game/flow/Keys.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Log.h"
#include "engine/prefs/Prefs.h"

namespace game::keys {

std::string BusStatus(int garageIndex) {
    return std::string(BusStatusPrefix) + std::to_string(garageIndex + 1);
}

std::string BestTime(int levelIndex) {
    return std::string(BestTimePrefix) + std::to_string(levelIndex + 1);
}

float ReadBestTime(const engine::Prefs& prefs, int levelIndex) {
    const std::string key = BestTime(levelIndex);
    if (!prefs.HasKey(key)) return -1;
    const float seconds = prefs.GetFloat(key, -1);
    // NaN, infinity, zero and negative numbers all count as no time kept, so KeepBestTime replaces
    // them with the first valid time.
    return std::isfinite(seconds) && seconds > 0 ? seconds : -1;
}

bool KeepBestTime(engine::Prefs& prefs, int levelIndex, float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return false;
    const float best = ReadBestTime(prefs, levelIndex);
    // An equal time is no new best: with 41.2 kept, 41.2 returns false and 41.1 is stored.
    if (best > 0 && best <= seconds) return false;
    prefs.SetFloat(BestTime(levelIndex), seconds);
    return true;
}

std::string Stars(int levelIndex) {
    return std::string(StarsPrefix) + std::to_string(levelIndex + 1);
}

int ReadStars(const engine::Prefs& prefs, int levelIndex) {
    return std::clamp(prefs.GetInt(Stars(levelIndex), 0), 0, 3);
}

bool KeepStars(engine::Prefs& prefs, int levelIndex, int stars) {
    stars = std::clamp(stars, 0, 3);
    if (stars <= ReadStars(prefs, levelIndex)) return false;
    prefs.SetInt(Stars(levelIndex), stars);
    return true;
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
    // The sum is made in 64 bits because an int overflow is undefined and would happen before the
    // clamp: 2147483647 + 1 gives 2147483648 here, which is then held to 2147483647.
    const std::int64_t sum = std::int64_t{balance} + amount;
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace game::keys
