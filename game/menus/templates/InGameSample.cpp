/*
 * Runs the in-level page: Awake publishes it in Instance, Start locks both buttons and schedules
 * their release, and each button then opens its level-end page through that page's own Instance.
 */
#include "game/menus/templates/InGameSample.h"

#include <cassert>

#include "game/menus/templates/LevelEndPageSamples.h"

namespace game {

engine::Ref<InGameSample> InGameSample::Instance;

void InGameSample::Awake() {
    Instance = this;
}

void InGameSample::Start() {
    assert(LCBtn && LFBtn && "the in-level template page needs both of its buttons");
    LCBtn->interactable = false;
    LFBtn->interactable = false;
    // The delay is counted from Start, so calling Open later neither locks the buttons again nor
    // restarts it.
    Invoke(&InGameSample::EnableBtns, ButtonsDelay);
    Report(PageType::InGame);
}

// The page reports itself when it starts, not here.
void InGameSample::Open() {
    Show();
}

void InGameSample::ShowLevelComplete() {
    Published(LevelCompletePageSample::Instance).Open();
}

void InGameSample::ShowLevelFail() {
    Published(LevelFailPageSample::Instance).Open();
}

void InGameSample::EnableBtns() {
    LCBtn->interactable = true;
    LFBtn->interactable = true;
}

}  // namespace game
