#pragma once

#include "engine/Ref.h"
#include "engine/Ui.h"
#include "game/menus/templates/TemplatePage.h"

namespace game {

// The template in-level page in "InGameSample". Its level-complete and level-fail buttons wait
// ButtonsDelay seconds after the scene starts before they can be pressed.
class InGameSample : public TemplatePage {
public:
    static engine::Ref<InGameSample> Instance;

    static constexpr float ButtonsDelay = 3.0f;  // seconds of game time

    engine::Ref<engine::Button> LCBtn;  // opens the level-complete page
    engine::Ref<engine::Button> LFBtn;  // opens the level-fail page

    void Awake() override;
    // Disables both buttons until EnableBtns and reports the page.
    void Start() override;

    // Shows the page; the page reports itself only when it starts.
    void Open();
    void ShowLevelComplete();
    void ShowLevelFail();
    void EnableBtns();
};

}  // namespace game
