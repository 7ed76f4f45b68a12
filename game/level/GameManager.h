#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Ui.h"
#include "game/level/Stars.h"

namespace game {

// Runs one attempt at a level in the level scene: shows the chosen level and bus, counts the
// level's time down on screen, shows the health icons and routes a time-out to the
// second-chance or level-fail page. The level's pages are reached through Instance.
class GameManager : public engine::Component {
public:
    static engine::Ref<GameManager> Instance;

    // Time limit in seconds by level index.
    static constexpr std::array<float, 10> TimeLimits = {100, 100, 130, 170, 150,
                                                         150, 210, 155, 225, 220};

    std::vector<engine::Ref<engine::Object>> Levels;       // ten level courses
    std::vector<engine::Ref<engine::Object>> buses;        // twelve buses, by garage index
    std::vector<engine::Ref<engine::Object>> SpawnPoints;  // start pose per level
    std::vector<StarTimes> starTimes;  // per level; a level without one grades by its limit
    engine::Ref<engine::Object> myCar;
    engine::Ref<engine::Object> LevelCompletePage;
    engine::Ref<engine::Object> LevelFailPage;
    engine::Ref<engine::Object> PreLfPage;
    engine::Ref<engine::Object> PausePage;
    engine::Ref<engine::Text> timer;
    float time = 0;  // remaining seconds of the attempt
    engine::Ref<engine::Object> bar_1;
    engine::Ref<engine::Object> bar_2;
    engine::Ref<engine::Object> bar_3;

    void Awake() override;
    void Start() override;
    void Update() override;

    void ShowPausePage();
    void NeXtBtnClick();
    void RetryClick();
    void homeBtnClick();
    void DisplayTimer();
    // Puts the bus on the current checkpoint and holds it there: its body turns kinematic until
    // the second-chance page releases it. Held still, it is released at rest.
    void ResetMyCar();

    // The finish line opened the level-complete page, closing the second-chance page if it was
    // open. From then on no route opens the second-chance or level-fail page: a completed level
    // is never reported as failed. Once the level-fail page has opened it does nothing: a
    // failed attempt is never paid.
    void ShowLevelComplete();
    // The fall zone's route: the second-chance page, or the level-fail page once the player has
    // given the second chance up; nothing once the level is complete.
    void ShowPreLfAfterFall();
    bool levelCompleted() const;
    // The level index of the attempt and its game time so far, s (a paused level stands still).
    int level() const { return level_; }
    float attemptSeconds() const;
    // The time the attempt reached the finish in, s, and whether it beat the level's best time
    // (it is then the kept one); 0 and false until the level is complete.
    float completedSeconds() const { return completedSeconds_; }
    bool newBestTime() const { return newBestTime_; }
    // The stars the completed attempt earned, 1 to 3 (0 until the level is complete), kept as the
    // level's when they are more than it had; and the times that grade the attempt's level.
    int stars() const { return stars_; }
    StarTimes starTimesOf(int levelIndex) const;
    // The level-fail page, unless the level is complete.
    void ShowLevelFail();
    bool levelFailed() const;
    // The player gave the second chance up (the bar ran out, or "No Thanks"): it does not come
    // back in this attempt.
    void GiveUpSecondChance() { secondChanceGivenUp_ = true; }

    // "{0:D2}:{1:D2}" of the minutes and seconds of a time span, to the nearest millisecond.
    static std::string FormatTimer(float seconds);

private:
    void ShowHealthIcons(int health);
    void RouteToSecondChance(std::string_view logLine);

    int level_ = 0;
    double startTime_ = 0;
    float completedSeconds_ = 0;
    bool newBestTime_ = false;
    int stars_ = 0;
    bool levelCompleted_ = false;
    bool levelFailed_ = false;
    bool secondChanceGivenUp_ = false;
};

// Every way out of an attempt: the time scale back to 1, so that no level starts frozen, "lc" =
// 1 when the menu is to open on its level selection, then the menu.
void LeaveAttempt(engine::Engine& engine, bool toLevelSelection);

// The finish line: opens the level-complete page when the player's bus enters it.
class complete : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

// The fall zone: opens the second-chance page when the player's bus falls into it.
class Fail : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
