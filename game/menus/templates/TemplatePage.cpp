/*
 * Shows or hides a page by switching its whole object active or inactive; OpenAs activates it
 * before the ad manager, if there is one, runs its actions.
 */
#include "game/menus/templates/TemplatePage.h"

#include "engine/Object.h"
#include "game/ads/AdManager.h"

namespace game {

void TemplatePage::Close() {
    Hide();
}

void TemplatePage::Show() {
    gameObject().SetActive(true);
}

void TemplatePage::Hide() {
    gameObject().SetActive(false);
}

void TemplatePage::Report(PageType page) {
    if (AdManager::Instance) AdManager::Instance->RunActions(page, 1, 0);
}

void TemplatePage::OpenAs(PageType page) {
    Show();
    Report(page);
}

}  // namespace game
