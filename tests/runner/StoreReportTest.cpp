// What the runner tells about its store, in every way of playing: each store message on standard
// error and in the game log, one summary line and exit code 3 when progress was not kept, and
// exit code 2 when another process plays on the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../engine/PrefsTestSupport.h"
#include "engine/Log.h"
#include "engine/prefs/SqlitePrefs.h"
#include "runner/Campaign.h"
#include "runner/Run.h"
#include "runner/Session.h"

namespace {

using engine::TempFolder;

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What is left on the store's path before the run, and what holds it during the run.
struct StoreSetUp {
    std::function<void(const std::string& path)> prepare;
    // Lives for the run: another connection holding the file, another store holding the lock.
    std::function<std::shared_ptr<void>(const std::string& path)> holdDuringRun;
};

void MakeStore(const std::string& path) {
    engine::Log log;
    engine::SqlitePrefs(path, log).SetInt("Total_Coins", 5);
}

const StoreSetUp kFolder{[](const std::string& path) { std::filesystem::create_directory(path); },
                         nullptr};
const StoreSetUp kCorrupt{[](const std::string& path) { engine::WriteBytes(path, "not a store"); },
                          nullptr};
// Every flush of the run finds the file locked by another program.
const StoreSetUp kLocked{MakeStore, [](const std::string& path) -> std::shared_ptr<void> {
                             auto other = std::make_shared<engine::RawConnection>(path);
                             EXPECT_EQ(other->Execute("BEGIN IMMEDIATE"), "");
                             return other;
                         }};
const StoreSetUp kInUse{MakeStore, [](const std::string& path) -> std::shared_ptr<void> {
                            static engine::Log log;
                            return std::make_shared<engine::SqlitePrefs>(path, log);
                        }};

enum class Mode { Run, Campaign };

struct Outcome {
    int exitCode;
    std::string stderrText;
    std::string logText;
};

Outcome Play(Mode mode, const std::string& prefsPath, const std::string& logPath) {
    testing::internal::CaptureStderr();
    int code = 0;
    if (mode == Mode::Run) {
        runner::RunOptions options;
        options.prefsPath = prefsPath;
        options.logPath = logPath;
        options.seconds = 4;  // the start-up scene and the menu: three flushes at least
        options.quiet = true;
        code = runner::Run(options);
    } else {
        runner::CampaignOptions options;
        options.logPath = logPath;
        options.quiet = true;
        code = runner::RunCampaign(prefsPath, options);
    }
    return {code, testing::internal::GetCapturedStderr(), ReadText(logPath)};
}

TEST(StoreReportTest, EveryStoreMessageReachesStandardErrorAndTheGameLog) {
    struct Case {
        const char* name;
        Mode mode;
        const StoreSetUp& store;
        int exitCode;
        const char* message;  // after "Preference store PATH "
        bool inGameLog;
    };
    const Case cases[] = {
        {"run on a folder", Mode::Run, kFolder, runner::kProgressNotKept,
         "is not a regular file: preferences are kept in memory only and will not be saved", true},
        {"campaign on a folder", Mode::Campaign, kFolder, runner::kProgressNotKept,
         "is not a regular file: preferences are kept in memory only and will not be saved", true},
        {"run on a damaged file", Mode::Run, kCorrupt, runner::kSuccess,
         "cannot be read (file is not a database): moved it to ", true},
        {"campaign on a damaged file", Mode::Campaign, kCorrupt, runner::kSuccess,
         "cannot be read (file is not a database): moved it to ", true},
        {"run whose flushes fail", Mode::Run, kLocked, runner::kProgressNotKept,
         "could not save changes (database is locked): keeping them to try again", true},
        {"campaign whose flushes fail", Mode::Campaign, kLocked, runner::kProgressNotKept,
         "could not save changes (database is locked): keeping them to try again", true},
        // Stopped before the game log exists.
        {"run on a store in use", Mode::Run, kInUse, runner::kBadInput,
         "is open in another process", false},
        {"campaign on a store in use", Mode::Campaign, kInUse, runner::kBadInput,
         "is open in another process", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("prefs.db");
        const std::string logPath = folder.File("game.log");
        c.store.prepare(path);
        const std::shared_ptr<void> holder =
            c.store.holdDuringRun ? c.store.holdDuringRun(path) : nullptr;
        const Outcome outcome = Play(c.mode, path, logPath);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        const std::string line = "Preference store " + path + " " + c.message;
        EXPECT_NE(outcome.stderrText.find("busgame: " + line), std::string::npos)
            << outcome.stderrText;
        if (c.inGameLog) {
            EXPECT_NE(outcome.logText.find("[error] " + line), std::string::npos)
                << outcome.logText;
        }
    }
}

// Counts the lines of text that contain what.
int LinesWith(const std::string& text, const std::string& what) {
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);) count += line.find(what) != line.npos;
    return count;
}

// --verbose mirrors the game log on standard error, which then shows the store's lines: once,
// and also when the run stops before there is a game log.
TEST(StoreReportTest, AVerboseRunShowsEachStoreMessageOnce) {
    struct Case {
        const char* name;
        const StoreSetUp& store;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"on a folder", kFolder, runner::kProgressNotKept, "is not a regular file"},
        {"on a store in use", kInUse, runner::kBadInput, "is open in another process"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("prefs.db");
        c.store.prepare(path);
        const std::shared_ptr<void> holder =
            c.store.holdDuringRun ? c.store.holdDuringRun(path) : nullptr;
        runner::RunOptions options;
        options.prefsPath = path;
        options.seconds = 1;
        options.quiet = true;
        options.verbose = true;
        testing::internal::CaptureStderr();
        EXPECT_EQ(runner::Run(options), c.exitCode);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(LinesWith(printed, "Preference store " + path + " " + c.message), 1) << printed;
    }
}

