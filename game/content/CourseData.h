#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "game/content/DrivingLine.h"
#include "game/content/HandlingFigures.h"
#include "game/level/FallLanding.h"
#include "game/level/Stars.h"
#include "game/vehicle/BusSetup.h"

// What the courses and the buses are made of, as read from the data files (data/README.md
// describes the format). Positions are world positions in metres, angles degrees; a yaw turns
// about the vertical axis, 0 facing +z, 90 facing +x.
namespace game::content {

// One straight box of road: a flat deck, a curve's segment, or a ramp when pitched.
struct DeckPiece {
    engine::Vector3 position;  // the box's centre
    engine::Vector3 size;      // width (x), thickness (y), length (z) before rotation
    engine::Vector3 rotation;  // Euler angles: pitch (x), yaw (y), roll (z)
    std::string surface;       // a ground surface name of the vehicle settings
};

// A place on the road facing along it: the spawn point, a checkpoint, the finish, a parking bay.
struct RoadMark {
    engine::Vector3 position;  // on the road surface
    float yaw = 0;
    engine::Vector3 size;  // the trigger box standing on `position`; unused for the spawn point
};

// A passenger stop beside the road, the point its passengers walk to ("InPos" at the pick-up,
// "outPos" at the drop-off), and the parking bay on the road beside it, where the bus's door
// stands at the kerb.
struct PassengerStop {
    engine::Vector3 position;
    engine::Vector3 target;
    RoadMark bay;
};

// A gate over the road with two doors that open as the bus comes near.
struct DoorGate {
    engine::Vector3 position;  // on the road surface, in the gate's middle
    float yaw = 0;
    engine::Vector3 triggerCenter;  // in the gate's frame: negative z lies before it
    engine::Vector3 triggerSize;
};

enum class ObstacleKind { Spinner, Pendulum, Tumbler, Slider };

// A moving hazard: a kinematic box the bus can hit.
struct Obstacle {
    ObstacleKind kind = ObstacleKind::Spinner;
    engine::Vector3 position;  // the box's centre; a pendulum's pivot
    float yaw = 0;
    engine::Vector3 size;
    int axis = 1;           // spinner and pendulum: local axis 0 x, 1 y, 2 z
    float speed = 0;        // spinner: degrees per frame
    float armLength = 0;    // pendulum: metres from the pivot down to the box's centre
    float amplitude = 0;    // pendulum: degrees to each side
    float swingTime = 1;    // pendulum: seconds from one end to the other
    engine::Vector3 rates;  // tumbler: degrees per second about x, y and z
    float travel = 0;       // slider: metres to each side along its own x axis
    float crossTime = 1;    // slider: seconds from one end to the other
    float phase = 0;        // slider: share of its cycle at the start
};

// The trigger box under the whole course that catches a falling bus. The ground under the course
// spans its foot print, its surface at the box's middle height, so that a bus that has fallen in
// comes to rest inside it.
struct FallZone {
    engine::Vector3 center;
    engine::Vector3 size;
};

struct Course {
    std::string name;
    RoadMark spawn;
    std::vector<DeckPiece> decks;
    std::vector<RoadMark> checkpoints;
    RoadMark finish;
    FallZone fallZone;
    GroundKind ground = GroundKind::Land;  // what a bus that falls off lands on
    PassengerStop pickup;
    PassengerStop dropOff;
    DoorGate door;
    std::vector<Obstacle> obstacles;
    std::vector<Waypoint> drivingLine;
    StarTimes stars;  // 0s: from the level's time limit
};

// One bus of the garage.
struct BusDesign {
    std::string name;
    int price = 0;  // coins
    engine::Color colour;
    engine::Vector3 size;  // the body's box: width, height, length
    BusSpec build;         // how it drives
    // Names what the bus is built of (all but its name, price and colour): the figures measured
    // of it stand for this design only.
    std::string design;
    std::optional<MeasuredHandling> measured;  // none until read from the figures file
};

// Every course, in level order, and every bus, in garage order.
struct GameData {
    std::vector<Course> courses;
    std::vector<BusDesign> buses;
};

inline constexpr int kCourseCount = 10;
inline constexpr int kBusCount = 12;
// How far every deck stands above the fall zone, at least.
inline constexpr float kMinDeckClearance = 8.0f;

// The ground surfaces a deck may name.
const std::vector<std::string>& SurfaceNames();

// Each parse either holds its value or an error "FILE: JSON_PATH: REASON".
struct CourseResult {
    Course course;
    std::string error;
    bool ok() const { return error.empty(); }
};
struct CoursesResult {
    std::vector<Course> courses;
    std::string error;
    bool ok() const { return error.empty(); }
};
struct BusesResult {
    std::vector<BusDesign> buses;
    std::string error;
    bool ok() const { return error.empty(); }
};
struct GameDataResult {
    GameData data;
    std::string error;
    bool ok() const { return error.empty(); }
};

// `file` only names the text in errors.
CourseResult ParseCourse(std::string_view text, const std::string& file);
BusesResult ParseBuses(std::string_view text, const std::string& file);

// The course of level n is the file "levelNN.json" (level01.json to level10.json) in `folder`.
std::string CourseFileName(int level);
CoursesResult LoadCourses(const std::string& folder);
BusesResult LoadBuses(const std::string& file);
// Empty paths stand for the shipped data.
GameDataResult LoadGameData(const std::string& coursesFolder, const std::string& busesFile);

// The figures file beside a bus file: "handling.json" in the same folder.
std::string HandlingFileBeside(const std::string& busesFile);

// The folder of the data that ships with the game: the one BUSGAME_DATA names, else
// PREFIX/share/busgame beside an installed PREFIX/bin/busgame, else the source tree's.
std::string GameDataFolder();
std::string ShippedCoursesFolder();
std::string ShippedBusesFile();
std::string ShippedHandlingFile();
// The shipped data, read once; a fault in it is a fault of the build and asserts.
const GameData& ShippedData();

}  // namespace game::content
