// SqlitePrefs: what reaches the file, and when.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "PrefsTestSupport.h"
#include "engine/Log.h"
#include "engine/prefs/SqlitePrefs.h"

namespace engine {
namespace {

class PrefsSqliteTest : public ::testing::Test {
protected:
    // The full log text expected when the store falls back to memory; problem is the part that
    // differs from case to case.
    std::string Line(std::string_view problem) const {
        return "Preference store " + path_ + " " + std::string(problem) +
               ": preferences are kept in memory only and will not be saved";
    }

    // Declaration order matters here: path_ is built from folder_, and capture_ refers to a sink
    // that log_ creates. Members are destroyed in reverse, so the folder is removed last.
    TempFolder folder_;
    std::string path_ = folder_.File("prefs.db");
    Log log_;
    CaptureSink& capture_ = log_.AddSink<CaptureSink>();
};

TEST_F(PrefsSqliteTest, NewStoreIsAnEmptyWalFile) {
    {
        SqlitePrefs prefs(path_, log_);
        EXPECT_TRUE(prefs.persistent());
        EXPECT_EQ(prefs.path(), path_);
        EXPECT_FALSE(prefs.HasKey("anything"));
    }
    EXPECT_TRUE(capture_.lines().empty());
    // Checked after the store's scope has ended: SQLite removes the -wal and -shm side files when
    // the last connection closes, which leaves the database file alone in the folder.
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"prefs.db"});
    EXPECT_EQ(StoredJournalMode(path_), "wal");
    EXPECT_TRUE(StoredRows(path_).empty());
}

TEST_F(PrefsSqliteTest, DestructorWritesEveryTypeToTheFile) {
    {
        SqlitePrefs prefs(path_, log_);
        prefs.SetInt("coins", -7);
        prefs.SetFloat("volume", 0.25f);
        prefs.SetString("name", "it's");
        prefs.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    }
    // The middle field is the stored type: 0 for int, 1 for float, 2 for string. quote() doubles
    // the apostrophe in it's, and SQLite has no NaN, so that value arrives as NULL while its row
    // keeps type 1.
    EXPECT_EQ(StoredRows(path_), (std::vector<std::string>{"coins|0|-7", "name|2|'it''s'",
                                                           "nan|1|NULL", "volume|1|0.25"}));
}

TEST_F(PrefsSqliteTest, FlushWritesAtOnceAndOnlyChangedKeys) {
    SqlitePrefs prefs(path_, log_);
    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    // The table already exists at this point, or the query itself would fail; only the rows are
    // still waiting in memory.
    EXPECT_TRUE(StoredRows(path_).empty());
    prefs.Flush();
    EXPECT_EQ(StoredRows(path_), (std::vector<std::string>{"a|0|1", "b|0|2"}));

    // Edits behind the store's back show which keys a flush rewrites.
    EXPECT_EQ(ExecuteSql(path_, "UPDATE prefs SET value = 99"), "");
    prefs.SetInt("a", 1);  // the value it already has: not a change
    prefs.Flush();
    // Both rows still read 99. Had the flush rewritten a, it would show 1 again, so setting an
    // equal value must not mark the key as changed.
    EXPECT_EQ(StoredRows(path_), (std::vector<std::string>{"a|0|99", "b|0|99"}));
    prefs.SetInt("b", 3);
    prefs.Flush();
    // Only b was changed, so b becomes 3 while a keeps the 99 written from outside.
    EXPECT_EQ(StoredRows(path_), (std::vector<std::string>{"a|0|99", "b|0|3"}));
}

