/*
 * Captures where a level attempt starts and ends, and puts a recorded start back into an engine.
 * TakeStart copies the random state, clock, stored values and ad slots. Writing them back takes
 * two calls with frames between them: PrepareAds sets the slots and requests ads, the caller ticks
 * until they have loaded, and RestoreStart then overwrites the clock and random state those ticks
 * moved. The ad manager and the game manager are reached through their shared instances, and
 * either may be null.
 */
#include "replay/Attempt.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/Engine.h"
#include "engine/prefs/Prefs.h"
#include "game/ads/AdManager.h"
#include "game/content/CourseData.h"
#include "game/flow/Keys.h"
#include "game/level/GameManager.h"
#include "game/vehicle/AiCar.h"
#include "game/vehicle/VehicleReadout.h"

namespace replay {

namespace {

// The keys run from BusStatus(0) to BusStatus(11); the status of a bus beyond that would be
// missing from a recorded start.
constexpr int kBusCount = 12;

// Every key of the store a level attempt may read; all ints but the level's remaining time.
std::vector<std::string> GameKeys() {
    namespace k = game::keys;
    std::vector<std::string> keys;
    for (std::string_view key :
         {k::TotalCoins, k::UnlockLevels, k::SelectLevel, k::SelectBus, k::Lc, k::PreLfOnce,
          k::Health, k::Time, k::Parked, k::Sound, k::FirstRun, k::SessionCount, k::MyAdCoins})
        keys.emplace_back(key);
    for (int bus = 0; bus < kBusCount; ++bus) keys.push_back(k::BusStatus(bus));
    return keys;
}

bool Shown(const engine::Ref<engine::Object>& page) {
    return page && page->activeInHierarchy();
}

// A file that cannot be opened reads as empty text and raises no error, so DataHash gives a
// missing course the same share as an empty one.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::vector<StoredValue> ReadStored(const engine::Prefs& prefs) {
    std::vector<StoredValue> stored;
    for (const std::string& key : GameKeys()) {
        // Absent keys are left out instead of being read as a default, so a recorded start tells
        // "not stored" from a stored zero.
        if (!prefs.HasKey(key)) continue;
        if (key == game::keys::Time)
            stored.push_back({key, prefs.GetFloat(key)});
        else
            stored.push_back({key, prefs.GetInt(key)});
    }
    // Sorting makes the result independent of the order in which GameKeys lists the keys.
    std::sort(stored.begin(), stored.end(),
              [](const StoredValue& a, const StoredValue& b) { return a.key < b.key; });
    return stored;
}

Start TakeStart(engine::Engine& engine) {
    Start start;
    start.random = engine.random().state();
    const engine::Time& t = engine.time();
    // The values follow the field order of Clock. The fixed accumulator comes from the engine
    // itself, not from its Time, and RestoreStart sets it there again.
    start.clock = {t.time,      t.unscaledTime, t.fixedTime, engine.fixedAccumulator(),
                   t.timeScale, t.frameCount};
    start.stored = ReadStored(engine.prefs());
    // Without an ad manager the slots and the last shown time stay at the zeros Start begins with.
    if (const auto& manager = game::AdManager::Instance) {
        start.adSlot = manager->AdIndexAtRAdsList;
        start.videoSlot = manager->AdIndexAtVideoRAdsList;
        start.lastAdShownTime = manager->LastAdShownTime;
    }
    return start;
}

void RestoreStart(engine::Engine& engine, const Header& header) {
    engine.random().SetState(header.random);
    engine::Time& t = engine.time();
    t.time = header.clock.time;
    t.unscaledTime = header.clock.unscaledTime;
    t.fixedTime = header.clock.fixedTime;
    t.timeScale = header.clock.timeScale;
    t.frameCount = header.clock.frameCount;
    engine.SetFixedAccumulator(header.clock.fixedAccumulator);
    engine::Prefs& prefs = engine.prefs();
    for (const StoredValue& s : header.stored) {
        // The variant holds one type at a time, so at most one of the three setters runs for a
        // value and the key keeps its recorded type. ReadStored itself yields ints and floats.
        if (const int* i = std::get_if<int>(&s.value)) prefs.SetInt(s.key, *i);
        if (const float* f = std::get_if<float>(&s.value)) prefs.SetFloat(s.key, *f);
        if (const std::string* text = std::get_if<std::string>(&s.value))
            prefs.SetString(s.key, *text);
    }
    // Restored here, along with the clock, and not in PrepareAds, whose requests are followed by
    // the warm-up frames.
    if (auto& manager = game::AdManager::Instance)
        manager->LastAdShownTime = header.lastAdShownTime;
}

void PrepareAds(const Header& header) {
    auto& manager = game::AdManager::Instance;
    if (!manager) return;
    // The slots are set before the two requests, so the requests meet the recorded slots and not
    // those that start-up left.
    manager->AdIndexAtRAdsList = header.adSlot;
    manager->AdIndexAtVideoRAdsList = header.videoSlot;
    manager->RequestAd();
    manager->RequestRewardVideo();
}

std::string DataHash(const std::string& coursesFolder, const std::string& busesFile) {
    namespace content = game::content;
    const std::string folder =
        coursesFolder.empty() ? content::ShippedCoursesFolder() : coursesFolder;
    std::string text;
    for (int level = 1; level <= 10; ++level) {
        text += FileText(folder + "/" + content::CourseFileName(level));
        // The separator keeps file boundaries in the hash: without it, courses "ab" and "c" would
        // give the same text as "a" and "bc".
        text += '\0';
    }
    text += FileText(busesFile.empty() ? content::ShippedBusesFile() : busesFile);
    return HashText(text);
}

std::string PageOutcome() {
    const game::GameManager* gm = game::GameManager::Instance.get();
    if (!gm) return {};
    // The complete page is looked at first, so it wins if both pages show.
    if (Shown(gm->LevelCompletePage)) return "complete";
    if (Shown(gm->LevelFailPage)) return "failed";
    return {};
}

game::AiCar* PlayerBus(engine::Engine& engine) {
    return game::FindPlayerBus(engine);
}

// Seconds and coins are written on each call, the time left only with a game manager. An attempt
// begun at game time 12.5 and read at 72.5 has taken 60 seconds.
void ReadEnding(engine::Engine& engine, double startTime, Ending& ending) {
    ending.seconds = engine.time().time - startTime;
    ending.coins = engine.prefs().GetInt(game::keys::TotalCoins);
    const game::GameManager* gm = game::GameManager::Instance.get();
    if (gm) ending.timeLeft = gm->time;
    const engine::Object* bus = gm ? gm->myCar.get() : nullptr;
    if (!bus) return;
    const engine::Vector3 p = bus->transform().position();
    const engine::Quaternion q = bus->transform().rotation();
    ending.pose.position = {p.x, p.y, p.z};
    ending.pose.rotation = {q.x, q.y, q.z, q.w};
}

std::array<float, 6> OutsideValues(const game::AiCar& car) {
    return {car.throttleInput, car.brakeInput,     car.steerInput,
            car.clutchInput,   car.handbrakeInput, car.boostInput};
}

void WriteOutsideValues(game::AiCar& car, const std::array<float, 6>& values) {
    car.throttleInput = values[0];
    car.brakeInput = values[1];
    car.steerInput = values[2];
    car.handbrakeInput = values[4];
    car.boostInput = values[5];
}

}  // namespace replay
