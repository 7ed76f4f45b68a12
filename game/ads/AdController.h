#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace game {

// The ad network controller on the start-up object. It publishes itself when created, before
// AdManager's creation step writes its flags.
class AdController : public engine::Component {
public:
    static engine::Ref<AdController> Instance;

    void Awake() override;
};

}  // namespace game