TEST_F(PrefsSqliteTest, CrashKeepsOnlyFlushedWrites) {
    // The child makes its own Log and store and is killed while both are alive, so the store's
    // destructor gets no chance to write the last two changes.
    RunCrashingChild([&] {
        Log log;
        SqlitePrefs prefs(path_, log);
        prefs.SetInt("coins", 1);
        prefs.SetString("name", "Ada");
        prefs.Flush();
        prefs.SetInt("coins", 2);
        prefs.SetInt("lost", 3);
        CrashNow();
    });
    SqlitePrefs prefs(path_, log_);
    EXPECT_TRUE(capture_.lines().empty());
    // The value from before the flush: the later 2 was held only by the killed process.
    EXPECT_EQ(prefs.GetInt("coins"), 1);
    EXPECT_EQ(prefs.GetString("name"), "Ada");
    EXPECT_FALSE(prefs.HasKey("lost"));
}

// Tick flushes changes when a second of the flush clock has passed since the last flush, whoever
// made it.
TEST_F(PrefsSqliteTest, TickFlushesAtMostOnceASecond) {
    enum class Step { Set, Flush, Tick };
    struct Case {
        Step step;
        double seconds;  // Tick time, or the value set
        const char* stored;
    };
    const Case cases[] = {
        {Step::Tick, 0.0, nullptr}, {Step::Set, 1, nullptr}, {Step::Tick, 0.0, "1"},
        {Step::Set, 2, "1"},        {Step::Tick, 0.5, "1"},  {Step::Tick, 0.999, "1"},
        {Step::Tick, 1.0, "2"},     {Step::Set, 3, "2"},     {Step::Tick, 1.9, "2"},
        {Step::Tick, 2.1, "3"},     {Step::Tick, 9.0, "3"},  {Step::Set, 4, "3"},
        {Step::Tick, 9.0, "4"},     {Step::Tick, 9.5, "4"},  {Step::Set, 5, "4"},
        {Step::Flush, 0, "5"},      {Step::Set, 6, "5"},     {Step::Tick, 9.8, "5"},
        {Step::Tick, 10.0, "5"},    {Step::Tick, 10.5, "6"},
    };
    double now = 0;
    SqlitePrefs prefs(path_, log_, &SqlitePrefs::SystemNow, [&now] { return now; });
    int row = 0;
    for (const Case& c : cases) {
        if (c.step == Step::Set) prefs.SetInt("k", static_cast<int>(c.seconds));
        if (c.step == Step::Flush) prefs.Flush();
        if (c.step == Step::Tick) {
            now = c.seconds;
            prefs.Tick();
        }
        const std::optional<std::string> stored = StoredValue(path_, "k");
        EXPECT_EQ(stored.value_or("none"), c.stored ? c.stored : "none") << "row " << row;
        ++row;
    }
}

// While another program holds the file, only the first flush waits for it; the first flush that
// succeeds makes the next ones wait again.
TEST_F(PrefsSqliteTest, FailedFlushKeepsChangesForTheNextOne) {
    SqlitePrefs prefs(path_, log_);
    RawConnection other(path_);
    ASSERT_EQ(other.Execute("BEGIN IMMEDIATE"), "");
    prefs.SetInt("coins", 5);
    EXPECT_EQ(prefs.saveProblem(), "");
    EXPECT_TRUE(prefs.waitsWhenLocked());
    prefs.Flush();
    EXPECT_FALSE(prefs.waitsWhenLocked());
    prefs.SetInt("coins", 6);
    prefs.Flush();
    prefs.SetInt("coins", 5);
    prefs.Tick();
    EXPECT_FALSE(prefs.waitsWhenLocked());
    EXPECT_EQ(prefs.saveProblem(), "could not save changes (database is locked)");
    const std::string error = "Preference store " + path_ +
                              " could not save changes (database is locked): keeping them to "
                              "try again";
    EXPECT_EQ(capture_.Count(error), 1);
    EXPECT_TRUE(capture_.Contains(LogLevel::Error, error));
    ASSERT_EQ(other.Execute("ROLLBACK"), "");

    prefs.Flush();
    EXPECT_EQ(StoredValue(path_, "coins").value_or("none"), "5");
    EXPECT_EQ(prefs.saveProblem(), "");
    EXPECT_TRUE(prefs.waitsWhenLocked());
    EXPECT_TRUE(capture_.Contains(LogLevel::Info,
                                  "Preference store " + path_ + " saved its changes again"));
    EXPECT_EQ(capture_.lines().size(), 2u);
}

