#pragma once

#include <array>
#include <string_view>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Ref.h"
#include "engine/Ui.h"
#include "kit/VehicleSettings.h"

namespace engine {
class Engine;
class Prefs;
}  // namespace engine

namespace game {

// A driving action the keyboard's keys can be bound to: its store key, its name on the page and
// the binding it sets.
struct KeyAction {
    std::string_view key;
    std::string_view label;
    engine::KeyCode kit::KeyboardBindings::*binding;
};
inline constexpr int KeyActionCount = 5;
const std::array<KeyAction, KeyActionCount>& KeyActions();

// The key bound to an action: the stored one, else the default.
engine::KeyCode StoredKey(const engine::Prefs& prefs, const KeyAction& action);
// Puts the stored keys into the keyboard controller's bindings.
void ApplyStoredKeys(engine::Engine& engine);

// The settings' keys page: a row per driving action with the key bound to it. Pressing a row's
// button waits for the next key, which is stored as the action's key and used at once (Escape
// leaves the key as it was); Defaults stores the default keys. While it waits, the page hears
// every key (engine::ListensForKeys on its object).
class KeysPage : public engine::Component {
public:
    std::array<engine::Ref<engine::Text>, KeyActionCount> values;  // the key shown, by row

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    // Button handlers.
    void Listen(int row);
    void Defaults();
    void Refresh();

private:
    void SetListening(int row);
    int listening_ = -1;  // the row waiting for its key, or none
};

}  // namespace game
