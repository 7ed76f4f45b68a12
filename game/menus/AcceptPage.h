#pragma once

#include <string>

#include "engine/Component.h"

namespace game {

// The consent page shown on the first run: each button opens one of the two policy documents in
// the platform's browser and leaves the page open.
class AcceptPage : public engine::Component {
public:
    std::string TermsOfUseUrl;     // setting: the terms-of-use page
    std::string PrivacyPolicyUrl;  // setting: the privacy-policy page

    void Termsofuse();
    void privacypolicy();
};

}  // namespace game
