// SqlitePrefs meeting a file that is not a store: moved aside untouched, then a fresh start.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "PrefsTestSupport.h"
#include "engine/Log.h"
#include "engine/prefs/SqlitePrefs.h"

namespace engine {
namespace {

using namespace std::chrono;

// 2026-12-23 00:15:00 UTC
system_clock::time_point FixedNow() {
    return sys_days{year{2026} / December / 23} + minutes{15};
}

// The name a moved file gets when the store's clock is FixedNow: the date and time as
// 20261223-001500. Change one and the other must follow.
constexpr const char* kMovedName = "prefs.db.corrupt-20261223-001500";

// A real store with enough keys to span several pages, as its bytes on disk.
std::string StoreBytes(const std::string& sql = {}) {
    TempFolder scratch;
    const std::string path = scratch.File("store.db");
    {
        // The inner scope closes the store before anything else touches the file. Its destructor
        // writes the pending keys, and SQLite's clean close folds the WAL into the main file, so
        // the bytes of that one file hold all the rows.
        Log log;
        SqlitePrefs prefs(path, log);
        // 500 values of 40 characters make at least 20,000 bytes, more than four pages of 4096.
        for (int i = 0; i < 500; ++i) {
            prefs.SetString("key" + std::to_string(i), std::string(40, 'a' + i % 26));
        }
    }
    if (!sql.empty()) {
        // EXPECT, not ASSERT: gtest's ASSERT macros return without a value, which a function
        // returning a string cannot do.
        EXPECT_EQ(ExecuteSql(path, sql), "");
    }
    return ReadBytes(path);
}

// A real store whose key index has a page of garbage: reading the values alone would not notice.
std::string DamagedIndexBytes(std::string& pageNumber) {
    TempFolder scratch;
    const std::string path = scratch.File("store.db");
    std::string bytes = StoreBytes();
    WriteBytes(path, bytes);
    // SQLite's dbstat table tells which page belongs to which b-tree. sqlite_autoindex_prefs_1 is
    // the index SQLite itself makes for the key's uniqueness.
    const std::vector<std::string> pages = QueryColumn(
        path,
        "SELECT pageno FROM dbstat WHERE name = 'sqlite_autoindex_prefs_1' AND pagetype = 'leaf'");
    EXPECT_FALSE(pages.empty());
    pageNumber = pages.front();
    // Pages count from 1, so page 5 would start at byte (5 - 1) * 4096 = 16384. The replacement is
    // exactly one page long and leaves all other pages where they were.
    const std::size_t page = std::stoul(pageNumber) - 1;
    bytes.replace(page * 4096, 4096, std::string(4096, 'Z'));
    return bytes;
}

std::string ForeignDatabaseBytes() {
    TempFolder scratch;
    const std::string path = scratch.File("scores.db");
    EXPECT_EQ(ExecuteSql(path,
                         "CREATE TABLE scores (name TEXT, points INTEGER);"
                         "INSERT INTO scores VALUES ('Ada', 10);"),
              "");
    return ReadBytes(path);
}

class PrefsCorruptTest : public ::testing::Test {
protected:
    std::string MovedLine(const std::string& reason, const std::string& movedName) const {
        return "Preference store " + path_ + " cannot be read (" + reason + "): moved it to " +
               folder_.File(movedName) + ", starting with empty preferences";
    }

    // Opens the store over the file: one error line, then a working empty store at the path.
    void ExpectFreshStart(const std::string& line) {
        {
            // Nothing here calls Flush: the coins reach the file through the destructor at the end
            // of this scope, and the second opening below must find them.
            SqlitePrefs prefs(path_, log_, &FixedNow);
            EXPECT_TRUE(prefs.persistent());
            EXPECT_TRUE(StoredRows(path_).empty());
            prefs.SetInt("coins", 12);
        }
        ASSERT_EQ(capture_.lines().size(), 1u);
        EXPECT_TRUE(capture_.Contains(LogLevel::Error, line)) << capture_.lines()[0].text;
        // Forgets the expected error, so that the last check sees only what the second opening
        // logs: nothing, since the fresh store is sound.
        capture_.Clear();
        SqlitePrefs prefs(path_, log_, &FixedNow);
        EXPECT_EQ(prefs.GetInt("coins"), 12);
        EXPECT_TRUE(capture_.lines().empty());
    }

