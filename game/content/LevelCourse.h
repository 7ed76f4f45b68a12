#pragma once

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace game::content {

struct Course;

// Builds one course as the level object "Level<number>": its decks, the finish, the fall zone,
// the checkpoints, a bus stop with passengers and "InPos", a drop-off with "outPos", a door
// gate, the moving obstacles and the DrivingLine the course is driven along.
engine::Object& BuildCourse(engine::Engine& engine, const Course& course, int number);

}  // namespace game::content