// A full disk, as a file size limit of the process: the flush fails with SQLite's reason (for a
// write past the limit an I/O error; a full device says "database or disk is full"), the values
// stay in memory, and once they fit again the next flush writes them.
TEST_F(PrefsSqliteTest, AFullDiskKeepsChangesForTheNextFlush) {
    { SqlitePrefs(path_, log_).SetInt("coins", 1); }
    const std::string big(256 * 1024, 'x');
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of killing
        const rlimit limit{64 * 1024, 64 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(101);
        {
            SqlitePrefs prefs(path_, log_);
            prefs.SetInt("coins", 2);
            prefs.SetString("notes", big);
            prefs.Flush();
            EXPECT_EQ(prefs.saveProblem(), "could not save changes (disk I/O error)");
            EXPECT_EQ(prefs.GetString("notes"), big);
            EXPECT_EQ(StoredValue(path_, "coins").value_or("none"), "1");
            prefs.SetString("notes", "short");
            prefs.Flush();
            EXPECT_EQ(prefs.saveProblem(), "");
        }
        EXPECT_TRUE(
            capture_.Contains(LogLevel::Error, "Preference store " + path_ +
                                                   " could not save changes (disk I/O error): "
                                                   "keeping them to try again"));
        EXPECT_TRUE(capture_.Contains(LogLevel::Info,
                                      "Preference store " + path_ + " saved its changes again"));
        std::fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    EXPECT_EQ(StoredValue(path_, "coins").value_or("none"), "2");
    EXPECT_EQ(StoredValue(path_, "notes").value_or("none"), "'short'");
}

TEST_F(PrefsSqliteTest, MissingFoldersAreCreated) {
    const std::string path = folder_.File("a/b/c/prefs.db");
    {
        SqlitePrefs prefs(path, log_);
        EXPECT_TRUE(prefs.persistent());
        prefs.SetInt("coins", 9);
    }
    // A second store on the same path shows that the value came from the file and that existing
    // folders are no obstacle.
    SqlitePrefs prefs(path, log_);
    EXPECT_EQ(prefs.GetInt("coins"), 9);
    EXPECT_TRUE(capture_.lines().empty());
}

// The name is a file name even when it reads like an SQLite URI.
TEST_F(PrefsSqliteTest, RelativePathIsNeverAUri) {
    // The name has to stay relative to start with "file:", so the test moves into the temporary
    // folder. The working directory is shared by the whole process and is put back before the
    // folder is removed.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    {
        SqlitePrefs prefs("file:prefs.db?mode=memory", log_);
        EXPECT_TRUE(prefs.persistent());
        prefs.SetInt("coins", 1);
    }
    std::filesystem::current_path(previous);
    // Read as a URI, mode=memory would open a database in memory and leave no file. The entry with
    // the literal name shows that this did not happen.
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"file:prefs.db?mode=memory"});
    EXPECT_TRUE(capture_.lines().empty());
}