// The summary says in one line which store did not keep the progress and why; quiet runs say
// it only through the exit code.
TEST(StoreReportTest, ProgressNotKeptIsOneSummaryLineAndExitCodeThree) {
    TempFolder folder;
    const std::string usable = folder.File("prefs.db");
    const std::string unusable = folder.File("folder.db");
    std::filesystem::create_directory(unusable);
    struct Case {
        const std::string& path;
        bool quiet;
        int played;
        int exitCode;
        std::string summary;
    };
    const Case cases[] = {
        {usable, false, runner::kSuccess, runner::kSuccess, ""},
        {usable, false, runner::kExpectationFailed, runner::kExpectationFailed, ""},
        {unusable, false, runner::kSuccess, runner::kProgressNotKept,
         "summary: progress not kept: store " + unusable + " is not a regular file\n"},
        {unusable, false, runner::kExpectationFailed, runner::kProgressNotKept,
         "summary: progress not kept: store " + unusable + " is not a regular file\n"},
        {unusable, true, runner::kSuccess, runner::kProgressNotKept, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (c.quiet ? ", quiet" : ""));
        testing::internal::CaptureStderr();
        int code = 0;
        std::string printed;
        {
            runner::Store store(false, c.path, false);
            std::FILE* out = std::tmpfile();
            ASSERT_NE(out, nullptr);
            code = runner::ReportStore(store, out, c.quiet, c.played);
            std::rewind(out);
            char buffer[512] = {};
            printed = std::string(buffer, std::fread(buffer, 1, sizeof buffer - 1, out));
            std::fclose(out);
        }
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.exitCode);
        EXPECT_EQ(printed, c.summary);
    }
}

// A hand-edited store played through the built-in session (level 1 completed, 350 coins): a
// balance stored as another type is read on where exact and kept untouched, said and exit 3,
// where not; a bad row costs nothing else.
TEST(StoreReportTest, AnEditedStoreIsReadOnOrKeptAndSaid) {
    struct Case {
        const char* name;
        const char* sql;
        int exitCode;
        const char* coinsRow;  // "Total_Coins"'s row after the run
        const char* said;      // on standard error
    };
    const Case cases[] = {
        {"coins as an exact float", "UPDATE prefs SET value = 5000.0 WHERE key = 'Total_Coins'",
         runner::kSuccess, "Total_Coins|0|5350", nullptr},
        {"coins as a word", "UPDATE prefs SET type = 2, value = 'lots' WHERE key = 'Total_Coins'",
         runner::kProgressNotKept, "Total_Coins|2|'lots'",
         "holds the text \"lots\" under \"Total_Coins\", which does not read as an int"},
        {"a best time beyond a float", "INSERT INTO prefs VALUES ('BestTime7', 1, 1e300)",
         runner::kSuccess, "Total_Coins|0|5350", "cannot read the row BestTime7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("prefs.db");
        {
            engine::Log log;
            engine::SqlitePrefs prefs(path, log);
            prefs.SetInt("Total_Coins", 5000);
            prefs.SetInt("FirstRun", 3);
        }
        ASSERT_EQ(engine::ExecuteSql(path, c.sql), "");
        runner::RunOptions options;
        options.prefsPath = path;
        options.quiet = true;
        testing::internal::CaptureStderr();
        const int code = runner::Run(options);
        const std::string stderrText = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.exitCode) << stderrText;
        const std::vector<std::string> rows = engine::StoredRows(path);
        EXPECT_NE(std::find(rows.begin(), rows.end(), c.coinsRow), rows.end()) << rows.front();
        EXPECT_NE(std::find(rows.begin(), rows.end(), "FirstRun|0|3"), rows.end());
        if (c.said) {
            EXPECT_NE(stderrText.find(c.said), std::string::npos) << stderrText;
        }
    }
}

// The best run kept beside the store is progress too: one that cannot be written (here its name
// is a folder) is said on standard error and ends the run with exit 3, naming the file.
TEST(StoreReportTest, ABestRunNotKeptIsProgressNotKept) {
    TempFolder folder;
    const std::string path = folder.File("prefs.db");
    const std::string best = folder.File("prefs-best-level01.replay");
    std::filesystem::create_directories(best + "/taken");
    runner::RunOptions options;
    options.prefsPath = path;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int code = runner::Run(options);
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, runner::kProgressNotKept);
    const std::string lost = "cannot write the best run " + best + " (Is a directory)";
    EXPECT_NE(stderrText.find("busgame: " + lost + "\n"), std::string::npos) << stderrText;
    EXPECT_NE(printed.find("summary: progress not kept: " + lost + "\n"), std::string::npos)
        << printed;
    EXPECT_EQ(engine::StoredValue(path, "BestTime1").has_value(), true) << "the time is kept";
    EXPECT_EQ(folder.Entries(),
              (std::vector<std::string>{"prefs-best-level01.replay", "prefs.db"}));
}

}  // namespace
