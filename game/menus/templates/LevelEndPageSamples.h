#pragma once

#include "engine/Ref.h"
#include "game/menus/templates/TemplatePage.h"

namespace game {

// What the template level-complete and level-fail pages share: both open over the in-level
// page and lead back to the menu or to another attempt.
class LevelEndPageSample : public TemplatePage {
public:
    void NextClick();   // loads "MenuSample"
    void RetryClick();  // loads "InGameSample"
};

// The template level-complete page in "InGameSample", hidden until the in-level page opens it.
class LevelCompletePageSample : public LevelEndPageSample {
public:
    static engine::Ref<LevelCompletePageSample> Instance;

    void Awake() override;
    void Open();
};

// The template level-fail page in "InGameSample", hidden until the in-level page opens it.
class LevelFailPageSample : public LevelEndPageSample {
public:
    static engine::Ref<LevelFailPageSample> Instance;

    void Awake() override;
    void Open();
};

}  // namespace game
