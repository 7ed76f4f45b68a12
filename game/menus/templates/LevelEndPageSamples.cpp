/*
 * Each end page publishes itself through its static Instance and hides on Awake, then opens under
 * its own page type. The buttons they share leave by loading a scene, so a retry starts the level
 * scene afresh.
 */
#include "game/menus/templates/LevelEndPageSamples.h"

#include "engine/Engine.h"
#include "game/flow/Scenes.h"

namespace game {

void LevelEndPageSample::NextClick() {
    engine().LoadScene(scenes::MenuSample);
}

void LevelEndPageSample::RetryClick() {
    engine().LoadScene(scenes::InGameSample);
}

engine::Ref<LevelCompletePageSample> LevelCompletePageSample::Instance;

void LevelCompletePageSample::Awake() {
    Instance = this;
    Hide();
}

void LevelCompletePageSample::Open() {
    OpenAs(PageType::LC);
}

engine::Ref<LevelFailPageSample> LevelFailPageSample::Instance;

void LevelFailPageSample::Awake() {
    Instance = this;
    Hide();
}

void LevelFailPageSample::Open() {
    OpenAs(PageType::LF);
}

}  // namespace game
