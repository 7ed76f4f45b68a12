#pragma once

#include <memory>

#include "game/ads/AdSettings.h"

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace game::content {

struct BusDesign;
struct GameData;

// What a run may change about the content without rebuilding.
struct ContentSettings {
    AdSettings ads;
    // The courses and buses; null for the shipped ones.
    std::shared_ptr<const GameData> data;
};

// Registers every scene of the game in its build position.
void RegisterScenes(engine::Engine& engine, const ContentSettings& settings = {});

void BuildStartupScene(engine::Engine& engine, const AdSettings& ads = {});
// The menu and level scenes of the shipped data, and of the given data.
void BuildMenuScene(engine::Engine& engine);
void BuildLevelScene(engine::Engine& engine);
void BuildMenuSceneFrom(engine::Engine& engine, const GameData& data);
void BuildLevelSceneFrom(engine::Engine& engine, const GameData& data);

// One bus of the garage as the level scene holds it, "Bus<number>": a rigid body on four wheels
// driven by its own vehicle controller; its body's box carries the "Player" tag and the colour.
engine::Object& BuildBus(engine::Engine& engine, const BusDesign& design, int number);

}  // namespace game::content
