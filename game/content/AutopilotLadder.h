#pragma once

#include <vector>

namespace game::content {

struct GameData;

// One level driven by the autopilot.
struct LevelDrive {
    bool completed = false;  // reached the finish within the level's time limit
    float seconds = 0;       // s of the limit used, to the finish or until the attempt ended
    float limit = 0;         // s, the level's time limit
};

// The autopilot drives every level of `data` with the bus at garage index `bus` in the real
// level scene, from the spawn point to the finish, stopping in every bay as in the campaign: the
// ladder of the garage is the difference between two buses' times. One physics step a frame.
std::vector<LevelDrive> DriveEveryLevel(const GameData& data, int bus);

}  // namespace game::content
