#pragma once

#include "engine/Ref.h"
#include "game/menus/templates/TemplatePage.h"

namespace game {

// The template level selection in "MenuSample", hidden until the menu's play button opens it.
class LevelSelectionSample : public TemplatePage {
public:
    static engine::Ref<LevelSelectionSample> Instance;

    void Awake() override;

    // Shows the page, then reports it.
    void Open();
    void SelectLevel();
    void BackClick();
};

}  // namespace game
