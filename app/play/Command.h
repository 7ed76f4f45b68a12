#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "SessionOptions.h"
#include "runner/DataPaths.h"

namespace desktop {
struct RenderQuality;
}

namespace play {

struct PlayArgs {
    std::string scriptPath;  // empty: a person plays
    std::string prefsPath;   // empty: the default store location
    bool memoryPrefs = false;
    std::optional<double> seconds;  // stop after this much run time
    double frameDt = 1.0 / 60.0;
    std::uint64_t seed = 1;
    std::string logPath;
    std::string scene;
    std::string adsSettingsPath;
    runner::DataPaths data;  // the course and bus data; empty: the shipped data
    std::string screenshotPath;
    std::string recordAudioPath;
    int width = 1280;
    int height = 720;
    std::optional<std::string> screen;  // WIDTHxHEIGHT, in place of width and height
    bool simulatedViewer = false;
    bool demo = false;
    std::optional<std::string> quality;  // absent: the quality stored on the settings page
    bool quiet = false;
    bool verbose = false;
    std::string recordDir;      // write a replay of every level attempt here
    std::string replayPath;     // play this replay back in the window
    bool frameDtGiven = false;  // --frame-dt was on the command line
    bool fullscreen = false;
    // The leaderboard service to keep in the settings and switch on; empty: as the settings say.
    std::string leaderboardUrl;
};

// Plays the game in a window; returns the process exit code (2 without a display).
int Run(const PlayArgs& args);

// `busgame play --replay FILE`: plays the replay in the window (ReplayWindow.cpp).
int RunReplay(const PlayArgs& args);

// The window's quality by its command-line name: "low", "best" or "high".
desktop::RenderQuality QualityNamed(const std::string& name);

inline CLI::App* AddCommand(CLI::App& app, PlayArgs& args) {
    CLI::App* command = app.add_subcommand("play", "Play in a window (SDL2, OpenGL)");
    AddSessionOptions(*command, args, "Stop after this many seconds of run time");
    AddReplayOptions(*command, args);
    command->add_option("--screenshot", args.screenshotPath,
                        "Write a PNG of the last frame; frames then run as fast as they draw");
    command->add_option("--record-audio", args.recordAudioPath,
                        "Also write the mixed sound to this file (16-bit WAV, in game time)");
    command->add_option("--width", args.width, "Window width in pixels")
        ->check(CLI::Range(64, 8192));
    command->add_option("--height", args.height, "Window height in pixels")
        ->check(CLI::Range(64, 8192));
    command->add_option("--screen", args.screen,
                        "Window size in pixels, WIDTHxHEIGHT, in place of --width and --height");
    command
        ->add_option("--quality", args.quality,
                     "Drawing quality: high; best (multisampled edges, for a graphics card); "
                     "low for slow machines (no smoothing or shadows, fewer trees); without it, "
                     "the one chosen on the settings page")
        ->check(CLI::IsMember({"high", "best", "low"}));
    command->add_flag("--fullscreen", args.fullscreen,
                      "Start full screen (F11 or Alt+Enter switch between it and the window)");
    command->add_flag("--simulated-viewer", args.simulatedViewer,
                      "Ads follow the networks' simulated viewer, as in headless runs");
    command->add_option("--leaderboard", args.leaderboardUrl,
                        "Use this leaderboard service (http://HOST:PORT): kept as the settings' "
                        "server, with the leaderboards switched on");
    command->add_flag("--demo", args.demo,
                      "The autopilot plays the whole campaign in the window, on a store of its "
                      "own in memory unless --prefs names one");
    return command;
}

}  // namespace play
