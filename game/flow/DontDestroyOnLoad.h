#pragma once

#include "engine/Component.h"

namespace game {

// Keeps its own object, and with it the object's children, alive across every scene load.
class DontDestroyOnLoad : public engine::Component {
public:
    void Awake() override;
};

}  // namespace game
