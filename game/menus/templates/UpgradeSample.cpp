/*
 * Awake publishes the page in Instance and hides it until Open; the select button loads the
 * gameplay scene, while back needs a published level selection page.
 */
#include "game/menus/templates/UpgradeSample.h"

#include "engine/Engine.h"
#include "game/flow/Scenes.h"
#include "game/menus/templates/LevelSelectionSample.h"

namespace game {

engine::Ref<UpgradeSample> UpgradeSample::Instance;

void UpgradeSample::Awake() {
    Instance = this;
    Hide();
}

void UpgradeSample::Open() {
    OpenAs(PageType::Upgrade);
}

void UpgradeSample::SelectUpgrade() {
    engine().LoadScene(scenes::InGameSample);
}

void UpgradeSample::BackClick() {
    Close();
    Published(LevelSelectionSample::Instance).Open();
}

}  // namespace game
