#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/content/HandlingFigures.h"

namespace game::content {
struct BusDesign;
struct Course;
}  // namespace game::content

// The proving ground: every bus driven as a new player would, on test tracks of its own (a long
// straight, braking strips of asphalt, grass and ice, a skid pad, slopes), and what it did there.
namespace handling {

// Throttle shares of the top-speed runs on the straight.
inline constexpr std::array<float, 3> kThrottles{0.6f, 0.8f, 1.0f};
// The slopes every bus is stopped and held on, degrees; the steepest slope of the courses joins
// them (ProvingSlopes).
inline constexpr std::array<float, 3> kSlopes{10, 15, 20};
// The surfaces of the braking strips.
inline constexpr std::array<const char*, 3> kStrips{"Asphalt", "Grass", "Ice"};
// The brake pedals of the stopping runs, rising, and the speed they stop from, km/h.
inline constexpr std::array<float, 5> kPedals{0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
inline constexpr float kStopFrom = 80;
// The speed of the key turn, km/h, and how long the steering key is held, s.
inline constexpr float kKeyTurnSpeed = 68;
inline constexpr float kKeyTurnSeconds = 1;
// The throttle of the light pull-away and how long it is held, s.
inline constexpr float kLightThrottle = 0.15f;
inline constexpr float kLightThrottleSeconds = 20;

struct SpeedSample {
    float time;   // s since the run began
    float speed;  // km/h, negative backwards
};

// One run at a held throttle from a standstill.
struct SpeedRun {
    float throttle = 0;
    float topSpeed = 0;   // km/h, the highest reached (backwards, for the reverse run)
    int downShifts = 0;   // automatic down-shifts on the level at this steady throttle
    int limiterCuts = 0;  // times the rev limiter cut the throttle
    std::vector<SpeedSample> curve;
};

// Whether the held brake kept the bus still on one slope.
struct SlopeHold {
    float degrees = 0;
    bool held = false;
};

// A steering key held at kKeyTurnSpeed for kKeyTurnSeconds with the throttle key down, then
// let go, as a player at the keyboard turns.
struct KeyTurn {
    float speed = 0;           // km/h as the key went down
    float highestRoll = 0;     // degrees of body roll, the most while and after the key was held
    bool wheelLifted = false;  // a side's wheels left the ground
    float heading = 0;         // degrees turned while the key was held
    float headingAfter = 0;    // degrees turned after it was let go
    float settled = -1;        // s after the key was let go until the yaw rate fell below 2 deg/s
};

struct BusReport {
    std::string name;
    float designTopSpeed = 0;      // km/h, the bus file's
    float designReverseSpeed = 0;  // km/h
    float zeroToFifty = -1;        // s at full throttle; -1 never
    std::array<SpeedRun, kThrottles.size()> straight;
    SpeedRun reverse;              // the brake pedal held from a standstill (it drives in reverse)
    float lightThrottleSpeed = 0;  // km/h after kLightThrottleSeconds at kLightThrottle
    std::array<float, kStrips.size()> fiftyToZero{};  // m of full braking; -1 never stopped
    // m to stop from kStopFrom at each of kPedals, on each of kStrips; -1 never stopped
    std::array<std::array<float, kPedals.size()>, kStrips.size()> stops{};
    KeyTurn keyTurn;
    float turningCircle = 0;         // m, the diameter the outer front wheel runs on at full lock
    float leanAtThirdG = 0;          // degrees of body roll on the skid pad at 0.3 g
    float liftAcceleration = 0;      // g, the highest on the skid pad with every wheel down
    bool innerWheelsLifted = false;  // what ended the skid pad: a lift rather than a slide
    bool hairpinLifted = false;      // full lock at full speed lifted the inner wheels
    bool hairpinTipped = false;      // ... and laid the bus on its side
    bool hairpinRighted = false;     // ... and the overturn reset stood it on its wheels again
    float courseSlope = 0;           // degrees, the steepest slope of the courses
    std::vector<SlopeHold> slopes;   // kSlopes and courseSlope, rising
    float spawnBounce = 0;   // m/s, the highest vertical speed in the first second at the spawn
    double gameSeconds = 0;  // s driven over the whole proving ground
};

// The steepest slope any deck of `courses` stands at, degrees from level.
float SteepestSlope(const std::vector<game::content::Course>& courses);
// kSlopes and `courseSlope` in rising order, `courseSlope` left out when it is within half a
// degree of one of them.
std::vector<float> ProvingSlopes(float courseSlope);

// The metres `bus` takes to stop from `fromKmh` with the brake pedal held at `pedal` on a strip
// of `surface`; -1 when it never stops.
float StoppingDistance(const game::content::BusDesign& bus, const char* surface, float pedal,
                       float fromKmh);
// The key turn of `bus` at `kmh`.
KeyTurn KeyTurnAt(const game::content::BusDesign& bus, float kmh);

// The figures the game keeps of a bus (its figures file): the top speed at full throttle, 0-50,
// the full-brake stop from kStopFrom on asphalt, the skid pad's lateral limit and lean.
game::content::MeasuredHandling Measured(const BusReport& report);

// Drives one bus over the whole proving ground, with `courseSlope` among its slopes. Each run
// builds its own scene on a fresh engine and resets the vehicle kit's global settings first.
BusReport Prove(const game::content::BusDesign& bus, float courseSlope);

}  // namespace handling
