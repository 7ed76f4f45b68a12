#include "game/content/LevelCourse.h"

#include <string>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/GameManager.h"
#include "game/level/Obstacles.h"
#include "game/level/Passengers.h"
#include "game/level/SavePoints.h"

namespace game::content {

namespace {

// The placeholder courses are one straight deck along +z whose top is at this height; the bus
// drives down its middle, so every hazard stands beside the lane, where a bus that strays hits
// it.
constexpr float kDeckTop = 10.0f;
constexpr float kDeckWidth = 12.0f;
constexpr float kCheckpointZ[] = {120.0f, 250.0f};
constexpr float kStopZ = 60.0f;
constexpr float kDoorZ = 200.0f;
constexpr float kDropOffZ = 300.0f;

engine::Object& Place(engine::Engine& engine, const std::string& name, engine::Object& parent,
                      engine::Vector3 position) {
    engine::Object& object = engine.CreateObject(name, &parent);
    object.transform().SetPosition(position);
    return object;
}

void AddTrigger(engine::Object& object, engine::Vector3 center, engine::Vector3 size) {
    auto& box = object.AddComponent<engine::BoxCollider>();
    box.center = center;
    box.size = size;
    box.isTrigger = true;
}

// A character with its animator; presentation only, so it has no collider.
engine::Object& Character(engine::Engine& engine, const std::string& name, engine::Object& parent,
                          engine::Vector3 position) {
    engine::Object& character = Place(engine, name, parent, position);
    character.AddComponent<engine::Animator>().controller = "passenger";
    return character;
}

// A moving hazard: a kinematic body whose box the bus can hit.
engine::Object& Hazard(engine::Engine& engine, const std::string& name, engine::Object& parent,
                       engine::Vector3 position, engine::Vector3 boxCenter, engine::Vector3 size) {
    engine::Object& hazard = Place(engine, name, parent, position);
    hazard.AddComponent<engine::Rigidbody>().isKinematic = true;
    auto& box = hazard.AddComponent<engine::BoxCollider>();
    box.center = boxCenter;
    box.size = size;
    return hazard;
}

void PlaceCheckpoints(engine::Engine& engine, engine::Object& level) {
    for (std::size_t i = 0; i < std::size(kCheckpointZ); ++i) {
        engine::Object& point = Place(engine, "SavePoint" + std::to_string(i + 1), level,
                                      {0, kDeckTop + 0.05f, kCheckpointZ[i]});
        AddTrigger(point, {0, 3, 0}, {kDeckWidth, 6, 2});
        point.AddComponent<SavePointSetter>();
    }
}

// Two of four waiting passengers walk to the boarding point; a standing and a seated character
// are drawn from two alternatives each.
void PlaceBusStop(engine::Engine& engine, engine::Object& level) {
    engine::Object& stop = Place(engine, "BusStop", level, {4.5f, kDeckTop, kStopZ});
    Place(engine, "InPos", stop, {2.5f, kDeckTop, kStopZ});
    auto& pickup = stop.AddComponent<randompickup>();
    engine::Object* waiting[4];
    const char* names[4] = {"pickupChar11", "pickupChar12", "pickupChar21", "pickupChar22"};
    for (int i = 0; i < 4; ++i) {
        waiting[i] = &Character(engine, names[i], stop,
                                {5.5f, kDeckTop, kStopZ - 4.0f + 1.5f * static_cast<float>(i)});
        waiting[i]->AddComponent<personController>();
    }
    pickup.pickupChar11 = waiting[0];
    pickup.pickupChar12 = waiting[1];
    pickup.pickupChar21 = waiting[2];
    pickup.pickupChar22 = waiting[3];

    auto& selection = stop.AddComponent<randomselection>();
    selection.G1 = Character(engine, "G1", stop, {5.5f, kDeckTop, kStopZ + 3});
    selection.B1 = Character(engine, "B1", stop, {5.5f, kDeckTop, kStopZ + 3});
    selection.sitchar1 = Character(engine, "sitchar1", stop, {5.8f, kDeckTop, kStopZ + 5});
    selection.sitchar2 = Character(engine, "sitchar2", stop, {5.8f, kDeckTop, kStopZ + 5});
}

void PlaceDropOff(engine::Engine& engine, engine::Object& level) {
    engine::Object& dropOff = Place(engine, "DropOff", level, {-4.5f, kDeckTop, kDropOffZ});
    Place(engine, "outPos", dropOff, {-5.5f, kDeckTop, kDropOffZ + 6});
    for (int i = 0; i < 2; ++i)
        Character(engine, "dropChar" + std::to_string(i + 1), dropOff,
                  {-3.0f, kDeckTop, kDropOffZ + 1.5f * static_cast<float>(i)})
            .AddComponent<DropCharMove>();
}

// A gate over the deck whose two doors swing open as the bus arrives.
void PlaceDoor(engine::Engine& engine, engine::Object& level) {
    engine::Object& gate = Place(engine, "DoorGate", level, {0, kDeckTop, kDoorZ});
    AddTrigger(gate, {0, 3, -15}, {kDeckWidth, 6, 4});
    auto& doors = gate.AddComponent<DoorOpen>();
    engine::Object* door[2];
    for (int i = 0; i < 2; ++i) {
        door[i] = &Place(engine, "Door" + std::to_string(i + 1), gate,
                         {i == 0 ? -3.0f : 3.0f, kDeckTop + 3, kDoorZ});
        auto& animator = door[i]->AddComponent<engine::Animator>();
        animator.controller = "door";
        animator.SetEnabled(false);
    }
    doors.door1 = door[0];
    doors.door2 = door[1];
}

void PlaceObstacles(engine::Engine& engine, engine::Object& level, int index) {
    // A blade swinging across the right verge, 4 m under its pivot.
    engine::Object& pendulum =
        Hazard(engine, "Pendulum", level, {4.5f, kDeckTop + 6, 150}, {0, -4, 0}, {1, 1, 0.6f});
    auto& swing = pendulum.AddComponent<RotateObject>();
    swing.r_type = RotateObject::Typee::Pendulum;
    swing.axis = RotateObject::RotationAxis::Z;
    swing.pendulum_dist = 30;
    swing.pendumum_time = 2.0f - 0.1f * static_cast<float>(index);

    // A bar spinning flat over the left verge.
    engine::Object& spinner =
        Hazard(engine, "Spinner", level, {-4.0f, kDeckTop + 0.5f, 220}, {}, {3, 1, 0.5f});
    auto& spin = spinner.AddComponent<RotateObject>();
    spin.r_type = RotateObject::Typee::Rotation;
    spin.axis = RotateObject::RotationAxis::Y;
    spin.speed = 2;

    // A tumbling block on the right verge.
    engine::Object& block =
        Hazard(engine, "Tumbler", level, {4.5f, kDeckTop + 1.5f, 330}, {}, {1.5f, 1.5f, 1.5f});
    auto& tumble = block.AddComponent<ObjectRotateTo>();
    tumble.xSpeed = 45;
    tumble.ySpeed = 90;
}

}  // namespace

void PlaceCourseContent(engine::Engine& engine, GameManager& manager) {
    engine.CreateObject("SavePointHandler").AddComponent<SavePointHandler>();
    for (std::size_t i = 0; i < manager.Levels.size(); ++i) {
        engine::Object& level = *manager.Levels[i];
        PlaceCheckpoints(engine, level);
        PlaceBusStop(engine, level);
        PlaceDropOff(engine, level);
        PlaceDoor(engine, level);
        PlaceObstacles(engine, level, static_cast<int>(i));
    }
}

}  // namespace game::content
