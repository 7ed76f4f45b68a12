/*
 * Feeds the HUD and the level-complete page from live state, frame by frame. LevelHud reads the
 * bus's driving state and points the player to the next goal, refreshing its cached checkpoints
 * when another level shows. RewardCountUp animates a reward that LevelComplete has already booked,
 * and LevelResult prints what GameManager recorded for the finished attempt.
 */
#include "game/level/LevelHud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/Engine.h"
#include "engine/PortableMath.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/Keys.h"
#include "game/level/GameManager.h"
#include "game/level/LevelEndPages.h"
#include "game/level/SavePoints.h"
#include "game/vehicle/AiCar.h"
#include "game/vehicle/VehicleReadout.h"

namespace game {

namespace {

constexpr float kGoalRounding = 10;  // m: the distance shown moves in steps, not every frame

std::string GearName(const VehicleReadout& readout) {
    if (readout.direction < 0) return "R";
    if (readout.direction == 0) return "N";
    return std::to_string(readout.gear);
}

// Degrees from +z towards +x, the way a yaw turns.
float Bearing(engine::Vector3 from, engine::Vector3 to) {
    return engine::portable::Atan2(to.x - from.x, to.z - from.z) * engine::kRad2Deg;
}

// Brings an angle into [-180, 180): 270 becomes 450, leaves 90 and ends as -90. The extra 360 is
// needed because the remainder keeps the sign of a negative input.
float Wrap180(float degrees) {
    degrees = engine::portable::Fmod(degrees + 180.0f, 360.0f);
    if (degrees < 0) degrees += 360.0f;
    return degrees - 180.0f;
}

}  // namespace

void LevelHud::Update() {
    if (coinsText) coinsText->text = std::to_string(engine().prefs().GetInt(keys::TotalCoins));
    GameManager* manager = GameManager::Instance.get();
    engine::Object* bus = manager ? manager->myCar.get() : nullptr;
    const AiCar* car = bus ? bus->GetComponent<AiCar>() : nullptr;
    if (!car) return;
    const VehicleReadout readout = ReadDriving(*car);
    if (speedText) speedText->text = std::to_string(static_cast<int>(std::lround(readout.speed)));
    if (gearText) gearText->text = GearName(readout);
    if (speedGauge && car->maxspeed > 0)
        speedGauge->fillAmount = std::clamp(readout.speed / car->maxspeed, 0.0f, 1.0f);
    ShowGoal(*bus);
}

// The shown level's checkpoints and finish; looked for again when another level shows.
void LevelHud::FindGoals() {
    GameManager* manager = GameManager::Instance.get();
    engine::Object* shown = nullptr;
    if (manager)
        for (const auto& level : manager->Levels)
            if (level && level->activeInHierarchy()) shown = level.get();
    // The search below runs only when the shown level changes, so checkpoints added to a level
    // already on show are not picked up.
    if (shown == level_.get()) return;
    level_ = shown ? engine::Ref<engine::Object>(*shown) : engine::Ref<engine::Object>();
    checkpoints_.clear();
    finish_ = {};
    if (!shown) return;
    for (SavePointSetter* point : shown->GetComponentsInChildren<SavePointSetter>())
        checkpoints_.emplace_back(point->gameObject());
    if (auto* line = shown->GetComponentInChildren<complete>()) finish_ = line->gameObject();
}

void LevelHud::ShowGoal(const engine::Object& bus) {
    FindGoals();
    const SavePointHandler* handler = SavePointHandler::_instance.get();
    const engine::Object* current = handler ? handler->mg_CurrentSavepoint.get() : nullptr;
    // No match leaves the first checkpoint as the goal. Of three, having entered the second gives
    // next = 2 and "CHECKPOINT 3"; having entered the third gives 3, which is past the list and
    // means the finish.
    std::size_t next = 0;
    for (std::size_t i = 0; i < checkpoints_.size(); ++i)
        if (checkpoints_[i].get() == current) next = i + 1;
    const bool toFinish = next >= checkpoints_.size();
    const engine::Object* goal = toFinish ? finish_.get() : checkpoints_[next].get();
    if (!goal) return;
    const engine::Vector3 from = bus.transform().position(), to = goal->transform().position();
    if (pointer) pointer->rotation = Wrap180(Bearing(from, to) - bus.transform().eulerAngles().y);
    if (goalText) {
        const engine::Vector3 gap{to.x - from.x, 0, to.z - from.z};
        // A gap of 243 m is 24.3 steps and shows as 240; below 5 m it shows 0.
        const int metres =
            static_cast<int>(std::lround(gap.magnitude() / kGoalRounding) * kGoalRounding);
        const std::string name =
            toFinish ? std::string("FINISH") : "CHECKPOINT " + std::to_string(next + 1);
        goalText->text = name + "  " + std::to_string(metres) + " m";
    }
}

void RewardCountUp::OnEnable() {
    shownAt_ = engine().time().unscaledTime;
}

void RewardCountUp::Update() {
    if (!page) return;
    // Unscaled time lets the count run while game time is stopped; a duration of zero or less
    // jumps to the end.
    const double t = seconds > 0
                         ? std::clamp((engine().time().unscaledTime - shownAt_) / seconds, 0.0, 1.0)
                         : 1.0;
    // Fast first, slow at the end: halfway through the time 0.75 of the reward is counted, so 720
    // shows 540.
    const double eased = 1 - (1 - t) * (1 - t);
    const int paid = static_cast<int>(std::lround(page->LevelScore * eased));
    if (reward) reward->text = "+" + std::to_string(paid);
    const int balance = engine().prefs().GetInt(keys::TotalCoins);
    // The stored balance already includes the reward, so it is taken off before the counted part
    // goes back on: 1070 after a reward of 720 starts at 350.
    if (total) total->text = std::to_string(balance - page->LevelScore + paid);
}

void LevelResult::Update() {
    const GameManager* manager = GameManager::Instance.get();
    if (!manager || !manager->levelCompleted()) return;
    if (stars) stars->fillAmount = static_cast<float>(manager->stars()) / 3;
    if (time) time->text = "Time " + ClockText(manager->completedSeconds());
    if (!best) return;
    const float kept = keys::ReadBestTime(engine().prefs(), manager->level());
    best->text = manager->newBestTime() ? "New best!" : kept > 0 ? "Best " + ClockText(kept) : "";
}

std::string LevelResult::ClockText(float seconds) {
    // The time is rounded once, before it is split, so 59.999 carries over to 1:00.00 instead of
    // showing 60 seconds.
    const long hundredths = std::lround(static_cast<double>(std::max(seconds, 0.0f)) * 100);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}

}  // namespace game
