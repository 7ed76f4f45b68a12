/*
 * Turns key, button and axis changes that may arrive between frames into state that game code can
 * read during a frame. The setters store the held level and latch each change; BeginFrame then
 * publishes the latched changes as down and up, so it has to run once per frame before readers
 * ask. Held levels and axis values skip that step and show at once.
 */
#include "engine/Input.h"

namespace engine {

namespace {

// Indexed by the value of KeyCode, so the order must match the enum. A forgotten name still
// compiles and leaves an empty view at the end.
constexpr std::array<std::string_view, static_cast<std::size_t>(KeyCode::Count)> kKeyNames = {
    "None",       "A",         "B",          "C",           "D",
    "E",          "F",         "G",          "H",           "I",
    "J",          "K",         "L",          "M",           "N",
    "O",          "P",         "Q",          "R",           "S",
    "T",          "U",         "V",          "W",           "X",
    "Y",          "Z",         "Alpha0",     "Alpha1",      "Alpha2",
    "Alpha3",     "Alpha4",    "Alpha5",     "Alpha6",      "Alpha7",
    "Alpha8",     "Alpha9",    "UpArrow",    "DownArrow",   "LeftArrow",
    "RightArrow", "Space",     "Return",     "Escape",      "Tab",
    "Backspace",  "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt",    "RightAlt",
};

}  // namespace

std::string_view KeyName(KeyCode key) {
    return kKeyNames[static_cast<std::size_t>(key)];
}

KeyCode KeyFromName(std::string_view name) {
    for (std::size_t i = 1; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

// Only a change of level latches, so a repeated press report adds nothing. A press and release
// between two frames sets both latches: the next frame reads down and up true, held false.
void Input::Set(State& s, bool held) {
    if (held && !s.held) s.pressedSinceFrame = true;
    if (!held && s.held) s.releasedSinceFrame = true;
    s.held = held;
}

void Input::Advance(State& s) {
    s.down = s.pressedSinceFrame;
    s.up = s.releasedSinceFrame;
    // Clearing the latches limits each edge to one frame.
    s.pressedSinceFrame = s.releasedSinceFrame = false;
}

void Input::SetKey(KeyCode key, bool held) {
    // None is dropped, so the result of KeyFromName for an unknown name can be passed in.
    if (key != KeyCode::None) Set(keys_[static_cast<std::size_t>(key)], held);
}

void Input::SetButton(std::string_view name, bool held) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), State{}).first;
    Set(it->second, held);
}

void Input::SetAxis(std::string_view name, float value) {
    auto it = axes_.find(name);
    if (it == axes_.end()) it = axes_.emplace(std::string(name), 0.0f).first;
    it->second = value;
}

void Input::BeginFrame() {
    for (auto& s : keys_) Advance(s);
    for (auto& [name, s] : buttons_) Advance(s);
}

const Input::State* Input::button(std::string_view name) const {
    // While blocked, every button reads as unknown, yet setters and BeginFrame keep its state
    // current.
    if (blocked_) return nullptr;
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : &it->second;
}

bool Input::GetButton(std::string_view name) const {
    const State* s = button(name);
    return s && s->held;
}

bool Input::GetButtonDown(std::string_view name) const {
    const State* s = button(name);
    return s && s->down;
}

bool Input::GetButtonUp(std::string_view name) const {
    const State* s = button(name);
    return s && s->up;
}

float Input::GetAxis(std::string_view name) const {
    if (blocked_) return 0.0f;
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

}  // namespace engine
