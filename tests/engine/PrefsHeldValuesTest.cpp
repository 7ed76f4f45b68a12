// SqlitePrefs meeting stored values the game cannot read as it asks: converted where exact, else
// kept untouched in the file and reported; a bad row never costs the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "PrefsTestSupport.h"
#include "engine/Log.h"
#include "engine/prefs/SqlitePrefs.h"

namespace engine {
namespace {

class PrefsHeldValuesTest : public ::testing::Test {
protected:
    // A store holding 700 coins and one more row as `sql` inserts or edits it.
    void MakeStore(const std::string& sql) {
        {
            Log log;
            SqlitePrefs prefs(path_, log);
            prefs.SetInt("Total_Coins", 700);
            prefs.SetInt("Unlock_Levels", 3);
        }
        ASSERT_EQ(ExecuteSql(path_, sql), "");
    }

    std::string Warning(const std::string& stored, const std::string& key,
                        const std::string& type) const {
        return "Preference store " + path_ + " holds " + stored + " under \"" + key +
               "\", which does not read as " + type +
               ": the game reads its default in its place, and the file keeps the stored value";
    }

    TempFolder folder_;
    std::string path_ = folder_.File("prefs.db");
    Log log_;
    CaptureSink& capture_ = log_.AddSink<CaptureSink>();
};

// The game reads each key as its type, then writes a new value: an exact conversion reads on and
// the write replaces the row; any other value reads as the default, and the row stays as it was.
TEST_F(PrefsHeldValuesTest, AValueOfAnotherTypeIsConvertedOrKeptUntouched) {
    struct Case {
        const char* name;
        const char* sql;
        const char* key;
        bool asFloat;       // read and written as a float, else as an int
        double read;        // what the game reads
        const char* after;  // the key's row once the game has written read + 1
        const char* held;   // the stored value as the warning names it; null: converted
    };
    const Case cases[] = {
        {"coins edited to a float", "UPDATE prefs SET value = 5000.0 WHERE key = 'Total_Coins'",
         "Total_Coins", false, 5000, "Total_Coins|0|5001", nullptr},
        {"coins as a float row",
         "UPDATE prefs SET type = 1, value = 5000.0 WHERE key = 'Total_Coins'", "Total_Coins",
         false, 5000, "Total_Coins|0|5001", nullptr},
        {"coins as text", "UPDATE prefs SET type = 2, value = '5000' WHERE key = 'Total_Coins'",
         "Total_Coins", false, 5000, "Total_Coins|0|5001", nullptr},
        {"coins with a fraction", "UPDATE prefs SET value = 5000.5 WHERE key = 'Total_Coins'",
         "Total_Coins", false, 0, "Total_Coins|0|5000.5", "the float 5000.5"},
        {"coins as a word", "UPDATE prefs SET type = 2, value = 'lots' WHERE key = 'Total_Coins'",
         "Total_Coins", false, 0, "Total_Coins|2|'lots'", "the text \"lots\""},
        {"levels as a float", "UPDATE prefs SET value = 2.5 WHERE key = 'Unlock_Levels'",
         "Unlock_Levels", false, 0, "Unlock_Levels|0|2.5", "the float 2.5"},
        {"bus owned as text", "INSERT INTO prefs VALUES ('BusStatus3', 2, '1')", "BusStatus3",
         false, 1, "BusStatus3|0|2", nullptr},
        {"bus as a word", "INSERT INTO prefs VALUES ('BusStatus3', 2, 'yes')", "BusStatus3", false,
         0, "BusStatus3|2|'yes'", "the text \"yes\""},
        {"best time as an int", "INSERT INTO prefs VALUES ('BestTime2', 0, 83)", "BestTime2", true,
         83, "BestTime2|1|84.0", nullptr},
        {"best time as a word", "INSERT INTO prefs VALUES ('BestTime2', 2, 'fast')", "BestTime2",
         true, 0, "BestTime2|2|'fast'", "the text \"fast\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeStore(c.sql);
        capture_.Clear();
        std::string problem;
        {
            SqlitePrefs prefs(path_, log_);
            if (c.asFloat) {
                EXPECT_EQ(prefs.GetFloat(c.key), static_cast<float>(c.read));
                EXPECT_EQ(prefs.GetFloat(c.key), static_cast<float>(c.read)) << "read again";
                prefs.SetFloat(c.key, static_cast<float>(c.read) + 1);
                EXPECT_EQ(prefs.GetFloat(c.key), static_cast<float>(c.read) + 1);
            } else {
                EXPECT_EQ(prefs.GetInt(c.key), static_cast<int>(c.read));
                EXPECT_EQ(prefs.GetInt(c.key), static_cast<int>(c.read)) << "read again";
                prefs.SetInt(c.key, static_cast<int>(c.read) + 1);
                EXPECT_EQ(prefs.GetInt(c.key), static_cast<int>(c.read) + 1);
            }
            prefs.Flush();
            problem = prefs.saveProblem();
        }
        const std::string type = c.asFloat ? "a float" : "an int";
        if (c.held) {
            ASSERT_EQ(capture_.lines().size(), 1u);
            EXPECT_EQ(capture_.lines()[0].level, LogLevel::Warning);
            EXPECT_EQ(capture_.lines()[0].text, Warning(c.held, c.key, type));
            EXPECT_EQ(problem, "kept stored values the game could not read: \"" +
                                   std::string(c.key) + "\" (" + c.held + ", not " + type + ")");
        } else {
            EXPECT_TRUE(capture_.lines().empty()) << capture_.lines().front().text;
            EXPECT_EQ(problem, "");
        }
        const std::vector<std::string> rows = StoredRows(path_);
        EXPECT_NE(std::find(rows.begin(), rows.end(), c.after), rows.end()) << rows.front();
        std::filesystem::remove(path_);
    }
}

// One row the store cannot give as a value (beyond its type's range, NULL, a blob, a key that is
// not text) is left out and named; the others load, the file keeps it, and the run is told its
// progress was not all kept once the game has read or written that key.
TEST_F(PrefsHeldValuesTest, ABadRowNeverCostsTheOthers) {
    struct Case {
        const char* name;
        const char* sql;
        const char* row;   // as the warning names it
        const char* what;  // its value, as the warning names it
        const char* key;   // the key the game reads and writes, or null
        bool asFloat;
    };
    const Case cases[] = {
        {"int beyond 32 bits", "INSERT INTO prefs VALUES ('BusStatus2', 0, 4294967296)",
         "BusStatus2", "the int 4294967296, beyond 32 bits", "BusStatus2", false},
        {"null int", "INSERT INTO prefs VALUES ('Sound', 0, NULL)", "Sound", "no value (NULL)",
         "Sound", false},
        {"blob", "INSERT INTO prefs VALUES ('FirstRun', 0, x'0102')", "FirstRun",
         "a blob of 2 bytes", "FirstRun", false},
        {"best time beyond a float", "INSERT INTO prefs VALUES ('BestTime1', 1, 1e300)",
         "BestTime1", "the float 1.0000000000000001e+300, beyond a float's range", "BestTime1",
         true},
        {"key that is not text", "INSERT INTO prefs VALUES (x'6b', 0, 1)", "X'6B'",
         "a key that is not text", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeStore(c.sql);
        const std::vector<std::string> rows = StoredRows(path_);
        capture_.Clear();
        {
            SqlitePrefs prefs(path_, log_);
            EXPECT_TRUE(prefs.persistent());
            EXPECT_EQ(prefs.GetInt("Total_Coins"), 700);
            EXPECT_EQ(prefs.GetInt("Unlock_Levels"), 3);
            EXPECT_EQ(prefs.saveProblem(), "") << "nothing has met the row yet";
            if (c.key) {
                EXPECT_FALSE(prefs.HasKey(c.key));
                EXPECT_EQ(c.asFloat ? prefs.GetFloat(c.key, -1) : prefs.GetInt(c.key, -1), -1);
                c.asFloat ? prefs.SetFloat(c.key, 61.5f) : prefs.SetInt(c.key, 1);
                const std::string type = c.asFloat ? "a float" : "an int";
                EXPECT_EQ(prefs.saveProblem(), "kept stored values the game could not read: \"" +
                                                   std::string(c.key) + "\" (" + c.what + ", not " +
                                                   type + ")");
            }
            prefs.SetInt("Total_Coins", 1050);
        }
        ASSERT_EQ(capture_.lines().size(), 1u);
        EXPECT_EQ(capture_.lines()[0].level, LogLevel::Warning);
        EXPECT_EQ(capture_.lines()[0].text, "Preference store " + path_ + " cannot read the row " +
                                                c.row + " (" + c.what +
                                                "): kept it as it is, and read it as absent");
        std::vector<std::string> expected = rows;
        std::replace(expected.begin(), expected.end(), std::string("Total_Coins|0|700"),
                     std::string("Total_Coins|0|1050"));
        EXPECT_EQ(StoredRows(path_), expected);
        std::filesystem::remove(path_);
    }
}

// However the game ends, killed included, a held value is where it was and the others are kept.
TEST_F(PrefsHeldValuesTest, AKilledGameLeavesAHeldValueAsItWas) {
    MakeStore("UPDATE prefs SET type = 2, value = 'lots' WHERE key = 'Total_Coins'");
    RunCrashingChild([&] {
        Log log;
        SqlitePrefs prefs(path_, log);
        prefs.SetInt("Total_Coins", prefs.GetInt("Total_Coins") + 350);
        prefs.SetInt("Unlock_Levels", 4);
        prefs.Flush();
        CrashNow();
    });
    EXPECT_EQ(StoredRows(path_),
              (std::vector<std::string>{"Total_Coins|2|'lots'", "Unlock_Levels|0|4"}));
}

}  // namespace
}  // namespace engine
