/*
 * Builds the level and menu scenes from an editable copy of the shipped game data and checks that
 * the objects that come out carry what the data says. Each test first changes the copy where it
 * needs to, then loads a scene and runs a frame, and only then looks up objects by name or through
 * the game's singletons. The later tests also run the built scene on: an obstacle and then the bus
 * meet a checkpoint's trigger, and a gate's doors play their swing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../engine/EngineFixture.h"
#include "engine/Animator.h"
#include "engine/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/content/CourseData.h"
#include "game/content/DrivingLine.h"
#include "game/content/Scenes.h"
#include "game/flow/Keys.h"
#include "game/level/GameManager.h"
#include "game/level/SavePoints.h"
#include "game/menus/MenuManager.h"
#include "kit/WheelComponent.h"

namespace {

using engine::Vector3;
using game::content::GameData;

// The level scene built from given data, on a chosen level and bus.
struct SceneFromData : enginetest::EngineFixture, ::testing::Test {
    // Belongs to the one test, so edits never reach another. The scene builders read it through
    // `this`, so a change must be made before the scene is loaded to show in it.
    GameData data = game::content::ShippedData();

    // Both numbers count from 0, while object names count from 1: Open(2, 4) gives the third
    // course and "Bus5". The choice is stored in the prefs before the load so that it is in place
    // when the scene is built.
    void Open(int level, int bus) {
        engine.RegisterScene(
            "InGame", [this](engine::Engine& e) { game::content::BuildLevelSceneFrom(e, data); });
        prefs.SetInt(game::keys::SelectLevel, level);
        prefs.SetInt(game::keys::SelectBus, bus);
        engine.LoadScene("InGame");
        engine.Tick(1.0f / 60);
    }
    // Searches inactive objects too, so that courses other than the chosen one can be inspected.
    engine::Object& Level(int index) {
        return *engine.FindIncludingInactive("Level" + std::to_string(index + 1));
    }
};

TEST_F(SceneFromData, EveryCourseBecomesItsLevelObjectWithEveryNamedPart) {
    Open(0, 0);
    for (int i = 0; i < game::content::kCourseCount; ++i) {
        SCOPED_TRACE(i);
        engine::Object& level = Level(i);
        const auto& course = data.courses[static_cast<std::size_t>(i)];
        const auto* line = level.GetComponent<game::content::DrivingLine>();
        // This check and the next are fatal because the lines after them dereference the component
        // and take the last of its points.
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->points.size(), course.drivingLine.size());
        EXPECT_EQ(line->points.back().position, course.drivingLine.back().position);
        EXPECT_EQ(line->points.back().speed, course.drivingLine.back().speed);
        for (const char* part : {"Finish", "FallZone", "SavePoint1", "SavePoint2", "BusStop",
                                 "BusStop/InPos", "DropOff/outPos", "DoorGate", "Deck1"})
            EXPECT_NE(level.FindChild(part), nullptr) << part;
        EXPECT_EQ(level.FindChild("Finish")->transform().position(), course.finish.position);
        EXPECT_EQ(level.FindChild("BusStop/InPos")->transform().position(), course.pickup.target);
        // Every deck, and the ground under the course.
        EXPECT_EQ(level.GetComponentsInChildren<kit::GroundMaterial>(true).size(),
                  course.decks.size() + 1);
        EXPECT_NE(level.FindChild("Ground"), nullptr);
    }
}

TEST_F(SceneFromData, TheChosenBusStandsOnTheCoursesSpawnPointWithItsOwnBuild) {
    // The spawn goes to the fifth point of the driving line, 5 cm up, so a pass can't come from
    // the shipped spawn point.
    data.courses[2].spawn.position = data.courses[2].drivingLine[4].position + Vector3{0, 0.05f, 0};
    data.courses[2].spawn.yaw = 90;
    data.buses[4].colour = {0.1f, 0.2f, 0.3f, 1};
    data.buses[4].build.mass = 20000;
    data.buses[4].size = {2.5f, 3.0f, 10.0f};
    Open(2, 4);
    engine::Object& bus = *game::GameManager::Instance->myCar;
    EXPECT_EQ(bus.name(), "Bus5");
    // Compared exactly although Open has already run one frame: the bus must not have moved in it.
    EXPECT_EQ(bus.transform().position(), data.courses[2].spawn.position);
    EXPECT_NEAR(bus.transform().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(bus.GetComponent<engine::Rigidbody>()->mass, 20000);
    engine::Object& body = *bus.FindChild("Body");
    EXPECT_EQ(body.GetComponent<engine::Renderer>()->color, data.buses[4].colour);
    EXPECT_EQ(body.GetComponent<engine::BoxCollider>()->size, (Vector3{2.5f, 3.0f, 10.0f}));
}

// Who set off a trigger, by object name.
struct TriggerLog : engine::Component {
    std::vector<std::string> entered;
    void OnTriggerEnter(engine::Collider& other) override {
        entered.push_back(other.gameObject().name());
    }
};

TEST_F(SceneFromData, AnObstacleSweepingThroughACheckpointNeverSetsItOffTheBusDoes) {
    auto& course = data.courses[3];
    game::content::Obstacle& spinner = course.obstacles[0];
    spinner.kind = game::content::ObstacleKind::Spinner;
    // The spinner's centre is the very point the bus is put on later, so the two halves of the
    // test differ in who enters the trigger, not where.
    spinner.position = course.checkpoints[0].position + Vector3{0, 1, 0};
    spinner.size = {6, 1, 1};
    spinner.axis = 1;
    spinner.speed = 5;
    Open(3, 0);
    engine::Object& checkpoint = *Level(3).FindChild("SavePoint1");
    // Added after Open, so it records entries from the 50 steps below (one second), not from
    // Open's own frame.
    auto& log = checkpoint.AddComponent<TriggerLog>();
    for (int i = 0; i < 50; ++i) engine.Tick(0.02f);
    // The message is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(log.entered.empty()) << log.entered.front();

    engine::Object& bus = *game::GameManager::Instance->myCar;
    bus.transform().SetPosition(course.checkpoints[0].position + Vector3{0, 1, 0});
    for (int i = 0; i < 3; ++i) engine.Tick(0.02f);
    EXPECT_EQ(game::SavePointHandler::_instance->mg_CurrentSavepoint.get(), &checkpoint);
}

TEST_F(SceneFromData, TheGaragePricesAreTheBusFilesPrices) {
    data.buses[1].price = 777;
    engine.RegisterScene("Menu",
                         [this](engine::Engine& e) { game::content::BuildMenuSceneFrom(e, data); });
    engine.LoadScene("Menu");
    engine.Tick(1.0f / 60);
    const auto* menu = engine.FindObjectOfType<game::menumanager>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->carsPrice[1], 777);
    // A price left unedited must come through as well, at the same index as its bus.
    EXPECT_EQ(menu->carsPrice[11], data.buses[11].price);
}

}  // namespace

// The doors of a gate stay shut until the bus reaches the trigger before them, then swing open
// away from it (towards +z in the gate's frame), each leaf clearing its half of the road.
TEST_F(SceneFromData, AGatesDoorsSwingOpenAwayFromTheBusOnceTheyPlay) {
    Open(0, 0);
    engine::Object& gate = *Level(0).FindChild("DoorGate");
    auto freeEnd = [&gate](int i) {
        const engine::Object& leaf = *gate.FindChild(i == 0 ? "Door1" : "Door2");
        const auto& shape = *leaf.GetComponent<engine::Renderer>();
        // Doubling the centre gives the far edge because the leaf's shape starts at its own
        // origin, the hinge: a centre 2 m along means an edge at 4 m.
        const Vector3 end = shape.center * 2;  // the leaf's far edge, at the road's middle
        return gate.transform().InverseTransformPoint(leaf.transform().TransformPoint(end));
    };
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(freeEnd(i).x, 0, 1e-4f) << "shut: the leaves meet";

    for (const char* name : {"Door1", "Door2"})
        gate.FindChild(name)->GetComponent<engine::Animator>()->SetEnabled(true);
    // Two seconds, by which time the swing must have ended, as the tolerances below leave no room
    // for a leaf still moving.
    for (int frame = 0; frame < 120; ++frame) engine.Tick(1.0f / 60);
    const float half = gate.GetComponent<engine::BoxCollider>()->size.x / 2;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(freeEnd(i).z, half, 1e-3f) << "open, pointing away from the trigger";
        // Each leaf is as long as half the gate's box, so a quarter turn about its hinge swaps
        // reach across the road for reach along it. With a box 8 m wide, Door1's free end goes
        // from x = 0 to x = -4, z = 4, and Door2's to x = 4, z = 4.
        EXPECT_NEAR(freeEnd(i).x, (i == 0 ? -1 : 1) * half, 1e-3f) << "at its hinge's side";
    }
}
