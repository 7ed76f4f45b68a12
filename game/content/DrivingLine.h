#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "game/level/Passengers.h"

namespace game::content {

// One point of a course's driving line: where to be, and how fast to be going there.
struct Waypoint {
    engine::Vector3 position;  // world, on the road surface
    float speed = 0;           // km/h, the target speed on reaching this point
};

// The line a driver follows over one course, from the spawn point to the finish, on the
// course's level object. The autopilot steers along it, paces itself by its target speeds and
// stops in the course's parking bays.
class DrivingLine : public engine::Component {
public:
    std::vector<Waypoint> points;
    std::vector<engine::Ref<ParkingBay>> bays;
};

}  // namespace game::content
