#pragma once

#include <string>
#include <vector>

#include "engine/Random.h"
#include "replay/ReplayFile.h"

namespace engine {
class Engine;
class Prefs;
}  // namespace engine

namespace game {
class AiCar;
}

// What a recording and a playback of a level attempt read from the game alike: where an attempt
// starts, how it stands after a frame, and the data it was played on.
namespace replay {

// Where the next frames start from, taken before the frame that loads the level: the game's
// random state, the clock, the stored values and the ad rotation.
struct Start {
    engine::Random::State random{};
    Clock clock;
    std::vector<StoredValue> stored;
    int adSlot = 0;
    int videoSlot = 0;
    float lastAdShownTime = 0;
};
Start TakeStart(engine::Engine& engine);

// Game time after PrepareAds for the networks to load what it asked for (their latency is 1 s
// unless set otherwise): in a session an attempt starts with its ads loaded long before.
inline constexpr double kAdsWarmUp = 2;

// Puts the ad rotation on the slots the attempt began with and has their networks load ads.
void PrepareAds(const Header& header);
// Puts the clock and the random state where `header` says the attempt began, the store's game
// keys as it began (keys it did not hold are left alone) and the interstitials' delay clock.
void RestoreStart(engine::Engine& engine, const Header& header);

// The game's stored keys that `prefs` holds, sorted by key.
std::vector<StoredValue> ReadStored(const engine::Prefs& prefs);

// Of the course and bus files a session plays on (empty paths: the shipped ones).
std::string DataHash(const std::string& coursesFolder, const std::string& busesFile);

// The outcome so far: "complete" or "failed" once that page shows, else empty.
std::string PageOutcome();

// The attempt's state after a frame, for its ending; `startTime` is the game time it began at.
// Keeps `ending`'s pose where no bus is found.
void ReadEnding(engine::Engine& engine, double startTime, Ending& ending);

// The player's bus, or null.
game::AiCar* PlayerBus(engine::Engine& engine);

// The six values an outside driver writes into a vehicle, in a replay frame's order; the
// vehicle's own clutch comes fourth and is never written back.
std::array<float, 6> OutsideValues(const game::AiCar& car);
void WriteOutsideValues(game::AiCar& car, const std::array<float, 6>& values);

}  // namespace replay
