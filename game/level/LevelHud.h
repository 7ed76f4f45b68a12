#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

namespace game {

class AiCar;
class LevelComplete;

// The read-outs of the level's HUD beside the timer and the hearts that GameManager shows: the
// speedometer with the gear, the coin balance, and a pointer to the next checkpoint (the one after
// the last entered, in the course's order) or, once all are behind, to the finish.
class LevelHud : public engine::Component {
public:
    engine::Ref<engine::Text> speedText;    // km/h, whole
    engine::Ref<engine::Text> gearText;     // "R", "N" or the forward gear
    engine::Ref<engine::Image> speedGauge;  // filled to the share of the bus's top speed
    engine::Ref<engine::Text> coinsText;
    engine::Ref<engine::RectLayout> pointer;  // turned towards the next goal
    engine::Ref<engine::Text> goalText;       // "CHECKPOINT 2 · 240 m", "FINISH · 80 m"

    void Update() override;

private:
    void FindGoals();
    void ShowGoal(const engine::Object& bus);

    engine::Ref<engine::Object> level_;
    std::vector<engine::Ref<engine::Object>> checkpoints_;  // of the shown level, in order
    engine::Ref<engine::Object> finish_;
};

// Counts the level-complete page's reward up from 0, and the new balance up with it, when the
// page opens: the coins paid, seen being paid.
class RewardCountUp : public engine::Component {
public:
    engine::Ref<LevelComplete> page;
    engine::Ref<engine::Text> reward;
    engine::Ref<engine::Text> total;
    float seconds = 1.2f;  // real time of the count

    void OnEnable() override;
    void Update() override;

private:
    double shownAt_ = 0;
};

// The level-complete page's grade: the stars the attempt earned, its time and the level's best
// time ("New best!" when it was this one), as the attempt manager booked them.
class LevelResult : public engine::Component {
public:
    engine::Ref<engine::Image> stars;
    engine::Ref<engine::Text> time;
    engine::Ref<engine::Text> best;

    void Update() override;

    // "M:SS.ss" of a time in seconds, to the hundredth.
    static std::string ClockText(float seconds);
};

}  // namespace game
