#pragma once

#include <vector>

#include "engine/Input.h"

namespace kit {

// A key that also counts as another while held.
struct KeyAlias {
    engine::KeyCode key;
    engine::KeyCode alsoCounts;
};
// The keyboard's driving keys: the arrow keys drive as W, A, S and D do. The window's keys and a
// script's `key` commands both go through this one list.
std::vector<KeyAlias> ArrowKeysAsWasd();

// The engine's key states from the physical ones: each key is held while it or a key aliased to
// it is held.
class KeyBoard {
public:
    explicit KeyBoard(std::vector<KeyAlias> aliases) : aliases_(std::move(aliases)) {}
    void Press(engine::KeyCode key, bool held, engine::Input& input);
    // Every physical key let go, as if the player had lifted every finger.
    void ReleaseAll(engine::Input& input);

private:
    bool Held(engine::KeyCode key) const;

    std::vector<KeyAlias> aliases_;
    bool physical_[static_cast<int>(engine::KeyCode::Count)] = {};
};

}  // namespace kit
