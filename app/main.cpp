#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "SessionOptions.h"
#include "drivers/Command.h"
#include "handling/Command.h"
#include "play/Command.h"
#include "runner/Campaign.h"
#include "runner/Inspect.h"
#include "runner/ReplayRun.h"
#include "runner/Run.h"
#include "runner/Session.h"
#include "server/Command.h"

// busgame: plays the bus stunt game headless (run), or lists what its scenes hold.
int main(int argc, char** argv) {
    CLI::App app{"busgame: a bus stunt driving game, headless by default"};
    app.require_subcommand(0, 1);

    // Without a subcommand: the campaign, every level driven by the autopilot.
    runner::RunOptions run;
    runner::CampaignOptions campaign;
    app.add_option("--prefs", run.prefsPath,
                   "Preference store file of the campaign (default: a fresh one)");
    app.add_option("--seed", campaign.seed, "Random seed of the campaign")->check(SeedNumber());
    app.add_option("--plots", campaign.plotsDir, "Write a top view (SVG) of each level here");
    app.add_option("--telemetry", campaign.telemetryPath,
                   "Write one CSV row per frame of the campaign to this file");
    app.add_option("--log", campaign.logPath, "Write the campaign's game log to this file");
    app.add_option("--replays", campaign.replaysDir,
                   "Write a replay of every level attempt into this folder");
    app.add_flag("--quiet", campaign.quiet, "Print no progress lines or summary");
    runner::DataPaths& data = runner::SessionDataPaths();
    app.add_option("--courses", data.coursesFolder, "Folder of course files (level01.json ...)");
    app.add_option("--buses", data.busesFile, "Bus data file");
    CLI::App* runCommand = app.add_subcommand("run", "Play from the start-up scene (the default)");
    AddSessionOptions(*runCommand, run, "Stop after this many seconds of run time");
    AddReplayOptions(*runCommand, run);
    runCommand->add_option("--telemetry", run.telemetryPath,
                           "Write one CSV row per frame to this file");
    runCommand->add_option("--screen", run.screen,
                           "Screen size in pixels, WIDTHxHEIGHT (default 1280x800)");

    play::PlayArgs playArgs;
    CLI::App* playCommand = play::AddCommand(app, playArgs);

    handling::HandlingArgs handlingArgs;
    CLI::App* handlingCommand = handling::AddCommand(app, handlingArgs);
    drivers::DriversArgs driversArgs;
    CLI::App* driversCommand = drivers::AddCommand(app, driversArgs);

    server::Settings serverSettings;
    CLI::App* serverCommand = server::AddCommand(app, serverSettings);

    CLI::App* buttons = app.add_subcommand("buttons", "List every clickable object per scene");
    std::string objectsScene;
    CLI::App* objects = app.add_subcommand("objects", "Print a scene's hierarchy");
    objects->add_option("scene", objectsScene, "Scene name (all scenes when left out)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : runner::kBadInput;
    }

    if (*playCommand) {
        playArgs.frameDtGiven = playCommand->get_option("--frame-dt")->count() > 0;
        return play::Run(playArgs);
    }
    if (*handlingCommand) return handling::Run(handlingArgs);
    if (*driversCommand) return drivers::Run(driversArgs);
    if (*serverCommand) return server::Run(serverSettings);
    if (*buttons) {
        runner::ListButtons(stdout);
        return runner::kSuccess;
    }
    if (*objects) {
        if (runner::ListObjects(stdout, objectsScene)) return runner::kSuccess;
        std::fprintf(stderr, "busgame: unknown scene '%s'\n", objectsScene.c_str());
        return runner::kBadInput;
    }
    if (*runCommand && !run.replayPath.empty()) {
        std::optional<double> frameDt;
        if (runCommand->get_option("--frame-dt")->count() > 0) frameDt = run.frameDt;
        return runner::RunReplay(run, frameDt);
    }
    if (*runCommand) return runner::Run(run);
    // The campaign starts from a fresh store unless one is named.
    if (run.prefsPath.empty()) {
        char folder[] = "/tmp/busgame-XXXXXX";
        if (!mkdtemp(folder)) {
            std::perror("busgame: cannot make a folder for a fresh store");
            return runner::kBadInput;
        }
        run.prefsPath = std::string(folder) + "/prefs.db";
    }
    return runner::RunCampaign(run.prefsPath, campaign);
}
