/*
 * Publishes itself on Awake and hides until opened. Choosing a level opens the upgrade page before
 * closing this one, while going back closes this one before opening the menu.
 */
#include "game/menus/templates/LevelSelectionSample.h"

#include "game/menus/templates/MenuSample.h"
#include "game/menus/templates/UpgradeSample.h"

namespace game {

engine::Ref<LevelSelectionSample> LevelSelectionSample::Instance;

void LevelSelectionSample::Awake() {
    Instance = this;
    Hide();
}

void LevelSelectionSample::Open() {
    OpenAs(PageType::LvlSelection);
}

void LevelSelectionSample::SelectLevel() {
    Published(UpgradeSample::Instance).Open();
    Close();
}

void LevelSelectionSample::BackClick() {
    Close();
    Published(MenuSample::Instance).Open();
}

}  // namespace game
