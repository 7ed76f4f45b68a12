#include "game/level/PreLf.h"

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "game/ads/AdManager.h"
#include "game/flow/Keys.h"
#include "game/level/GameManager.h"
#include "game/level/SavePoints.h"

namespace game {

namespace {

void Hide(const engine::Ref<engine::Object>& object) {
    if (object) object->SetActive(false);
}

}  // namespace

// Runs the first time the page is shown in a load of the level scene; later showings go on
// from the fill the bar had.
void PreLf::Start() {
    countTimer = 1;
    isShowing = true;
}

void PreLf::Update() {
    if (isShowing) {
        countTimer -= DrainPerSecond * time().deltaTime;
        if (fillBar) fillBar->fillAmount = engine::Clamp01(countTimer);
    }
    if (countTimer <= 0 && isShowing) {
        isShowing = false;
        ExitGame();
    }
}

void PreLf::ContinueGame() {
    engine().log().Info("---- MenuWatchVideo Click");
    // Without an ad manager no video can come, so the page simply stays open.
    if (!AdManager::Instance) return;
    engine::Ref<PreLf> self = this;
    AdManager::Instance->ShowRewardVideoWithCallback([self](bool rewarded) {
        if (rewarded && self) self->TestContinueGame();
    });
}

void PreLf::TestContinueGame() {
    // A reward that arrives after the second chance was given up comes too late: the level-fail
    // page is, or is about to be, the outcome of this attempt. One that arrives after the
    // finish has nothing left to continue.
    if (givenUp_) {
        engine().log().Info("---- Continue too late: the second chance was given up");
        return;
    }
    GameManager* gm = GameManager::Instance.get();
    if (gm && gm->levelCompleted()) {
        engine().log().Info("---- Continue too late: the level is complete");
        return;
    }
    // A player who paused meanwhile resumes by themselves.
    if (!(gm && gm->PausePage && gm->PausePage->activeSelf())) engine().time().timeScale = 1;
    SavePointHandler* savePoints = SavePointHandler::_instance.get();
    if (!savePoints || !savePoints->mg_CurrentSavepoint) {
        engine().LoadScene(engine().activeScene().buildIndex);
        return;
    }
    if (!gm) return;
    GameManager& manager = *gm;
    manager.ResetMyCar();
    Hide(manager.PreLfPage);
    engine::Prefs& prefs = engine().prefs();
    prefs.SetInt(keys::Health, 0);
    if (manager.time <= TimeOutLeft) manager.time = GrantedSeconds;
    prefs.SetInt(keys::PreLfOnce, 1);
    Invoke(&PreLf::activeBus, FreezeSeconds);
}

void PreLf::ExitGame() {
    givenUp_ = true;
    Hide(watchButton);
    if (GameManager::Instance) {
        GameManager::Instance->GiveUpSecondChance();
        Hide(GameManager::Instance->PreLfPage);
    }
    Invoke(&PreLf::CallExit, FailPageDelay);
}

void PreLf::CallExit() {
    if (!GameManager::Instance) return;
    GameManager& manager = *GameManager::Instance;
    Hide(manager.PreLfPage);
    engine().prefs().SetInt(keys::PreLfOnce, 1);
    manager.ShowLevelFail();
}

void PreLf::activeBus() {
    if (!GameManager::Instance || !GameManager::Instance->myCar) return;
    if (auto* body = GameManager::Instance->myCar->GetComponent<engine::Rigidbody>())
        body->isKinematic = false;
}

}  // namespace game
