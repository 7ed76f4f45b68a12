#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace game::content {

// One point of a course's driving line: where to be, and how fast to be going there.
struct Waypoint {
    engine::Vector3 position;  // world, on the road surface
    float speed = 0;           // km/h, the target speed on reaching this point
};

// The line a driver follows over one course, from the spawn point to the finish, on the
// course's level object. The autopilot steers along it and paces itself by its target speeds.
class DrivingLine : public engine::Component {
public:
    std::vector<Waypoint> points;
};

}  // namespace game::content
