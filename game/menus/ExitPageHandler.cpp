#include "game/menus/ExitPageHandler.h"

#include "engine/Ui.h"

#include "engine/Activity.h"
#include "engine/Engine.h"

namespace game {

engine::Ref<ExitPageHandler> ExitPageHandler::Instance;

namespace {

void Show(const engine::Ref<engine::Object>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void ExitPageHandler::Awake() {
    Instance = this;
    Show(ExitPage_NoAd, false);
    IsExitPageOpened = false;
}

// The key only toggles this page; any other page open at the time stays as it is.
void ExitPageHandler::Update() {
    if (!engine().input().GetKeyDown(engine::kBackKey)) return;
    if (engine::TopPageListensForKeys(engine())) return;  // the key is that page's
    if (IsExitPageOpened)
        Close();
    else
        Open();
}

void ExitPageHandler::Open() {
    Show(ExitPage_NoAd, true);
    IsExitPageOpened = true;
    gameObject().SetActive(true);
}

void ExitPageHandler::Close() {
    Show(ExitPage_NoAd, false);
    IsExitPageOpened = false;
}

void ExitPageHandler::NoClick() {
    IsExitPageOpened = false;
    Show(ExitPage_NoAd, false);
}

// Leaves the game the way the platform expects: the task goes behind the other apps, then the
// activity ends. Nothing is stored here; the activity flushes the store on its way out.
void ExitPageHandler::YesClick() {
    engine::Activity& activity = engine::Activity::Current(engine());
    activity.moveTaskToBack(true);
    activity.finish();
}

}  // namespace game