    // Declaration order matters: path_ is built from folder_, and capture_ refers to a sink inside
    // log_.
    TempFolder folder_;
    std::string path_ = folder_.File("prefs.db");
    Log log_;
    CaptureSink& capture_ = log_.AddSink<CaptureSink>();
};

TEST_F(PrefsCorruptTest, UnreadableFileIsMovedAsideUntouched) {
    const std::string store = StoreBytes();
    std::string indexPage;
    // Must run before the table below is built, as it fills in indexPage for the expected reason.
    const std::string damagedIndex = DamagedIndexBytes(indexPage);
    struct Case {
        const char* name;
        std::string bytes;
        std::string reason;
    };
    // Text and zeros lack SQLite's header. The cut and overwritten files keep it, so they pass as
    // databases until a missing or garbled page is met. The last three are readable databases
    // refused for what they hold.
    const std::vector<Case> cases = {
        {"text", "player=Ada\ncoins=12\n", "file is not a database"},
        {"zeros", std::string(8192, '\0'), "file is not a database"},
        {"header only", store.substr(0, 100), "database disk image is malformed"},
        {"cut in half", store.substr(0, store.size() / 2), "database disk image is malformed"},
        {"page overwritten", store.substr(0, 4096) + std::string(4096, 'Z') + store.substr(8192),
         "database disk image is malformed"},
        {"index page overwritten", damagedIndex,
         "integrity check failed: Page " + indexPage + ": btreeInitPage() returns error code 11"},
        {"another program's database", ForeignDatabaseBytes(), "not a preference store"},
        {"newer store version", StoreBytes("PRAGMA user_version = 2"), "unknown store version 2"},
        {"extra table", StoreBytes("CREATE TABLE extra (x)"), "unexpected tables"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case: under the fixed clock, a second moved file in the same folder
        // would find its name taken and get a number.
        TempFolder folder;
        const std::string path = folder.File("prefs.db");
        WriteBytes(path, c.bytes);
        Log log;
        CaptureSink& capture = log.AddSink<CaptureSink>();
        {
            SqlitePrefs prefs(path, log, &FixedNow);
            EXPECT_TRUE(prefs.persistent());
            // The damaged stores were made with key7 in them, so this shows that nothing is
            // salvaged from a refused file.
            EXPECT_FALSE(prefs.HasKey("key7"));
        }
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0].level, LogLevel::Error);
        EXPECT_EQ(capture.lines()[0].text,
                  "Preference store " + path + " cannot be read (" + c.reason + "): moved it to " +
                      folder.File(kMovedName) + ", starting with empty preferences");
        EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"prefs.db", kMovedName}));
        // Compared inside EXPECT_TRUE, so a failure does not print kilobytes of binary data.
        EXPECT_TRUE(ReadBytes(folder.File(kMovedName)) == c.bytes);
        EXPECT_TRUE(StoredRows(path).empty());
    }
}

TEST_F(PrefsCorruptTest, TakenNamesGetANumber) {
    WriteBytes(path_, "garbage");
    WriteBytes(folder_.File(kMovedName), "first");
    WriteBytes(folder_.File(std::string(kMovedName) + "-1"), "second");
    // The name ending in -2 is itself free, but a file moved there would have this stranger's -wal
    // beside it, which SQLite would take for its own. The number therefore goes on to -3.
    WriteBytes(folder_.File(std::string(kMovedName) + "-2-wal"), "third");
    const std::string moved = std::string(kMovedName) + "-3";
    ExpectFreshStart(MovedLine("file is not a database", moved));
    EXPECT_EQ(folder_.Entries(),
              (std::vector<std::string>{"prefs.db", kMovedName, std::string(kMovedName) + "-1",
                                        std::string(kMovedName) + "-2-wal", moved}));
    EXPECT_EQ(ReadBytes(folder_.File(kMovedName)), "first");
    EXPECT_EQ(ReadBytes(folder_.File(std::string(kMovedName) + "-1")), "second");
    EXPECT_EQ(ReadBytes(folder_.File(std::string(kMovedName) + "-2-wal")), "third");
    EXPECT_EQ(ReadBytes(folder_.File(moved)), "garbage");
}

// Another program's database whose last commits are still in its WAL: both files move, byte for
// byte, and the moved pair still opens as that program's database.
TEST_F(PrefsCorruptTest, WalOfAMovedFileMovesWithIt) {
    // Read while the program still runs: the files as a crash leaves them (closing would tidy up).
    std::string db;
    std::string wal;
    {
        TempFolder scratch;
        RawConnection other(scratch.File("scores.db"));
        ASSERT_EQ(other.Execute("PRAGMA journal_mode = WAL; CREATE TABLE scores (points);"
                                "INSERT INTO scores VALUES (10)"),
                  "");
        db = ReadBytes(scratch.File("scores.db"));
        wal = ReadBytes(scratch.File("scores.db-wal"));
    }
    // With an empty WAL the rest would prove nothing about moving the pair.
    ASSERT_FALSE(wal.empty());
    WriteBytes(path_, db);
    WriteBytes(path_ + "-wal", wal);

    ExpectFreshStart(MovedLine("not a preference store", kMovedName));
    const std::string moved = folder_.File(kMovedName);
    EXPECT_TRUE(ReadBytes(moved) == db);
    EXPECT_TRUE(ReadBytes(moved + "-wal") == wal);
    // This comes after the byte comparisons because opening the pair may change it. The table was
    // created in WAL mode and not yet copied to the main file, so the query succeeds only if the
    // -wal kept its matching name.
    EXPECT_EQ(ExecuteSql(moved, "SELECT points FROM scores"), "");
}

}  // namespace
}  // namespace engine
