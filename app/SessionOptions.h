#pragma once

#include <CLI/CLI.hpp>

#include "runner/Session.h"

// The options `busgame run` and `busgame play` share: what to play, on which store, for how
// long, with which seed, log, scene, ad settings and data files. `Args` is either command's
// argument struct; both name these fields alike.
template <class Args>
void AddSessionOptions(CLI::App& command, Args& args, const char* secondsHelp) {
    command.add_option("--script", args.scriptPath, "Scenario script to play")
        ->check(CLI::ExistingFile);
    command.add_option("--prefs", args.prefsPath, "Preference store file");
    command.add_flag("--memory-prefs", args.memoryPrefs, "Keep the preference store in memory");
    command.add_option("--seconds", args.seconds, secondsHelp)->check(CLI::NonNegativeNumber);
    command.add_option("--frame-dt", args.frameDt, "Seconds of game time per frame")
        ->check(CLI::Range(1e-4, 1.0));
    command.add_option("--seed", args.seed, "Random seed");
    command.add_option("--log", args.logPath, "Write the game log to this file");
    command.add_option("--scene", args.scene, "Load this scene right after the start-up object");
    command
        .add_option("--ads-settings", args.adsSettingsPath,
                    "Ad network settings (JSON) of the start-up object")
        ->check(CLI::ExistingFile);
    runner::DataPaths& data = runner::SessionDataPaths();
    command.add_option("--courses", data.coursesFolder,
                       "Folder of course files level01.json to level10.json");
    command.add_option("--buses", data.busesFile, "Bus data file (JSON)");
    command.add_flag("--quiet", args.quiet, "Print no progress lines or summary");
    command.add_flag("--verbose", args.verbose, "Mirror the game log on standard error");
}
