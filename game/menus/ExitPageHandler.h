#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"

namespace game {

// The exit confirmation: the back key opens it and a second press closes it; its yes button
// sends the game to the background and ends its activity.
class ExitPageHandler : public engine::Component {
public:
    static engine::Ref<ExitPageHandler> Instance;

    engine::Ref<engine::Object> ExitPage_NoAd;  // the page with the yes and no buttons
    bool IsExitPageOpened = false;

    void Awake() override;
    void Update() override;

    void Open();
    void Close();
    void NoClick();
    void YesClick();
};

}  // namespace game
