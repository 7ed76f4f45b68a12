#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace engine {

enum class KeyCode {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Space,
    Return,
    Escape,
    Tab,
    Backspace,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Count
};

// The key's name as scripts and bindings write it ("Escape", "UpArrow", "W", "Alpha1").
std::string_view KeyName(KeyCode key);
// KeyCode::None when the name is unknown.
KeyCode KeyFromName(std::string_view name);

// Keys, named buttons and named axes. A driver (script, window) sets states between frames;
// BeginFrame turns what happened since the last frame into this frame's down and up edges,
// so a press and release between two frames still shows as both edges.
class Input {
public:
    bool GetKey(KeyCode key) const { return state(key).held; }
    bool GetKeyDown(KeyCode key) const { return state(key).down; }
    bool GetKeyUp(KeyCode key) const { return state(key).up; }

    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    // 0 for an axis nobody has set.
    float GetAxis(std::string_view name) const;
    // Visits the name of every button a driver has set, in name order.
    template <class F>
    void ForEachButtonName(F&& visit) const {
        for (const auto& entry : buttons_) visit(std::string_view(entry.first));
    }

    // While blocked (the application is paused), every key, button and axis reads as untouched;
    // the drivers' states go on, so held keys read as held again once it ends, without edges.
    void SetBlocked(bool blocked) { blocked_ = blocked; }
    bool blocked() const { return blocked_; }

    // Driver side.
    void SetKey(KeyCode key, bool held);
    void SetButton(std::string_view name, bool held);
    void SetAxis(std::string_view name, float value);
    void BeginFrame();

private:
    struct State {
        bool held = false, down = false, up = false;
        bool pressedSinceFrame = false, releasedSinceFrame = false;
    };
    const State& state(KeyCode key) const {
        static constexpr State kUntouched{};
        return blocked_ ? kUntouched : keys_[static_cast<std::size_t>(key)];
    }
    const State* button(std::string_view name) const;
    static void Set(State& s, bool held);
    static void Advance(State& s);

    std::array<State, static_cast<std::size_t>(KeyCode::Count)> keys_{};
    std::map<std::string, State, std::less<>> buttons_;
    std::map<std::string, float, std::less<>> axes_;
    bool blocked_ = false;
};

}  // namespace engine
