/*
 * Stores named bool parameters and adds up game time for each update the engine gives the
 * component.
 */
#include "engine/Animator.h"

#include "engine/Time.h"

namespace engine {

void Animator::SetBool(std::string_view name, bool value) {
    auto it = parameters_.find(name);
    if (it == parameters_.end())
        parameters_.emplace(std::string(name), value);
    else
        it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
    auto it = parameters_.find(name);
    // Reading an unset name never adds it to the map.
    return it != parameters_.end() && it->second;
}

void Animator::Update() {
    playingSeconds_ += time().deltaTime;
}

}  // namespace engine
