/*
 * Records which physical keys are down and, on each change, hands the engine's input the merged
 * state of that key and of any key it also counts as.
 */
#include "kit/KeyBoard.h"

#include <algorithm>

namespace kit {

std::vector<KeyAlias> ArrowKeysAsWasd() {
    using engine::KeyCode;
    return {{KeyCode::UpArrow, KeyCode::W},
            {KeyCode::DownArrow, KeyCode::S},
            {KeyCode::LeftArrow, KeyCode::A},
            {KeyCode::RightArrow, KeyCode::D}};
}

void KeyBoard::Press(engine::KeyCode key, bool held, engine::Input& input) {
    if (key == engine::KeyCode::None) return;
    // Stored before Held reads it: with the up arrow and W both down, letting go of W leaves W
    // held.
    physical_[static_cast<int>(key)] = held;
    input.SetKey(key, Held(key));
    for (const KeyAlias& alias : aliases_)
        if (alias.key == key) input.SetKey(alias.alsoCounts, Held(alias.alsoCounts));
}

void KeyBoard::ReleaseAll(engine::Input& input) {
    // Going through Press also lets go of the aliased keys.
    for (int key = 0; key < static_cast<int>(engine::KeyCode::Count); ++key)
        if (physical_[key]) Press(static_cast<engine::KeyCode>(key), false, input);
}

// Looks one alias deep; aliases do not chain.
bool KeyBoard::Held(engine::KeyCode key) const {
    if (physical_[static_cast<int>(key)]) return true;
    return std::any_of(aliases_.begin(), aliases_.end(), [this, key](const KeyAlias& alias) {
        return alias.alsoCounts == key && physical_[static_cast<int>(alias.key)];
    });
}

}  // namespace kit
