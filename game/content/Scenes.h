#pragma once

#include "game/ads/AdSettings.h"

namespace engine {
class Engine;
}

namespace game::content {

// What a run may change about the content without rebuilding.
struct ContentSettings {
    AdSettings ads;
};

// Registers every scene of the game in its build position.
void RegisterScenes(engine::Engine& engine, const ContentSettings& settings = {});

void BuildStartupScene(engine::Engine& engine, const AdSettings& ads = {});
void BuildMenuScene(engine::Engine& engine);
void BuildLevelScene(engine::Engine& engine);

}  // namespace game::content
