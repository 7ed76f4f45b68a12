#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace drivers {

struct DriversArgs {
    std::string busesFile;   // empty: the shipped buses
    std::string coursesDir;  // empty: the shipped courses
};

// Drives every course with every player model and prints a row per model and bus; returns 0 when
// every row finished every course without a fall, 1 when one did not, 2 when the data cannot be
// read.
int Run(const DriversArgs& args);

inline CLI::App* AddCommand(CLI::App& app, DriversArgs& args) {
    CLI::App* command = app.add_subcommand(
        "drivers", "Drive every course as players at the keys, the buttons, the wheel and tilt");
    command->add_option("--buses", args.busesFile, "Bus data file (JSON)");
    command->add_option("--courses", args.coursesDir, "Folder of course files (JSON)");
    return command;
}

}  // namespace drivers
