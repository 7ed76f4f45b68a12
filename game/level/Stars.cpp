/*
 * Rates a finish time against limits resolved from the level's time limit: with 100 seconds, unset
 * limits become 60 and 80.
 */
#include "game/level/Stars.h"

#include <cmath>

namespace game {

StarTimes StarTimes::For(float timeLimit) const {
    return {three > 0 ? three : timeLimit * ThreeStarShare,
            two > 0 ? two : timeLimit * TwoStarShare};
}

int StarsFor(float seconds, const StarTimes& times) {
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    if (seconds <= times.three) return 3;
    if (seconds <= times.two) return 2;
    return 1;
}

}  // namespace game
