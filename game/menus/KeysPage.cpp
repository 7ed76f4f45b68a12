/*
 * Lets the player rebind the driving keys and keeps the store, the live bindings and the page's
 * text in step. Listen marks a row as waiting; LateUpdate takes the next key pressed, stores it by
 * name and has ApplyStoredKeys copy the store into the vehicle settings. The KeyActions table
 * links each row to its store key, label and binding.
 */
#include "game/menus/KeysPage.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/Keys.h"
#include "kit/KeyBoard.h"

namespace game {

namespace {

const kit::KeyboardBindings kDefaults;

// The key pressed this frame, None when none was. An arrow key also counts as the letter it
// stands for (kit::ArrowKeysAsWasd): the arrow is the key pressed.
engine::KeyCode PressedKey(const engine::Input& input) {
    // Asked before the scan below, which could otherwise meet the letter's code first and report W
    // for an up arrow.
    for (const kit::KeyAlias& alias : kit::ArrowKeysAsWasd())
        if (input.GetKeyDown(alias.key)) return alias.key;
    // When several keys go down in one frame, the lowest code wins.
    for (int k = 1; k < static_cast<int>(engine::KeyCode::Count); ++k)
        if (input.GetKeyDown(static_cast<engine::KeyCode>(k)))
            return static_cast<engine::KeyCode>(k);
    return engine::KeyCode::None;
}

}  // namespace

const std::array<KeyAction, KeyActionCount>& KeyActions() {
    using B = kit::KeyboardBindings;
    // The order is the page's row order: `listening_` and `values` index into it, so moving an
    // entry moves its row.
    static const std::array<KeyAction, KeyActionCount> actions = {{
        {keys::KeyThrottle, "Throttle", &B::throttle},
        {keys::KeyBrake, "Brake", &B::brake},
        {keys::KeySteerLeft, "Steer left", &B::steerLeft},
        {keys::KeySteerRight, "Steer right", &B::steerRight},
        {keys::KeyHandbrake, "Handbrake", &B::handbrake},
    }};
    return actions;
}

engine::KeyCode StoredKey(const engine::Prefs& prefs, const KeyAction& action) {
    // A stored name that reads as None falls back to the action's own default.
    const engine::KeyCode stored = engine::KeyFromName(prefs.GetString(action.key));
    return stored == engine::KeyCode::None ? kDefaults.*action.binding : stored;
}

void ApplyStoredKeys(engine::Engine& engine) {
    kit::KeyboardBindings& bindings = kit::VehicleSettings::Of(engine).keyboard;
    for (const KeyAction& action : KeyActions())
        bindings.*action.binding = StoredKey(engine.prefs(), action);
}

void KeysPage::OnEnable() {
    SetListening(-1);
}

void KeysPage::OnDisable() {
    SetListening(-1);
}

// After every Update, so that the back key that cancels the wait is no other page's this frame.
void KeysPage::LateUpdate() {
    if (listening_ < 0) return;
    if (const engine::KeyCode key = PressedKey(engine().input()); key != engine::KeyCode::None) {
        // Escape ends the wait and keeps the old binding, so it can't be assigned here.
        if (key != engine::KeyCode::Escape) {
            const KeyAction& action = KeyActions()[static_cast<std::size_t>(listening_)];
            engine().prefs().SetString(action.key, engine::KeyName(key));
            engine().log().Info("keys: " + std::string(action.label) + " is " +
                                std::string(engine::KeyName(key)));
            ApplyStoredKeys(engine());
        }
        SetListening(-1);
    }
}

void KeysPage::Listen(int row) {
    SetListening(row);
}

void KeysPage::Defaults() {
    for (const KeyAction& action : KeyActions())
        engine().prefs().SetString(action.key, engine::KeyName(kDefaults.*action.binding));
    // Reads the names back from the store, so it has to follow the loop above.
    ApplyStoredKeys(engine());
    SetListening(-1);
}

// A row of -1 means none is waiting. Refresh reads `listening_`, so it must come after the
// assignment.
void KeysPage::SetListening(int row) {
    listening_ = row;
    if (auto* listener = gameObject().GetComponent<engine::ListensForKeys>())
        listener->SetEnabled(row >= 0);
    Refresh();
}

void KeysPage::Refresh() {
    for (int i = 0; i < KeyActionCount; ++i) {
        engine::Text* value = values[static_cast<std::size_t>(i)].get();
        if (!value) continue;
        value->text = i == listening_
                          ? "Press a key"
                          : std::string(engine::KeyName(StoredKey(
                                engine().prefs(), KeyActions()[static_cast<std::size_t>(i)])));
    }
}

}  // namespace game
