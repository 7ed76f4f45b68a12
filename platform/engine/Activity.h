#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/Input.h"

namespace engine {

class Engine;

// The key that a phone's back button produces.
inline constexpr KeyCode kBackKey = KeyCode::Escape;

// The platform activity the game runs in: the stand-in for the phone's app window. It lives on a
// persistent object of its own, created on first use. Sending the task to the background pauses
// the game (every component hears OnApplicationPause(true); the store is flushed). Finishing the
// activity ends the run after the current frame, with the store flushed; a runner then exits
// normally.
class Activity : public Component {
public:
    static constexpr std::string_view kObjectName = "Activity";
    // The activity of `engine`.
    static Activity& Current(Engine& engine);

    // Moves the game's task behind the other apps. `nonRoot` is accepted for any activity of the
    // task. Returns false when the task is already in the background or the activity finishing.
    bool moveTaskToBack(bool nonRoot);
    // Ends the activity; the run stops after this frame. A second call changes nothing.
    void finish();

    bool inBackground() const { return inBackground_; }
    bool isFinishing() const { return finishing_; }

private:
    bool inBackground_ = false;
    bool finishing_ = false;
};

}  // namespace engine