// Files that exist but cannot be used say nothing about their content: they stay in place and
// the store keeps working in memory, saying why nothing is saved.
TEST_F(PrefsSqliteTest, UnusableLocationKeepsPreferencesInMemory) {
    struct Case {
        const char* name;
        void (*prepare)(const TempFolder& folder);
        const char* path;
        const char* problem;
    };
    const Case cases[] = {
        {"path is a folder",
         [](const TempFolder& folder) {
             std::filesystem::create_directory(folder.File("prefs.db"));
         },
         "prefs.db", "is not a regular file"},
        // A device would swallow every write; nothing may be created beside it either.
        {"path is a device",
         [](const TempFolder& folder) {
             std::filesystem::create_symlink("/dev/null", folder.File("prefs.db"));
         },
         "prefs.db", "is not a regular file"},
        {"folder is a file",
         [](const TempFolder& folder) { WriteBytes(folder.File("saves"), "x"); }, "saves/prefs.db",
         "cannot be created, its folder cannot be made (Not a directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        c.prepare(folder);
        const std::vector<std::string> entries = folder.Entries();
        const std::string path = folder.File(c.path);
        Log log;
        CaptureSink& capture = log.AddSink<CaptureSink>();
        {
            SqlitePrefs prefs(path, log);
            EXPECT_FALSE(prefs.persistent());
            EXPECT_FALSE(prefs.inUseElsewhere());
            EXPECT_EQ(prefs.saveProblem(), c.problem);
            prefs.SetInt("coins", 3);
            prefs.SetString("coins", "three");
            prefs.Flush();
            prefs.Tick();
            EXPECT_EQ(prefs.GetString("coins"), "three");
            EXPECT_EQ(prefs.GetInt("coins", -1), -1);
        }
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0].level, LogLevel::Error);
        EXPECT_EQ(capture.lines()[0].text,
                  "Preference store " + path + " " + c.problem +
                      ": preferences are kept in memory only and will not be saved");
        EXPECT_EQ(folder.Entries(), entries);
    }
}

// One process per store: a second opening, here or in another process, leaves the file alone
// until the first has let go, and a holder that dies lets go whatever way it dies.
TEST_F(PrefsSqliteTest, AStoreOpenElsewhereIsLeftAlone) {
    { SqlitePrefs(path_, log_).SetInt("coins", 4); }
    const std::string bytes = ReadBytes(path_);
    const std::string inUse = Line("is open in another process");
    {
        SqlitePrefs first(path_, log_);
        SqlitePrefs second(path_, log_);
        EXPECT_TRUE(first.persistent());
        EXPECT_FALSE(second.persistent());
        EXPECT_TRUE(second.inUseElsewhere());
        EXPECT_EQ(second.saveProblem(), "is open in another process");
        EXPECT_FALSE(second.HasKey("coins")) << "nothing of the file is read";
        second.SetInt("coins", 99);
        EXPECT_EQ(capture_.Count(inUse), 1);
    }
    EXPECT_EQ(ReadBytes(path_), bytes);

    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        close(toChild[1]);
        close(fromChild[0]);
        Log log;
        SqlitePrefs held(path_, log);
        char byte = held.persistent() ? 'y' : 'n';
        if (write(fromChild[1], &byte, 1) != 1) _exit(3);
        if (read(toChild[0], &byte, 1) < 0) _exit(4);  // until the parent has looked
        CrashNow();
    }
    close(toChild[0]);
    close(fromChild[1]);
    char opened = 0;
    ASSERT_EQ(read(fromChild[0], &opened, 1), 1);
    EXPECT_EQ(opened, 'y');
    {
        SqlitePrefs meanwhile(path_, log_);
        EXPECT_TRUE(meanwhile.inUseElsewhere());
        EXPECT_EQ(capture_.Count(inUse), 2);
    }
    close(toChild[1]);
    close(fromChild[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child status " << status;

    SqlitePrefs after(path_, log_);
    EXPECT_TRUE(after.persistent());
    EXPECT_EQ(after.GetInt("coins"), 4);
    EXPECT_EQ(capture_.lines().size(), 2u);
}

// Every name of one store shares its lock: a symbolic link (also one made before the file, and a
// link to its folder), another spelling, a hard link. The second opening under any of them is
// refused and reads nothing; the store and its companions live beside the file itself.
TEST_F(PrefsSqliteTest, EveryNameOfAStoreSharesItsLock) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        void (*link)(const TempFolder& folder);  // makes "other" lead to real/prefs.db
        const char* other;
    };
    const Case cases[] = {
        {"symbolic link",
         [](const TempFolder& f) {
             fs::create_symlink(f.File("real/prefs.db"), f.File("link.db"));
         },
         "link.db"},
        {"relative symbolic link",
         [](const TempFolder& f) { fs::create_symlink("real/prefs.db", f.File("link.db")); },
         "link.db"},
        {"link to the folder",
         [](const TempFolder& f) { fs::create_directory_symlink(f.File("real"), f.File("dir")); },
         "dir/prefs.db"},
        {"another spelling", [](const TempFolder&) {}, "real/../real/./prefs.db"},
        {"hard link",
         [](const TempFolder& f) {
             fs::create_hard_link(f.File("real/prefs.db"), f.File("hard.db"));
         },
         "hard.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        fs::create_directory(folder.File("real"));
        const std::string real = folder.File("real/prefs.db");
        Log log;
        CaptureSink& capture = log.AddSink<CaptureSink>();
        { SqlitePrefs(real, log).SetInt("coins", 4); }
        c.link(folder);
        const std::string other = folder.File(c.other);
        {
            SqlitePrefs first(real, log);
            SqlitePrefs second(other, log);
            EXPECT_TRUE(first.persistent());
            EXPECT_TRUE(second.inUseElsewhere());
            EXPECT_FALSE(second.HasKey("coins"));
        }
        {
            SqlitePrefs first(other, log);
            SqlitePrefs second(real, log);
            EXPECT_EQ(first.GetInt("coins"), 4);
            EXPECT_TRUE(second.inUseElsewhere());
            first.SetInt("coins", 5);
        }
        EXPECT_EQ(SqlitePrefs(real, log).GetInt("coins"), 5);
        EXPECT_EQ(capture.Count("Preference store " + other +
                                " is open in another process: preferences are kept in memory "
                                "only and will not be saved"),
                  1);
        EXPECT_EQ(capture.lines().size(), 2u);
    }
}

