#include <algorithm>
#include <string>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Mesh.h"
#include "engine/Renderer.h"
#include "engine/VehicleLook.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/content/CourseData.h"
#include "game/content/LevelCourse.h"
#include "game/content/LevelPages.h"
#include "game/content/Scenes.h"
#include "game/content/Themes.h"
#include "game/flow/Tags.h"
#include "game/level/GameManager.h"
#include "game/level/Passengers.h"
#include "game/level/SavePoints.h"
#include "game/menus/GameSettings.h"
#include "game/vehicle/AiCar.h"
#include "game/vehicle/AirAttitude.h"
#include "game/vehicle/BusSetup.h"
#include "kit/VehicleCamera.h"

namespace game::content {

namespace {

// Share of a wheel's radius, measured from its top, that the body's skirt covers.
constexpr float kWheelCovered = 0.6f;

// The body each bus of the garage is built as, up the price ladder: three city buses, three
// coaches, two double-deckers, two articulated buses and two stunt buses.
engine::BodyStyle BodyStyleOf(int number) {
    constexpr engine::BodyStyle kLadder[] = {
        engine::BodyStyle::CityBus,      engine::BodyStyle::CityBus,
        engine::BodyStyle::CityBus,      engine::BodyStyle::Coach,
        engine::BodyStyle::Coach,        engine::BodyStyle::Coach,
        engine::BodyStyle::DoubleDecker, engine::BodyStyle::DoubleDecker,
        engine::BodyStyle::Articulated,  engine::BodyStyle::Articulated,
        engine::BodyStyle::Stunt,        engine::BodyStyle::Stunt};
    return kLadder[std::clamp(number - 1, 0, 11)];
}

// Where a front-end paints the windows, doors, stripe and lights; the stripe is a light or a dark
// tone against the paint.
void DescribeBody(engine::Object& bus, engine::Object& shell, const BusDesign& design, int number) {
    auto& look = shell.AddComponent<engine::VehicleLook>();
    const float h = design.size.y, l = design.size.z;
    look.windowBottom = 0.42f * h;
    look.windowTop = 0.86f * h;
    look.stripeBottom = 0.24f * h;
    look.stripeTop = 0.33f * h;
    look.frontDoor = l / 2 - kDoorFromFront;
    look.doorWidth = kDoorWidth;
    if (engine::Object* leaf = bus.FindChild("BusDoor/DoorLeaf")) {
        look.doorLeaf = leaf;
        look.doorLeafShut = leaf->transform().localPosition();
        look.doorTravel = BusDoor::Travel;
    }
    look.rearDoor = -0.05f * l;
    look.style = BodyStyleOf(number);
    switch (look.style) {
        case engine::BodyStyle::Coach:
            look.windowBottom = 0.5f * h;
            look.windowTop = 0.88f * h;
            look.stripeBottom = 0.36f * h;
            look.stripeTop = 0.42f * h;
            break;
        case engine::BodyStyle::DoubleDecker:
            look.windowBottom = 0.3f * h;
            look.windowTop = 0.5f * h;
            look.stripeBottom = 0.54f * h;
            look.stripeTop = 0.62f * h;
            look.upperWindowBottom = 0.66f * h;
            look.upperWindowTop = 0.9f * h;
            break;
        case engine::BodyStyle::Articulated:
            look.joint = -0.22f * l;
            break;
        case engine::BodyStyle::Stunt:
            look.windowBottom = 0.5f * h;
            look.windowTop = 0.84f * h;
            break;
        case engine::BodyStyle::CityBus:
            break;
    }
    const engine::Color c = design.colour;
    const float light = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    look.livery = light > 0.55f ? engine::Color{0.12f, 0.12f, 0.16f, 1}
                                : engine::Color{0.95f, 0.95f, 0.95f, 1};
    if (const auto* filter = shell.GetComponent<engine::MeshFilter>())
        look.restBody = filter->sharedMesh;
}

// The wheel in front of the driver's seat, its column tipped up towards the driver; the bus's
// controller turns it about its own x axis with the steering.
void BuildSteeringWheel(engine::Engine& engine, engine::Object& bus, engine::Vector3 bodyCenter,
                        engine::Vector3 bodySize) {
    engine::Object& wheel = engine.CreateObject("SteeringWheel", &bus);
    wheel.transform().SetLocalPosition(bodyCenter + engine::Vector3{-0.22f * bodySize.x,
                                                                    0.2f * bodySize.y - 0.36f,
                                                                    bodySize.z / 2 - 0.3f});
    wheel.transform().SetLocalRotation(engine::Quaternion::Euler(0, 90, 35));
    auto& look = wheel.AddComponent<engine::Renderer>();
    look.look = engine::Look::SteeringWheel;
    look.size = {0.05f, 0.46f, 0.46f};
    look.color = {0.08f, 0.08f, 0.09f, 1};
    if (auto* driver = bus.GetComponent<AiCar>()) driver->SteeringWheel = wheel;
}

void BuildSpawnPoints(engine::Engine& engine, GameManager& manager, const GameData& data) {
    engine::Object& spawnPoints = engine.CreateObject("SpawnPoints");
    for (std::size_t i = 0; i < data.courses.size(); ++i) {
        const RoadMark& spawn = data.courses[i].spawn;
        engine::Object& point =
            engine.CreateObject("SpawnPoint" + std::to_string(i + 1), &spawnPoints);
        point.transform().SetPositionAndRotation(spawn.position,
                                                 engine::Quaternion::Euler(0, spawn.yaw, 0));
        manager.SpawnPoints.emplace_back(point);
    }
}

}  // namespace

engine::Object& BuildBus(engine::Engine& engine, const BusDesign& design, int number) {
    engine::Object& bus = engine.CreateObject("Bus" + std::to_string(number));
    bus.SetTag(tags::MyPlayer);
    bus.AddComponent<engine::Rigidbody>().mass = design.build.mass;
    engine::Object& shell = engine.CreateObject("Body", &bus);
    shell.SetTag(tags::Player);
    auto& box = shell.AddComponent<engine::BoxCollider>();
    // The body's skirt clears the tops of the wheels, so they show below it as on a real bus.
    const float bottom =
        std::max(design.build.rideHeight, (2 - kWheelCovered) * design.build.wheelRadius);
    box.center = {0, bottom + design.size.y / 2, 0};
    box.size = design.size;
    shell.AddComponent<engine::Renderer>().color = design.colour;
    BuildCabin(engine, bus, box.center, box.size);
    SetUpBus(bus, design.build);
    bus.AddComponent<AirAttitude>();
    if (design.measured) bus.AddComponent<HandlingFigures>().measured = *design.measured;
    DescribeBody(bus, shell, design, number);
    BuildSteeringWheel(engine, bus, box.center, box.size);
    return bus;
}

void BuildLevelScene(engine::Engine& engine) {
    BuildLevelSceneFrom(engine, ShippedData());
}

// The level scene: the attempt manager with the ten courses, the twelve buses and the pages.
void BuildLevelSceneFrom(engine::Engine& engine, const GameData& data) {
    engine::Object& managerObject = engine.CreateObject("GameManager");
    auto& manager = managerObject.AddComponent<GameManager>();

    for (std::size_t i = 0; i < data.courses.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        engine::Object& level = BuildCourse(engine, data.courses[i], number);
        AddTheme(level, ThemeOfLevel(number));
        manager.Levels.emplace_back(level);
        manager.starTimes.push_back(data.courses[i].stars);
    }
    BuildSpawnPoints(engine, manager, data);
    for (std::size_t i = 0; i < data.buses.size(); ++i)
        manager.buses.emplace_back(BuildBus(engine, data.buses[i], static_cast<int>(i) + 1));
    engine.CreateObject("SavePointHandler").AddComponent<SavePointHandler>();

    // The follow camera: without a target it follows the registry's player vehicle, from the
    // player's default view.
    engine::Object& camera = engine.CreateObject("MainCamera");
    camera.AddComponent<engine::Camera>();
    camera.AddComponent<kit::VehicleCamera>().mode = GameSettings::Read(engine).camera;

    BuildLevelHud(engine, manager);
    BuildLevelPages(engine, manager);
}

}  // namespace game::content
