#pragma once

namespace engine {
class Engine;
}

namespace game {
class ExitPageHandler;
class GameManager;
}  // namespace game

namespace game::content {

// The level's on-screen display: the timer, the hearts, the coins, the speedometer, the pointer
// to the next checkpoint, the pause button and the on-screen driving controls.
void BuildLevelHud(engine::Engine& engine, GameManager& manager);
// The level-complete, level-fail, second-chance and pause pages, and the exit page.
void BuildLevelPages(engine::Engine& engine, GameManager& manager);
// The exit confirmation that the back key toggles; the menu and the level scene each have one.
ExitPageHandler& BuildExitPage(engine::Engine& engine);

}  // namespace game::content