// A symbolic link made before its store: the store is made where it points, and the name the
// link points at is locked as well as the link.
TEST_F(PrefsSqliteTest, ALinkThatLeadsNowhereYetMakesTheStoreWhereItPoints) {
    namespace fs = std::filesystem;
    fs::create_symlink("target.db", folder_.File("link.db"));
    {
        SqlitePrefs viaLink(folder_.File("link.db"), log_);
        SqlitePrefs direct(folder_.File("target.db"), log_);
        EXPECT_TRUE(viaLink.persistent());
        EXPECT_TRUE(direct.inUseElsewhere());
        viaLink.SetInt("coins", 9);
    }
    EXPECT_TRUE(fs::is_symlink(folder_.File("link.db")));
    EXPECT_EQ(folder_.Entries(), (std::vector<std::string>{"link.db", "target.db"}));
    EXPECT_EQ(StoredRows(folder_.File("target.db")), std::vector<std::string>{"coins|0|9"});
}

// Another program holding the file is no reason to call it damaged.
TEST_F(PrefsSqliteTest, LockedStoreIsLeftAloneAndReadLater) {
    { SqlitePrefs(path_, log_).SetInt("coins", 4); }
    const std::string bytes = ReadBytes(path_);
    {
        RawConnection other(path_);
        // In exclusive locking mode a connection keeps its file locks after COMMIT, so the store
        // meets a locked database although no transaction is open. The lock ends when other is
        // closed, which happens after prefs is destroyed.
        ASSERT_EQ(other.Execute("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT"), "");
        SqlitePrefs prefs(path_, log_);
        EXPECT_FALSE(prefs.persistent());
        EXPECT_EQ(capture_.lines().size(), 1u);
        EXPECT_TRUE(
            capture_.Contains(LogLevel::Error, Line("cannot be opened (database is locked)")));
    }
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"prefs.db"});
    // The same bytes as before the failed open: the store did not repair, replace or rewrite the
    // file it could not read.
    EXPECT_EQ(ReadBytes(path_), bytes);
    SqlitePrefs prefs(path_, log_);
    EXPECT_TRUE(prefs.persistent());
    EXPECT_EQ(prefs.GetInt("coins"), 4);
}

