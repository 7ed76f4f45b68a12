#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace handling {

struct HandlingArgs {
    std::string busesFile;    // empty: the shipped buses
    std::string plotsDir;     // empty: no plots
    std::string figuresFile;  // empty: the figures are not written
};

// Drives every bus of the file over the proving ground and prints the table; returns the exit
// code: 0 when every bus holds every invariant, 1 when one does not, 2 when the bus file cannot
// be read, a plot or the figures file cannot be written.
int Run(const HandlingArgs& args);

inline CLI::App* AddCommand(CLI::App& app, HandlingArgs& args) {
    CLI::App* command = app.add_subcommand(
        "handling", "Drive every bus on the proving ground and print what each one does");
    command->add_option("--buses", args.busesFile, "Bus data file (JSON)");
    command->add_option("--plots", args.plotsDir,
                        "Write each bus's speed-time curves here (bus01.svg ...)");
    command->add_option("--figures", args.figuresFile,
                        "Write the figures the game keeps of each bus to this file (for the "
                        "shipped buses: handling.json beside buses.json)");
    return command;
}

}  // namespace handling
