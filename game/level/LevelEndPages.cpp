/*
 * Ends or interrupts a level: completion pays coins and may open the next level, failure only asks
 * for an ad, and the pause page resumes or leaves. Each way out goes through LeaveToMenu, which
 * loads the menu scene. The choice of menu page travels in the prefs store, as menumanager::Start
 * runs in another scene.
 */
#include "game/level/LevelEndPages.h"

#include <limits>
#include <string>

#include "engine/Engine.h"
#include "engine/prefs/Prefs.h"
#include "game/ads/AdManager.h"
#include "game/flow/Keys.h"
#include "game/flow/Scenes.h"

namespace game {

namespace {

void ShowAdIfPossible() {
    if (AdManager::Instance) AdManager::Instance->ShowAd();
}

// "next" and "retry" bring the player to the level selection, "home" to the main page.
void LeaveToMenu(engine::Engine& engine, bool toLevelSelection) {
    // Stored before the scene load; menumanager::Start reads the 1, opens level selection and sets
    // it back to 0.
    if (toLevelSelection) engine.prefs().SetInt(keys::Lc, 1);
    engine.LoadScene(scenes::Menu);
}

// A balance near the top of the int range stays there rather than wrapping to a negative one.
int AddCoins(int balance, int reward) {
    // Comparing with the room left avoids forming an overflowing sum: 100 short of the maximum, a
    // reward of 720 returns the maximum.
    const int room = std::numeric_limits<int>::max() - balance;
    return reward > room ? std::numeric_limits<int>::max() : balance + reward;
}

}  // namespace

int LevelComplete::ScoreFor(int level) {
    return level == 0 ? FirstLevelScore : LevelScoreAbove0;
}

void LevelComplete::Start() {
    engine::Prefs& prefs = engine().prefs();
    const int level = prefs.GetInt(keys::SelectLevel);
    LevelScore = ScoreFor(level);
    if (MyLevelScore) MyLevelScore->text = std::to_string(LevelScore);
    const int unlocked = prefs.GetInt(keys::UnlockLevels);
    // Finishing level 3 with 3 stored raises it to 4, while replaying level 1 leaves it alone but
    // still pays.
    if (level >= unlocked) prefs.SetInt(keys::UnlockLevels, unlocked + 1);
    prefs.SetInt(keys::TotalCoins, AddCoins(prefs.GetInt(keys::TotalCoins), LevelScore));
    ShowAdIfPossible();
}

void LevelComplete::NeXtBtnClick() {
    LeaveToMenu(engine(), true);
}

void LevelComplete::homeBtnClick() {
    LeaveToMenu(engine(), false);
}

void MyLevelFail::Start() {
    ShowAdIfPossible();
}

void MyLevelFail::RetryClick() {
    LeaveToMenu(engine(), true);
}

void MyLevelFail::homeBtnClick() {
    LeaveToMenu(engine(), false);
}

void PausePage::ResumeClick() {
    engine().time().timeScale = 1;
    gameObject().SetActive(false);
}

void PausePage::RetryClick() {
    Leave(true);
}

void PausePage::HomeClick() {
    Leave(false);
}

void PausePage::Leave(bool toLevelSelection) {
    engine().time().timeScale = 1;
    gameObject().SetActive(false);
    LeaveToMenu(engine(), toLevelSelection);
}

}  // namespace game
