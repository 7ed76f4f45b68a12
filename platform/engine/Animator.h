#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/Component.h"

namespace engine {

// An object's animation state: which animation set it plays and the bool parameters that pick
// among its poses. A front-end draws the poses; the engine only keeps the state and how long the
// animator has been playing. A disabled animator holds its pose and its clock.
class Animator : public Component {
public:
    std::string controller;  // name of the animation set, for front-ends

    void SetBool(std::string_view name, bool value);
    // False for a parameter nobody has set.
    bool GetBool(std::string_view name) const;
    const std::map<std::string, bool, std::less<>>& parameters() const { return parameters_; }
    // Seconds of game time played while enabled on an active object.
    double playingSeconds() const { return playingSeconds_; }

    void Update() override;

private:
    std::map<std::string, bool, std::less<>> parameters_;
    double playingSeconds_ = 0;
};

}  // namespace engine
