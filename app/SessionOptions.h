#pragma once

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdlib>
#include <string>

#include "runner/DataPaths.h"

// A number that is finite. NaN passes every range check (each comparison with it is false) and
// would stall the frame loop, so it is refused before the ranges are looked at.
inline CLI::Validator FiniteNumber() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            if (end == text.c_str() || *end != '\0') return "must be a number, got '" + text + "'";
            if (!std::isfinite(value)) return "must be a finite number, got '" + text + "'";
            return {};
        },
        "NUMBER");
}

// A number of zero or more, said in those words (CLI11's own range message spells out the
// largest double).
inline CLI::Validator NotNegative() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (std::strtod(text.c_str(), nullptr) < 0)
                return "must be 0 or more, got '" + text + "'";
            return {};
        },
        "NUMBER >= 0");
}

// A seed is a decimal unsigned 64-bit number, written the one way: no sign, no leading zeros, no
// other base. Anything else would quietly become some other seed than the one meant.
inline CLI::Validator SeedNumber() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            static const std::string kMax = "18446744073709551615";
            const bool digits =
                !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
            const bool fits =
                text.size() < kMax.size() || (text.size() == kMax.size() && text <= kMax);
            if (digits && fits && (text == "0" || text[0] != '0')) return {};
            return "must be a decimal number from 0 to " + kMax +
                   " without sign or leading zeros, got '" + text + "'";
        },
        "SEED");
}

// A file path that names something: an empty --prefs would otherwise quietly mean the player's
// default store, the one thing such a run must not touch by mistake.
inline CLI::Validator FilePath() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (text.empty()) return "must name a file, got an empty path";
            return {};
        },
        "PATH");
}

// The options `busgame run` and `busgame play` share: what to play, on which store, for how
// long, with which seed, log, scene, ad settings and data files. `Args` is either command's
// argument struct; both name these fields alike.
template <class Args>
void AddSessionOptions(CLI::App& command, Args& args, const char* secondsHelp) {
    command.add_option("--script", args.scriptPath, "Scenario script to play")
        ->check(CLI::ExistingFile);
    command.add_option("--prefs", args.prefsPath, "Preference store file")->check(FilePath());
    command.add_flag("--memory-prefs", args.memoryPrefs, "Keep the preference store in memory");
    command.add_option("--seconds", args.seconds, secondsHelp)
        ->check(FiniteNumber())
        ->check(NotNegative());
    command.add_option("--frame-dt", args.frameDt, "Seconds of game time per frame")
        ->check(FiniteNumber())
        ->check(CLI::Range(1e-4, 1.0));
    command.add_option("--seed", args.seed, "Random seed")->check(SeedNumber());
    command.add_option("--log", args.logPath, "Write the game log to this file");
    command.add_option("--scene", args.scene, "Load this scene right after the start-up object");
    command
        .add_option("--ads-settings", args.adsSettingsPath,
                    "Ad network settings (JSON) of the start-up object")
        ->check(CLI::ExistingFile);
    command.add_option("--courses", args.data.coursesFolder,
                       "Folder of course files level01.json to level10.json");
    command.add_option("--buses", args.data.busesFile, "Bus data file (JSON)");
    command.add_flag("--quiet", args.quiet, "Print no progress lines or summary");
    command.add_flag("--verbose", args.verbose, "Mirror the game log on standard error");
}

// The replay options of `busgame run` and `busgame play`.
template <class Args>
void AddReplayOptions(CLI::App& command, Args& args) {
    command.add_option("--record", args.recordDir,
                       "Write a replay of every level attempt into this folder");
    command.add_option("--replay", args.replayPath, "Play this replay of a level attempt back")
        ->check(CLI::ExistingFile);
}
