/*
 * Works out the leaf's angle afresh from the animator's playing time on each update, so no
 * rounding error builds up.
 */
#include "game/content/DoorSwing.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace game::content {

void DoorSwing::Update() {
    const auto* animator = GetComponent<engine::Animator>();
    if (!animator || openSeconds <= 0) return;
    // With the defaults, 0.6 s gives half of 90 degrees, 45; the cap holds the leaf there after
    // 1.2 s.
    const double share = std::min(1.0, animator->playingSeconds() / openSeconds);
    transform().SetLocalRotation(
        engine::Quaternion::Euler(0, openAngle * static_cast<float>(share), 0));
}

}  // namespace game::content
