// Files a run writes on request (--log, --telemetry, --plots) that cannot be written whole end
// the run with exit code 2 and a message naming the file, and never stay behind looking complete.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../engine/PrefsTestSupport.h"
#include "engine/Log.h"
#include "engine/prefs/SqlitePrefs.h"
#include "runner/Campaign.h"
#include "runner/Run.h"
#include "runner/RunFiles.h"

namespace {

using engine::TempFolder;

// A file size limit the first few kilobytes of any of these files pass and no whole file does:
// writes past it fail with "File too large", as on a full disk, but on a regular file.
constexpr rlim_t kFileSizeLimit = 8 * 1024;

struct Outcome {
    int exitCode = -1;
    std::string stderrText;
};

// Plays in a child process, so that its file size limit and its standard error stay its own.
Outcome PlayInChild(const TempFolder& folder, bool limitFileSize,
                    const std::function<int()>& play) {
    const std::string errors = folder.File("stderr.txt");
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(100);
        if (limitFileSize) {
            signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of killing
            const rlimit limit{kFileSizeLimit, kFileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(101);
        }
        const int code = play();
        std::fflush(nullptr);
        _exit(code);
    }
    Outcome outcome;
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "child status " << status;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.stderrText = engine::ReadBytes(errors);
    return outcome;
}

int PlayRun(const std::string& logPath, const std::string& telemetryPath) {
    runner::RunOptions options;
    options.memoryPrefs = true;
    options.seconds = 20;
    options.quiet = true;
    options.logPath = logPath;
    options.telemetryPath = telemetryPath;
    return runner::Run(options);
}

int PlayCampaign(const std::string& logPath, const std::string& telemetryPath,
                 const std::string& plotsDir, const std::string& prefsPath) {
    runner::CampaignOptions options;
    options.quiet = true;
    options.logPath = logPath;
    options.telemetryPath = telemetryPath;
    options.plotsDir = plotsDir;
    return runner::RunCampaign(prefsPath, options);
}

TEST(RunFilesTest, AFileThatCannotBeWrittenWholeEndsTheRun) {
    struct Case {
        const char* name;
        bool limitFileSize;
        // Plays given the scratch folder; returns the exit code.
        std::function<int(const TempFolder&)> play;
        std::string file;  // in the message; relative names lie in the scratch folder
        const char* what;  // "log file", "telemetry file", "plot"
        const char* reason;
    };
    const Case cases[] = {
        {"run, log on a full device", false,
         [](const TempFolder&) { return PlayRun("/dev/full", ""); }, "/dev/full", "log file",
         "No space left on device"},
        {"run, telemetry on a full device", false,
         [](const TempFolder&) { return PlayRun("", "/dev/full"); }, "/dev/full", "telemetry file",
         "No space left on device"},
        {"campaign, log on a full device", false,
         [](const TempFolder& f) { return PlayCampaign("/dev/full", "", "", f.File("p.db")); },
         "/dev/full", "log file", "No space left on device"},
        {"campaign, telemetry on a full device", false,
         [](const TempFolder& f) { return PlayCampaign("", "/dev/full", "", f.File("p.db")); },
         "/dev/full", "telemetry file", "No space left on device"},
        {"run, telemetry cut off", true,
         [](const TempFolder& f) { return PlayRun("", f.File("run.csv")); }, "run.csv",
         "telemetry file", "File too large"},
        {"campaign, telemetry cut off", true,
         [](const TempFolder& f) {
             return PlayCampaign("", f.File("campaign.csv"), "", f.File("p.db"));
         },
         "campaign.csv", "telemetry file", "File too large"},
        {"campaign, plot cut off", true,
         [](const TempFolder& f) { return PlayCampaign("", "", f.File("plots"), f.File("p.db")); },
         "plots/level01.svg", "plot", "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const Outcome outcome =
            PlayInChild(folder, c.limitFileSize, [&] { return c.play(folder); });
        const std::string file = c.file.front() == '/' ? c.file : folder.File(c.file);
        EXPECT_EQ(outcome.exitCode, runner::kBadInput);
        EXPECT_NE(outcome.stderrText.find("busgame: cannot write the " + std::string(c.what) + " " +
                                          file + " (" + c.reason + ")\n"),
                  std::string::npos)
            << outcome.stderrText;
        if (c.limitFileSize) {
            EXPECT_FALSE(std::filesystem::exists(file)) << "a cut-off file was left behind";
        }
    }
}

// A log or telemetry file that is one of the store's own files would be written over the
// player's progress (the store then reads as damaged and is moved aside): the run stops before
// playing, names both, and the store keeps what it held.
TEST(RunFilesTest, AFileThatIsTheStoreItselfIsRefused) {
    struct Case {
        const char* name;
        bool campaign;
        bool telemetry;  // the clashing name is given as --telemetry, else as --log
        // The clashing name, made in the folder that holds the store at "prefs.db".
        std::function<std::string(const TempFolder&)> clashing;
        const char* storeFile;  // the store's file it names
    };
    const auto link = [](const TempFolder& f, const char* to, bool symbolic) {
        const std::string path = f.File(symbolic ? "link.txt" : "hard.txt");
        if (symbolic) {
            std::filesystem::create_symlink(f.File(to), path);
        } else {
            std::filesystem::create_hard_link(f.File(to), path);
        }
        return path;
    };
    const Case cases[] = {
        {"run, log as the store's own path", false, false,
         [](const TempFolder& f) { return f.File("prefs.db"); }, "prefs.db"},
        {"run, telemetry spelled another way", false, true,
         [](const TempFolder& f) { return f.path() + "/./sub/../prefs.db"; }, "prefs.db"},
        {"campaign, log through a symbolic link", true, false,
         [&](const TempFolder& f) { return link(f, "prefs.db", true); }, "prefs.db"},
        {"campaign, telemetry through a hard link", true, true,
         [&](const TempFolder& f) { return link(f, "prefs.db", false); }, "prefs.db"},
        {"campaign, log on the store's lock file", true, false,
         [](const TempFolder& f) { return f.File("prefs.db.lock"); }, "prefs.db.lock"},
        {"run, log on the store's write-ahead log", false, false,
         [](const TempFolder& f) { return f.File("prefs.db-wal"); }, "prefs.db-wal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string store = folder.File("prefs.db");
        std::filesystem::create_directory(folder.File("sub"));
        {
            engine::Log log;
            engine::SqlitePrefs(store, log).SetInt("Total_Coins", 1234);
        }
        const std::string clashing = c.clashing(folder);
        const std::string log = c.telemetry ? "" : clashing;
        const std::string telemetry = c.telemetry ? clashing : "";
        const Outcome outcome = PlayInChild(folder, false, [&] {
            if (c.campaign) return PlayCampaign(log, telemetry, "", store);
            runner::RunOptions options;
            options.prefsPath = store;
            options.quiet = true;
            options.logPath = log;
            options.telemetryPath = telemetry;
            return runner::Run(options);
        });
        EXPECT_EQ(outcome.exitCode, runner::kBadInput);
        const std::string what = c.telemetry ? "telemetry file " : "log file ";
        const std::string which =
            std::string(c.storeFile) == "prefs.db"
                ? "the preference store " + store
                : folder.File(c.storeFile) + ", a file of the preference store " + store;
        EXPECT_EQ(outcome.stderrText, "busgame: the " + what + clashing + " is " + which +
                                          ": writing it there would destroy the player's "
                                          "progress\n");
        engine::Log log2;
        const engine::CaptureSink& capture = log2.AddSink<engine::CaptureSink>();
        engine::SqlitePrefs reopened(store, log2);
        EXPECT_TRUE(capture.lines().empty()) << capture.lines().front().text;
        EXPECT_EQ(reopened.GetInt("Total_Coins"), 1234);
    }
}

// No output names an input or another output, through any spelling or link: both are named.
TEST(RunFilesTest, AnOutputThatIsAnInputOrAnotherOutputIsRefused) {
    namespace fs = std::filesystem;
    TempFolder f;
    engine::WriteBytes(f.File("a.replay"), "replay");
    engine::WriteBytes(f.File("run.script"), "wait 1");
    fs::create_symlink(f.File("a.replay"), f.File("link.replay"));
    fs::create_hard_link(f.File("run.script"), f.File("hard.script"));
    fs::create_symlink(f.File("new.log"), f.File("dangling"));
    fs::create_directory(f.File("sub"));
    const std::vector<runner::NamedFile> inputs = {{"the replay", f.File("a.replay")},
                                                   {"the script", f.File("run.script")},
                                                   {"the ad settings file", ""}};
    struct Case {
        const char* name;
        std::string log, telemetry;
        std::string clash;  // empty: none
    };
    const Case cases[] = {
        {"the replay itself", f.File("a.replay"), "",
         "the log file " + f.File("a.replay") + " is the replay " + f.File("a.replay") +
             ": writing it would destroy what the run reads"},
        {"another spelling", "", f.path() + "/sub/../a.replay",
         "the telemetry file " + f.path() + "/sub/../a.replay is the replay " + f.File("a.replay") +
             ": writing it would destroy what the run reads"},
        {"a symbolic link", f.File("link.replay"), "", "is the replay"},
        {"a hard link", "", f.File("hard.script"), "is the script " + f.File("run.script")},
        {"two outputs", f.File("out.txt"), f.path() + "/./out.txt",
         "the log file " + f.File("out.txt") + " and the telemetry file " + f.path() +
             "/./out.txt are one file: each would write over the other"},
        {"two outputs through a link that leads nowhere yet", f.File("new.log"), f.File("dangling"),
         "are one file"},
        {"apart", f.File("log.txt"), f.File("telemetry.csv"), ""},
        {"none asked for", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string clash = runner::OutputClash(
            {{"the log file", c.log}, {"the telemetry file", c.telemetry}}, inputs);
        if (c.clash.empty()) {
            EXPECT_EQ(clash, "");
        } else {
            EXPECT_NE(clash.find(c.clash), std::string::npos) << clash;
        }
    }
    const std::vector<runner::NamedFile> data = runner::DataFilesRead({});
    ASSERT_EQ(data.size(), 11u);
    EXPECT_NE(runner::OutputClash({{"the log file", data.back().path}}, data), "");
}

}  // namespace
