#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace drivers {

struct DriversArgs {
    std::string busesFile;   // empty: the shipped buses
    std::string coursesDir;  // empty: the shipped courses
    bool ladder = false;     // the autopilot's times with every bus instead of the players
};

// Drives every course with every player model and prints a row per model and bus; returns 0 when
// every row finished every course without a fall, 1 when one did not, 2 when the data cannot be
// read. With `ladder`: the autopilot drives every course with every bus and prints its times;
// 0 when every bus finished every course within its limit, else 1.
int Run(const DriversArgs& args);

inline CLI::App* AddCommand(CLI::App& app, DriversArgs& args) {
    CLI::App* command = app.add_subcommand(
        "drivers", "Drive every course as players at the keys, the buttons, the wheel and tilt");
    command->add_option("--buses", args.busesFile, "Bus data file (JSON)");
    command->add_option("--courses", args.coursesDir, "Folder of course files (JSON)");
    command->add_flag("--ladder", args.ladder,
                      "The autopilot's time on every course with every bus, stopping in the bays");
    return command;
}

}  // namespace drivers
