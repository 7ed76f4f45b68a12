#pragma once

namespace game {

// The times a completed attempt at a level earns its stars by: three stars at most `three`
// seconds, two at most `two`, one for any other finish. A time of 0 stands for its share of the
// level's time limit.
struct StarTimes {
    static constexpr float ThreeStarShare = 0.6f;  // of the time limit
    static constexpr float TwoStarShare = 0.8f;

    float three = 0;
    float two = 0;

    // These times, each 0 replaced by its share of `timeLimit`.
    StarTimes For(float timeLimit) const;
};

// The stars, 1 to 3, of a level completed in `seconds`; 0 for no finish (a time that is not a
// positive number).
int StarsFor(float seconds, const StarTimes& times);

}  // namespace game
