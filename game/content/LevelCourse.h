#pragma once

namespace engine {
class Engine;
}

namespace game {
class GameManager;
}

namespace game::content {

// Places what every course carries besides its deck: the checkpoint registry and, on each of
// the manager's level objects, checkpoints, a bus stop with passengers and "InPos", a drop-off
// with "outPos", a door and the moving obstacles. Call once the levels are built.
void PlaceCourseContent(engine::Engine& engine, GameManager& manager);

}  // namespace game::content
