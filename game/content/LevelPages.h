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
// The level-complete, level-fail, second-chance and pause pages, and the exit page.
void BuildLevelPages(engine::Engine& engine, GameManager& manager);
// The exit confirmation that the back key toggles; the menu and the level scene each have one.
void BuildExitPage(engine::Engine& engine);

}  // namespace game::content
