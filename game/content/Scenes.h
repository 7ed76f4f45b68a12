#pragma once

namespace engine {
class Engine;
}

namespace game::content {

// Registers every scene of the game in its build position.
void RegisterScenes(engine::Engine& engine);

void BuildStartupScene(engine::Engine& engine);
void BuildMenuScene(engine::Engine& engine);
void BuildLevelScene(engine::Engine& engine);

}  // namespace game::content