// What a store tells, played in a child process that is not root (root writes anywhere, whatever
// the permissions): whether it opened, the coins it read, the lines it logged, and what it says
// after a flush of one more coin.
std::string OpenAsNobody(const std::string& path) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (geteuid() == 0 &&
            (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)) {
            _exit(1);
        }
        std::string report;
        {
            Log log;
            const CaptureSink& capture = log.AddSink<CaptureSink>();
            SqlitePrefs prefs(path, log);
            report += prefs.persistent() ? "persistent" : "in memory";
            report += ", coins " + std::to_string(prefs.GetInt("Total_Coins"));
            prefs.SetInt("Total_Coins", prefs.GetInt("Total_Coins") + 1);
            prefs.Flush();
            report += ", problem '" + prefs.saveProblem() + "'";
            for (const LogLine& line : capture.lines()) report += "\n" + line.text;
        }
        const bool sent =
            write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        _exit(sent ? 0 : 2);
    }
    close(fds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return report;
}

// SQLite keeps a store's journal beside it, so in a folder the game cannot write a store closed
// cleanly cannot be opened, and one a crash left its journal files beside opens and saves. Either
// way the lock file cannot be made there. The store that cannot be opened says so and why, and
// keeps its progress for a game that can open it.
TEST_F(PrefsSqliteTest, StoreInAFolderThatCannotBeWritten) {
    struct Case {
        const char* name;
        bool leftByACrash;
        const char* report;  // the first line of the child's report
        int coinsAfter;      // in the file, read once the folder can be written again
    };
    const Case cases[] = {
        {"closed cleanly", false,
         "in memory, coins 0, problem 'cannot be opened (attempt to write a readonly database; "
         "its folder is read-only, and the store keeps its journal files beside it)'",
         7},
        {"journal files left by a crash", true, "persistent, coins 7, problem ''", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("prefs.db");
        if (c.leftByACrash) {
            RunCrashingChild([&] {
                Log log;
                SqlitePrefs prefs(path, log);
                prefs.SetInt("Total_Coins", 7);
                prefs.Flush();
                CrashNow();
            });
        } else {
            Log log;
            SqlitePrefs(path, log).SetInt("Total_Coins", 7);
        }
        std::filesystem::remove(path + ".lock");
        // The child plays as nobody when the test runs as root; the files are then nobody's.
        for (const std::string& entry : folder.Entries()) {
            if (geteuid() != 0) break;
            ASSERT_EQ(chown(folder.File(entry).c_str(), 65534, 65534), 0);
        }
        std::filesystem::permissions(folder.path(), std::filesystem::perms(0555));
        const std::string report = OpenAsNobody(path);
        std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));

        const std::string lockWarning = "Preference store " + path +
                                        " cannot be locked (Permission denied): another process "
                                        "could open it at the same time";
        std::string expected = std::string(c.report) + "\n" + lockWarning;
        if (!c.leftByACrash) {
            expected += "\nPreference store " + path +
                        " cannot be opened (attempt to write a readonly database; its folder is "
                        "read-only, and the store keeps its journal files beside it): "
                        "preferences are kept in memory only and will not be saved";
        }
        EXPECT_EQ(report, expected);
        Log log;
        const CaptureSink& capture = log.AddSink<CaptureSink>();
        SqlitePrefs after(path, log);
        EXPECT_TRUE(capture.lines().empty()) << capture.lines().front().text;
        EXPECT_EQ(after.GetInt("Total_Coins"), c.coinsAfter);
    }
}

// A store keeps a service's token: no one but its owner reads it. A new one is made so; an older
// one readable by others is closed to them when opened, and a read-only one stays read-only.
TEST_F(PrefsSqliteTest, AStoreIsItsOwnersAlone) {
    namespace fs = std::filesystem;
    const auto mode = [](const std::string& file) {
        return static_cast<int>(fs::status(file).permissions() & fs::perms::all);
    };
    const mode_t mask = umask(022);
    {
        SqlitePrefs prefs(path_, log_);
        prefs.SetString("LeaderboardToken", "secret");
    }
    umask(mask);
    EXPECT_EQ(mode(path_), 0600);
    for (const auto& [before, after] : {std::pair{0644, 0600}, {0666, 0600}, {0444, 0400}}) {
        SCOPED_TRACE(before);
        fs::permissions(path_, fs::perms(before));
        SqlitePrefs prefs(path_, log_);
        EXPECT_EQ(prefs.GetString("LeaderboardToken"), "secret");
        EXPECT_EQ(mode(path_), after);
    }
}

