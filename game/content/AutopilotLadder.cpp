/*
 * Drives the levels of the game data one after another at a fixed time step and times each.
 * DriveEveryLevel keeps one engine and one in-memory prefs for the whole run; for each level
 * DriveLevel first writes level and bus to the prefs, then loads the scene, puts an Autopilot on
 * the car and ticks until an end page shows or time runs low.
 */
#include "game/content/AutopilotLadder.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/content/Autopilot.h"
#include "game/content/CourseData.h"
#include "game/content/DrivingLine.h"
#include "game/content/Scenes.h"
#include "game/flow/Keys.h"
#include "game/level/GameManager.h"

namespace game::content {

namespace {

constexpr float kStep = 0.02f;  // s: a frame, one physics step

LevelDrive DriveLevel(engine::Engine& engine, int level, int bus) {
    engine.prefs().SetInt(keys::SelectLevel, level);
    engine.prefs().SetInt(keys::SelectBus, bus);
    engine.LoadScene("InGame");
    engine.Tick(kStep);
    GameManager& manager = *GameManager::Instance;
    LevelDrive drive;
    drive.limit = manager.time;
    engine::Object* course = engine.Find("Level" + std::to_string(level + 1));
    auto* line = course ? course->GetComponent<DrivingLine>() : nullptr;
    // Without a line or a car the result is not completed, with 0 seconds used and just the limit
    // filled in.
    if (!line || !manager.myCar) return drive;
    manager.myCar->AddComponent<Autopilot>().line = line;
    while (manager.time > 1 && !engine.Find("LevelCompletePage") && !engine.Find("PreLfPage"))
        engine.Tick(kStep);
    // The loop can also end on time with neither page up, which counts as not completed.
    drive.completed = engine.Find("LevelCompletePage") != nullptr && !engine.Find("PreLfPage");
    drive.seconds = drive.limit - manager.time;
    return drive;
}

}  // namespace

std::vector<LevelDrive> DriveEveryLevel(const GameData& data, int bus) {
    engine::MemoryPrefs prefs;
    engine::Engine engine(prefs);
    engine.RegisterScene("Menu", [](engine::Engine&) {});
    engine.RegisterScene("InGame", [&data](engine::Engine& e) { BuildLevelSceneFrom(e, data); });
    std::vector<LevelDrive> drives;
    for (int level = 0; level < static_cast<int>(data.courses.size()); ++level)
        drives.push_back(DriveLevel(engine, level, bus));
    return drives;
}

}  // namespace game::content
