/*
 * Parses the command line and hands control to one command, or to the campaign when no subcommand
 * is named. Options are bound to local structs before parsing, so app.parse fills those in and the
 * chosen command then receives its own. Between parsing and dispatch, named output files are
 * compared with the inputs. Bad input found here ends with runner::kBadInput, and the campaign's
 * temporary store is dealt with by the destructor of FreshStore when main returns.
 */
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "SessionOptions.h"
#include "drivers/Command.h"
#include "handling/Command.h"
#include "play/Command.h"
#include "runner/Campaign.h"
#include "runner/Inspect.h"
#include "runner/ReplayRun.h"
#include "runner/Run.h"
#include "runner/RunFiles.h"
#include "runner/Session.h"
#include "server/Command.h"

namespace {

// The campaign's own store: a fresh folder under /tmp, removed after the run unless kept.
struct FreshStore {
    std::string folder;  // empty: the campaign plays on a store it was given
    bool keep = false;
    // Runs after RunCampaign has returned, as `fresh` lives until main ends. An empty folder name
    // means there is nothing of its own to remove, so a store named with --prefs is left alone.
    ~FreshStore() {
        if (folder.empty()) return;
        if (keep) {
            std::fprintf(stderr, "busgame: the campaign's store is kept in %s\n", folder.c_str());
            return;
        }
        std::error_code ignored;
        // The error_code form reports file errors through its argument instead of throwing; an
        // exception leaving a destructor would end the program.
        std::filesystem::remove_all(folder, ignored);
    }
};

}  // namespace

// busgame: plays the bus stunt game (by default the whole campaign headless, a script or a
// replay with run, in a window with play), or lists what its scenes hold.
int main(int argc, char** argv) {
    CLI::App app{
        "busgame: a bus stunt driving game. Without a subcommand it plays the whole campaign "
        "headless, every level driven by the autopilot, on a fresh store"};
    // At most one subcommand, so the tests below need not consider two at once; none selects the
    // campaign.
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", std::string("busgame ") + BUSGAME_VERSION);

    // Without a subcommand: the campaign, every level driven by the autopilot.
    runner::RunOptions run;
    runner::CampaignOptions campaign;
    app.add_option("--prefs", run.prefsPath,
                   "Preference store file of the campaign (default: a fresh one in a folder "
                   "under /tmp, removed after the run)")
        ->check(FilePath());
    FreshStore fresh;
    app.add_flag("--keep-store", fresh.keep,
                 "Keep the fresh store's folder after the campaign and say where it is");
    app.add_option("--seed", campaign.seed, "Random seed of the campaign")->check(SeedNumber());
    app.add_option("--plots", campaign.plotsDir, "Write a top view (SVG) of each level here");
    app.add_option("--telemetry", campaign.telemetryPath,
                   "Write one CSV row per frame of the campaign to this file");
    app.add_option("--log", campaign.logPath, "Write the campaign's game log to this file");
    app.add_option("--replays", campaign.replaysDir,
                   "Write a replay of every level attempt into this folder");
    app.add_flag("--quiet", campaign.quiet, "Print no progress lines or summary");
    app.add_option("--courses", campaign.data.coursesFolder,
                   "Folder of course files (level01.json ...)");
    app.add_option("--buses", campaign.data.busesFile, "Bus data file");
    CLI::App* runCommand =
        app.add_subcommand("run", "Play a script (or nothing) headless from the start-up scene");
    AddSessionOptions(*runCommand, run, "Stop after this many seconds of run time");
    AddReplayOptions(*runCommand, run);
    runCommand->add_option("--telemetry", run.telemetryPath,
                           "Write one CSV row per frame to this file");
    runCommand->add_option("--screen", run.screen,
                           "Screen size in pixels, WIDTHxHEIGHT (default 1280x800)");

    // The option library keeps references to the fields it fills, so each of these structs must
    // live until app.parse is done.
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
        // CLI11 also throws for --help and --version. app.exit prints their text and gives 0,
        // which is passed on; every other parse error becomes kBadInput.
        const int code = app.exit(e);
        return code == 0 ? 0 : runner::kBadInput;
    }

    // No output may destroy an input or another output, whatever the command.
    const runner::DataPaths& data = *playCommand  ? playArgs.data
                                    : *runCommand ? run.data
                                                  : campaign.data;
    // A dereferenced CLI::App pointer tests true once that subcommand was parsed, which is how the
    // data paths above were chosen. The list starts with the course and bus data, and the
    // command's own files are added to it.
    std::vector<runner::NamedFile> inputs = runner::DataFilesRead(data);
    std::vector<runner::NamedFile> outputs;
    if (*playCommand) {
        inputs.insert(inputs.end(), {{"the replay", playArgs.replayPath},
                                     {"the script", playArgs.scriptPath},
                                     {"the ad settings file", playArgs.adsSettingsPath}});
        outputs = {{"the log file", playArgs.logPath},
                   {"the screenshot", playArgs.screenshotPath},
                   {"the sound recording", playArgs.recordAudioPath}};
    } else if (*runCommand) {
        inputs.insert(inputs.end(), {{"the replay", run.replayPath},
                                     {"the script", run.scriptPath},
                                     {"the ad settings file", run.adsSettingsPath}});
        outputs = {{"the log file", run.logPath}, {"the telemetry file", run.telemetryPath}};
    } else if (app.get_subcommands().empty()) {  // the campaign
        // get_subcommands lists the subcommands that were parsed, so an empty list means the
        // campaign.
        outputs = {{"the log file", campaign.logPath},
                   {"the telemetry file", campaign.telemetryPath}};
    }
    // Checked before any command starts, while none of them has begun to write. The text returned
    // describes the clash and is empty when there is none.
    if (const std::string clash = runner::OutputClash(outputs, inputs); !clash.empty()) {
        std::fprintf(stderr, "busgame: %s\n", clash.c_str());
        return runner::kBadInput;
    }

    if (*playCommand) {
        // frameDt has a default of 1/60, so its value cannot show whether the option was given;
        // the count can.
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
        // Left empty unless the option was given, so RunReplay can tell a chosen step from the
        // default.
        if (runCommand->get_option("--frame-dt")->count() > 0) frameDt = run.frameDt;
        return runner::RunReplay(run, frameDt);
    }
    if (*runCommand) return runner::Run(run);
    // The campaign starts from a fresh store unless one is named.
    if (run.prefsPath.empty()) {
        // mkdtemp writes the unique name over the six X's, so it needs a writable array and not a
        // literal.
        char folder[] = "/tmp/busgame-XXXXXX";
        if (!mkdtemp(folder)) {
            std::perror("busgame: cannot make a folder for a fresh store");
            return runner::kBadInput;
        }
        // Set only once the folder exists, which is what makes FreshStore remove or announce it.
        fresh.folder = folder;
        campaign.storeRemoved = !fresh.keep;
        run.prefsPath = fresh.folder + "/prefs.db";
    }
    return runner::RunCampaign(run.prefsPath, campaign);
}