// A read-only store leaves its -shm read-only behind it. Once the store can be written again the
// companion is given the store's permissions and the store saves; a companion that cannot be
// mended (not the player's own) is named in the message of the write it fails.
TEST_F(PrefsSqliteTest, AStaleReadOnlyCompanionIsMendedOrNamed) {
    namespace fs = std::filesystem;
    const auto nobodys = [&] {
        for (const std::string& entry : folder_.Entries()) {
            if (geteuid() == 0) {
                ASSERT_EQ(chown(folder_.File(entry).c_str(), 65534, 65534), 0);
            }
        }
    };
    const auto mode = [](const std::string& file) {
        return static_cast<int>(fs::status(file).permissions() & fs::perms::all);
    };
    { SqlitePrefs(path_, log_).SetInt("Total_Coins", 7); }
    std::filesystem::remove(path_ + ".lock");
    if (geteuid() == 0) {
        ASSERT_EQ(chown(folder_.path().c_str(), 65534, 65534), 0);
    }
    fs::permissions(path_, fs::perms(0444));
    nobodys();
    const std::string readOnly = OpenAsNobody(path_);
    EXPECT_EQ(readOnly.substr(0, readOnly.find('\n')),
              "persistent, coins 7, problem 'could not save changes (attempt to write a readonly "
              "database)'");
    ASSERT_TRUE(fs::exists(path_ + "-shm")) << "the read-only store left its -shm";
    // Opening kept the store to its owner (0400) before SQLite made the -shm with its permissions.
    EXPECT_EQ(mode(path_ + "-shm"), 0400);

    fs::permissions(path_, fs::perms(0644));
    EXPECT_EQ(OpenAsNobody(path_), "persistent, coins 7, problem ''");
    EXPECT_EQ(SqlitePrefs(path_, log_).GetInt("Total_Coins"), 8);

    // Left by another user: nobody cannot change it, and is told which file it is. Only root
    // can make a file of another user.
    if (geteuid() != 0) return;
    WriteBytes(path_ + "-shm", "");
    fs::permissions(path_ + "-shm", fs::perms(0444));
    const std::string named = OpenAsNobody(path_);
    EXPECT_NE(named.find("; " + path_ + "-shm is read-only, and the store cannot write without it"),
              std::string::npos)
        << named;
}

// A store removed or replaced under a running game takes its flushes with it: the next flush says
// so once, and the store reports its progress as not kept from then on.
TEST_F(PrefsSqliteTest, AStoreRemovedOrReplacedWhileItRunsIsSaid) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        void (*remove)(const std::string& path);
        const char* gone;
    };
    const Case cases[] = {
        {"removed",
         [](const std::string& path) {
             for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
         },
         "was removed while the game ran"},
        {"replaced",
         [](const std::string& path) {
             WriteBytes(path + ".new", "");
             fs::rename(path + ".new", path);
         },
         "was replaced by another file while the game ran"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("prefs.db");
        Log log;
        CaptureSink& capture = log.AddSink<CaptureSink>();
        SqlitePrefs prefs(path, log);
        prefs.SetInt("Total_Coins", 350);
        prefs.Flush();
        EXPECT_EQ(prefs.saveProblem(), "");
        c.remove(path);
        prefs.SetInt("Total_Coins", 700);
        prefs.Flush();
        prefs.Flush();
        const std::string problem = std::string(c.gone) + ": none of its progress is kept";
        EXPECT_EQ(prefs.saveProblem(), problem);
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0].level, LogLevel::Error);
        EXPECT_EQ(capture.lines()[0].text, "Preference store " + path + " " + problem);
    }
}

}  // namespace
}  // namespace engine
