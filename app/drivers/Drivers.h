#pragma once

#include <array>
#include <string>
#include <vector>

namespace game::content {
struct BusDesign;
struct Course;
}  // namespace game::content

// Player models driving the courses with the game's own controls, as people do: they follow the
// course's driving line by looking ahead along it, late and in whole presses, through the keys,
// the on-screen buttons, the on-screen wheel or tilt.
namespace drivers {

enum class Model { Keyboard, TouchButtons, TouchWheel, Tilt };
inline constexpr std::array<Model, 4> kModels{Model::Keyboard, Model::TouchButtons,
                                              Model::TouchWheel, Model::Tilt};
// "keyboard", "touch buttons", "touch wheel", "tilt".
const char* NameOf(Model model);

// The buses (garage places, from 1) every model drives.
inline constexpr std::array<int, 3> kBuses{1, 6, 12};

// How a human at each control behaves.
inline constexpr float kReaction = 0.2f;       // s between seeing and doing
inline constexpr float kShortestPress = 0.1f;  // s a key or button is held at least

struct CourseRun {
    bool finished = false;
    float seconds = 0;       // s of game time to the finish, or until given up
    float meanDistance = 0;  // m, from the driving line, horizontally
    int falls = 0;           // times the bus left the course (put back on its last checkpoint)
};

// One model drives one bus over one course, from the spawn point to the finish.
CourseRun Drive(Model model, const game::content::BusDesign& bus,
                const game::content::Course& course);

struct DriverRow {
    Model model = Model::Keyboard;
    int bus = 1;  // garage place
    std::string busName;
    int finished = 0;  // courses
    int courses = 0;
    float meanDistance = 0;  // m, over every course driven
    int falls = 0;
};

// Every model with every one of kBuses over every course (buses must hold at least 12).
std::vector<DriverRow> DriveAll(const std::vector<game::content::BusDesign>& buses,
                                const std::vector<game::content::Course>& courses);

}  // namespace drivers
