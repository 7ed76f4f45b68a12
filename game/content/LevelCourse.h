#pragma once

#include "engine/Math.h"

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace game::content {

struct Course;

// Builds one course as the level object "Level<number>": its decks, the finish, the fall zone,
// the checkpoints, a bus stop with passengers, "InPos" and the "PickupBay", a drop-off with
// "outPos" and the "DropOffBay", a door gate, the moving obstacles and the DrivingLine the course
// is driven along, which knows the bays.
engine::Object& BuildCourse(engine::Engine& engine, const Course& course, int number);

// Where the bus's passenger door is: its middle, behind the front of the body, and its width (m).
inline constexpr float kDoorFromFront = 1.5f;
inline constexpr float kDoorWidth = 1.1f;

// The passengers' part of a bus whose body box is given in the bus's frame: the "BusDoor" on the
// right of the body by the front, and the seats "Seat1", "Seat2", free (hidden) at the start.
void BuildCabin(engine::Engine& engine, engine::Object& bus, engine::Vector3 bodyCenter,
                engine::Vector3 bodySize);

}  // namespace game::content
