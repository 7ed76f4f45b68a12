/*
 * Takes an attempt from its spawn point to one of two final outcomes. Awake sets the scene up from
 * the stored level and bus, Start takes the time limit of the level Awake left showing, and Update
 * counts down and watches the health value in the preferences. Time, health and falls lead to the
 * second-chance or fail page, the finish line to the complete page. The outcome that comes first
 * blocks the other, because ShowLevelComplete and ShowLevelFail each test for the other before
 * they act.
 */
#include "game/level/GameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/Keys.h"
#include "game/flow/Scenes.h"
#include "game/flow/Tags.h"
#include "game/level/SavePoints.h"
#include "game/vehicle/AiCar.h"
#include "kit/VehicleRegistry.h"

namespace game {

engine::Ref<GameManager> GameManager::Instance;

namespace {

// An unset reference is skipped, so a page or bar that was never assigned does no harm here.
void Show(const engine::Ref<engine::Object>& object, bool shown) {
    if (object) object->SetActive(shown);
}

bool IsPlayer(engine::Collider& other) {
    return other.gameObject().CompareTag(tags::Player);
}

}  // namespace

void GameManager::Awake() {
    Instance = this;
    Show(LevelCompletePage, false);
    Show(LevelFailPage, false);
    Show(PreLfPage, false);

    engine::Prefs& prefs = engine().prefs();
    const int level = keys::ReadInRange(prefs, keys::SelectLevelRange, engine().log());
    level_ = level;
    // Qualified because the member named time, the remaining seconds, hides the base class's
    // time() in this class.
    startTime_ = ::engine::Component::time().time;
    const int bus = keys::ReadInRange(prefs, keys::SelectBusRange, engine().log());
    for (std::size_t i = 0; i < Levels.size(); ++i) Show(Levels[i], static_cast<int>(i) == level);
    for (std::size_t i = 0; i < buses.size(); ++i) {
        if (static_cast<int>(i) != bus) {
            Show(buses[i], false);
            continue;
        }
        Show(buses[i], true);
        // at() throws when the level has no spawn point, so the list needs one for each level
        // index that can be chosen.
        const engine::Transform& spawn =
            SpawnPoints.at(static_cast<std::size_t>(level))->transform();
        buses[i]->transform().SetPositionAndRotation(spawn.position(), spawn.rotation());
    }
    myCar = engine().FindWithTag(tags::MyPlayer);
    // The vehicle kit's camera and controls follow the bus the player drives.
    if (auto* car = myCar ? myCar->GetComponent<AiCar>() : nullptr)
        kit::VehicleRegistry::Of(engine()).SetActivePlayerVehicle(car);
    // A new attempt starts with its second chance unspent; a 1 left from the last one would send
    // the first time-out straight to the fail page.
    prefs.SetInt(keys::PreLfOnce, 0);
}

void GameManager::Start() {
    for (std::size_t i = 0; i < TimeLimits.size() && i < Levels.size(); ++i) {
        // If no level is active, time keeps its earlier value; at 0 the first Update would already
        // route to the second-chance page.
        if (Levels[i] && Levels[i]->activeInHierarchy()) {
            time = TimeLimits[i];
            break;
        }
    }
    engine::Prefs& prefs = engine().prefs();
    engine().log().Info("Health =======" + std::to_string(prefs.GetInt(keys::Health)));
    prefs.SetInt(keys::Health, 0);
}

void GameManager::Update() {
    engine::Prefs& prefs = engine().prefs();
    ShowHealthIcons(prefs.GetInt(keys::Health));
    prefs.SetFloat(keys::Time, time);
    // The clock stops once the attempt has its outcome.
    const bool decided = levelCompleted() || levelFailed();
    if (time > 0 && prefs.GetInt(keys::Parked) == 0 && !decided) DisplayTimer();
    // Tested apart from the countdown, so it holds on each frame at 1 second or less, parked or
    // not, and notices when PreLfOnce turns 1. With a limit of 100 the page opens after about 99
    // counted seconds.
    if (time <= 1.0f) RouteToSecondChance("COMING HERE Time");
}

void GameManager::ShowHealthIcons(int health) {
    // The value counts losses, not what is left: 0 shows three bars, 2 shows one, 3 shows none and
    // ends the try. Any other value leaves the bars as they were.
    switch (health) {
        case 0:
            Show(bar_1, true), Show(bar_2, true), Show(bar_3, true);
            break;
        case 1:
            Show(bar_1, true), Show(bar_2, true), Show(bar_3, false);
            break;
        case 2:
            Show(bar_1, true), Show(bar_2, false), Show(bar_3, false);
            break;
        case 3:
            Show(bar_1, false), Show(bar_2, false), Show(bar_3, false);
            RouteToSecondChance("COMING HERE");
            break;
        default:
            break;
    }
}

// The second-chance page while it is not spent, else the level-fail page. A second chance
// given up is spent only once the fail page's delay has passed: until then the page stays up,
// its bar empty and its watch button gone (PreLf::ExitGame).
void GameManager::RouteToSecondChance(std::string_view logLine) {
    if (levelCompleted()) return;
    const int spent = engine().prefs().GetInt(keys::PreLfOnce);
    if (spent == 1) {
        ShowLevelFail();
    } else if (spent == 0) {
        Show(PreLfPage, true);
        engine().log().Info(logLine);
    }
}

void GameManager::ShowLevelFail() {
    if (levelCompleted()) return;
    // Kept beside the page's own state, so the failure stands even if the page is unset or hidden
    // again.
    levelFailed_ = true;
    Show(LevelFailPage, true);
}

bool GameManager::levelFailed() const {
    return levelFailed_ || (LevelFailPage && LevelFailPage->activeSelf());
}

void GameManager::DisplayTimer() {
    time -= ::engine::Component::time().deltaTime;
    if (timer) timer->text = FormatTimer(time);
}

std::string GameManager::FormatTimer(float seconds) {
    // After rounding to milliseconds, whole seconds are cut, not rounded: 99.9 gives 99900 ms and
    // "01:39", while 99.9996 gives 100000 ms and "01:40". Minutes wrap at 60.
    const long long ms = std::llround(static_cast<double>(seconds) * 1000.0);
    const long long minutes = (ms / 60000) % 60;
    const long long secs = (ms / 1000) % 60;
    auto d2 = [](long long v) {
        char buffer[24];
        std::snprintf(buffer, sizeof buffer, v < 0 ? "-%02lld" : "%02lld", std::llabs(v));
        return std::string(buffer);
    };
    return d2(minutes) + ":" + d2(secs);
}

void GameManager::ResetMyCar() {
    SavePointHandler* savePoints = SavePointHandler::_instance.get();
    if (!myCar || !savePoints || !savePoints->mg_CurrentSavepoint) return;
    const engine::Transform& point = savePoints->mg_CurrentSavepoint->transform();
    myCar->transform().SetLocalPosition(point.position());
    myCar->transform().SetLocalRotation(point.rotation());
    // FallLanding also takes a kinematic body as the sign that the bus is back on the road, and
    // stops damping its speed.
    if (auto* body = myCar->GetComponent<engine::Rigidbody>()) body->isKinematic = true;
}

void GameManager::ShowLevelComplete() {
    if (levelFailed()) return;
    // Only the first crossing is timed and graded; a second trigger would otherwise replace the
    // time with a later one.
    if (!levelCompleted_) {
        completedSeconds_ = attemptSeconds();
        newBestTime_ = keys::KeepBestTime(engine().prefs(), level_, completedSeconds_);
        stars_ = StarsFor(completedSeconds_, starTimesOf(level_));
        keys::KeepStars(engine().prefs(), level_, stars_);
    }
    levelCompleted_ = true;
    Show(PreLfPage, false);
    Show(LevelCompletePage, true);
}

void GameManager::ShowPreLfAfterFall() {
    if (levelCompleted()) return;
    // This flag sends a fall to the fail page as soon as the player gives up, without waiting for
    // PreLfOnce to reach 1 as the time and health route does.
    if (secondChanceGivenUp_)
        ShowLevelFail();
    else
        Show(PreLfPage, true);
}

StarTimes GameManager::starTimesOf(int levelIndex) const {
    // The clamp keeps the index inside the ten time limits: 12 is graded as index 9, whose limit
    // is 220.
    const auto index = static_cast<std::size_t>(std::clamp(levelIndex, 0, 9));
    const StarTimes own = index < starTimes.size() ? starTimes[index] : StarTimes{};
    return own.For(TimeLimits[index]);
}

float GameManager::attemptSeconds() const {
    // The subtraction is done in double and only the difference is narrowed, so a large clock
    // value is not rounded first.
    return static_cast<float>(::engine::Component::time().time - startTime_);
}

bool GameManager::levelCompleted() const {
    return levelCompleted_ || (LevelCompletePage && LevelCompletePage->activeSelf());
}

void GameManager::ShowPausePage() {
    // A paused level stands still; the pause page's buttons set the time scale back to 1.
    engine().time().timeScale = 0;
    Show(PausePage, true);
}

void GameManager::NeXtBtnClick() {
    LeaveAttempt(engine(), true);
}
// Retry leaves just as next does: both go to the menu's level selection, and neither loads a level
// itself.
void GameManager::RetryClick() {
    LeaveAttempt(engine(), true);
}
void GameManager::homeBtnClick() {
    LeaveAttempt(engine(), false);
}

void LeaveAttempt(engine::Engine& engine, bool toLevelSelection) {
    engine.time().timeScale = 1;
    if (toLevelSelection) engine.prefs().SetInt(keys::Lc, 1);
    engine.LoadScene(scenes::Menu);
}

void complete::OnTriggerEnter(engine::Collider& other) {
    if (IsPlayer(other) && GameManager::Instance) GameManager::Instance->ShowLevelComplete();
}

// A fall after the finish changes nothing, since ShowPreLfAfterFall returns once the level is
// complete.
void Fail::OnTriggerEnter(engine::Collider& other) {
    if (IsPlayer(other) && GameManager::Instance) GameManager::Instance->ShowPreLfAfterFall();
}

}  // namespace game
