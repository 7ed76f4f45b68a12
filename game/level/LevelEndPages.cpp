/*
 * Runs the pages that finish or pause an attempt. Opening the completion page pays coins and may
 * unlock the next level, both written to prefs, then asks for an ad, as the fail page does. The
 * buttons leave through LeaveAttempt, where true leads to the level selection and false to the
 * main page; only resuming stays in the attempt.
 */
#include "game/level/LevelEndPages.h"

#include <string>

#include "engine/Engine.h"
#include "engine/prefs/Prefs.h"
#include "game/ads/AdManager.h"
#include "game/flow/Keys.h"
#include "game/level/GameManager.h"

namespace game {

namespace {

void ShowAdIfPossible() {
    if (AdManager::Instance) AdManager::Instance->ShowAd();
}

}  // namespace

int LevelComplete::ScoreFor(int level) {
    return level == 0 ? FirstLevelScore : LevelScoreAbove0;
}

void LevelComplete::Start() {
    engine::Prefs& prefs = engine().prefs();
    engine::Log& log = engine().log();
    const int level = keys::ReadInRange(prefs, keys::SelectLevelRange, log);
    LevelScore = ScoreFor(level);
    if (MyLevelScore) MyLevelScore->text = std::to_string(LevelScore);
    const int unlocked = keys::ReadInRange(prefs, keys::UnlockLevelsRange, log);
    // Only the furthest level moves the unlock on: with 2 stored, completing level 2 stores 3,
    // while replaying level 1 changes nothing.
    if (level >= unlocked) prefs.SetInt(keys::UnlockLevels, unlocked + 1);
    const int coins = keys::ReadInRange(prefs, keys::TotalCoinsRange, log);
    prefs.SetInt(keys::TotalCoins, keys::AddCoins(coins, LevelScore));
    ShowAdIfPossible();
}

void LevelComplete::NeXtBtnClick() {
    LeaveAttempt(engine(), true);
}

void LevelComplete::homeBtnClick() {
    LeaveAttempt(engine(), false);
}

void MyLevelFail::Start() {
    ShowAdIfPossible();
}

void MyLevelFail::RetryClick() {
    LeaveAttempt(engine(), true);
}

void MyLevelFail::homeBtnClick() {
    LeaveAttempt(engine(), false);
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

// "retry" brings the player to the level selection, "home" to the main page.
void PausePage::Leave(bool toLevelSelection) {
    gameObject().SetActive(false);
    LeaveAttempt(engine(), toLevelSelection);
}

}  // namespace game
