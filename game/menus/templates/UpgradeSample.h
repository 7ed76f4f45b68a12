#pragma once

#include "engine/Ref.h"
#include "game/menus/templates/TemplatePage.h"

namespace game {

// The template upgrade page in "MenuSample": its select button starts "InGameSample".
class UpgradeSample : public TemplatePage {
public:
    static engine::Ref<UpgradeSample> Instance;

    void Awake() override;

    // Shows the page, then reports it.
    void Open();
    void SelectUpgrade();
    void BackClick();
};

}  // namespace game
