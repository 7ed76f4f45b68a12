#pragma once

namespace engine {
class Engine;
}

namespace game {
class GameManager;
}

namespace game::content {

// The level's on-screen display: the timer, the three health icons and the pause button.
void BuildLevelHud(engine::Engine& engine, GameManager& manager);
// The level-complete, level-fail, second-chance and pause pages.
void BuildLevelPages(engine::Engine& engine, GameManager& manager);

}  // namespace game::content
