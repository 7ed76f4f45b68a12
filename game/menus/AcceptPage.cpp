/*
 * Hands the policy addresses from the component's settings to the engine's URL opener.
 */
#include "game/menus/AcceptPage.h"

#include "engine/Engine.h"

namespace game {

void AcceptPage::Termsofuse() {
    engine().services().OpenURL(TermsOfUseUrl);
}

void AcceptPage::privacypolicy() {
    engine().services().OpenURL(PrivacyPolicyUrl);
}

}  // namespace game
