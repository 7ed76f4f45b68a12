#include <string>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/content/DrivingLine.h"
#include "game/content/LevelCourse.h"
#include "game/content/LevelPages.h"
#include "game/content/Scenes.h"
#include "game/level/GameManager.h"
#include "game/vehicle/BusSetup.h"
#include "kit/VehicleCamera.h"

namespace game::content {

namespace {

constexpr int kLevelCount = 10;
constexpr int kBusCount = 12;
constexpr float kDeckTop = 10.0f;      // metres above the fall zone's floor
constexpr float kDeckLength = 400.0f;  // metres, from z = -10
constexpr float kDeckWidth = 12.0f;
constexpr float kFinishZ = 370.0f;

engine::BoxCollider& AddBox(engine::Object& object, engine::Vector3 center, engine::Vector3 size,
                            bool trigger) {
    auto& box = object.AddComponent<engine::BoxCollider>();
    box.center = center;
    box.size = size;
    box.isTrigger = trigger;
    return box;
}

// A straight elevated deck with a finish line near its end and a fall zone under it all.
engine::Object& BuildLevel(engine::Engine& engine, int index) {
    engine::Object& level = engine.CreateObject("Level" + std::to_string(index + 1));
    engine::Object& deck = engine.CreateObject("Deck", &level);
    AddBox(deck, {0, kDeckTop - 0.5f, kDeckLength / 2 - 10}, {kDeckWidth, 1, kDeckLength}, false);

    engine::Object& finish = engine.CreateObject("Finish", &level);
    AddBox(finish, {0, kDeckTop + 3, kFinishZ}, {kDeckWidth, 6, 4}, true);
    finish.AddComponent<complete>();

    engine::Object& fallZone = engine.CreateObject("FallZone", &level);
    AddBox(fallZone, {0, -1, kDeckLength / 2}, {1000, 2, 1000 + kDeckLength}, true);
    fallZone.AddComponent<Fail>();
    return level;
}

// A bus: a rigid body of bus size and mass on four wheels, driven by its own vehicle controller;
// its collider object carries the "Player" tag.
engine::Object& BuildBus(engine::Engine& engine, int index) {
    engine::Object& bus = engine.CreateObject("Bus" + std::to_string(index + 1));
    bus.SetTag("MyPlayer");
    auto& body = bus.AddComponent<engine::Rigidbody>();
    body.mass = 11000.0f + 500.0f * static_cast<float>(index);
    engine::Object& shell = engine.CreateObject("Body", &bus);
    shell.SetTag("Player");
    AddBox(shell, {0, 1.6f, 0}, {2.55f, 3.2f, 12.0f}, false);
    SetUpBus(bus, BusSpecForMass(body.mass));
    return bus;
}

// The placeholder course's driving line: down the middle of the deck, through the finish line.
void AddDrivingLine(engine::Object& level) {
    constexpr float kCruise = 60;  // km/h
    auto& line = level.AddComponent<DrivingLine>();
    line.points = {{{0, kDeckTop, 0}, kCruise}, {{0, kDeckTop, kFinishZ + 15}, kCruise}};
}

}  // namespace

// The level scene: the attempt manager with the ten courses, the twelve buses and the pages.
void BuildLevelScene(engine::Engine& engine) {
    engine::Object& managerObject = engine.CreateObject("GameManager");
    auto& manager = managerObject.AddComponent<GameManager>();

    engine::Object& spawnPoints = engine.CreateObject("SpawnPoints");
    for (int i = 0; i < kLevelCount; ++i) {
        engine::Object& level = BuildLevel(engine, i);
        AddDrivingLine(level);
        manager.Levels.emplace_back(level);
        engine::Object& spawn =
            engine.CreateObject("SpawnPoint" + std::to_string(i + 1), &spawnPoints);
        spawn.transform().SetPosition({0, kDeckTop + 0.05f, 0});
        manager.SpawnPoints.emplace_back(spawn);
    }
    for (int i = 0; i < kBusCount; ++i) manager.buses.emplace_back(BuildBus(engine, i));
    PlaceCourseContent(engine, manager);

    // The follow camera: without a target it follows the registry's player vehicle.
    engine::Object& camera = engine.CreateObject("MainCamera");
    camera.AddComponent<engine::Camera>();
    camera.AddComponent<kit::VehicleCamera>();

    BuildLevelHud(engine, manager);
    BuildLevelPages(engine, manager);
}

}  // namespace game::content
