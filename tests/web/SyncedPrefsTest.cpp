// The page's store wrapper: the page copies the store file to IndexedDB when told a flush
// wrote, so it must be told only then, and only once the file holds the flushed values.
#include "web/SyncedPrefs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/PrefsTestSupport.h"
#include "engine/prefs/SqlitePrefs.h"

namespace {

struct SyncedStore : ::testing::Test {
    engine::TempFolder folder;
    std::string path = folder.File("prefs.db");
    engine::Log log;
    double now = 100;
    engine::SqlitePrefs file{path, log, &engine::SqlitePrefs::SystemNow, [this] { return now; }};
    // What the file held for "Coins" each time the page was told to copy it.
    std::vector<std::optional<std::string>> copied;
    web::SyncedPrefs prefs{file, [this] { copied.push_back(engine::StoredValue(path, "Coins")); },
                           [this] { return now; }};
};

TEST_F(SyncedStore, TellsThePageAfterAFlushThatWroteWithTheValuesInTheFile) {
    prefs.SetInt("Coins", 350);
    EXPECT_EQ(prefs.GetInt("Coins"), 350);
    EXPECT_TRUE(copied.empty());
    prefs.Flush();
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0], "350");
    // Nothing changed since: nothing to copy.
    prefs.Flush();
    EXPECT_EQ(copied.size(), 1u);
}

TEST_F(SyncedStore, TickFlushesOnceItsIntervalHasPassedSinceTheLastFlush) {
    constexpr double interval = web::SyncedPrefs::kTickSeconds;
    prefs.SetInt("Coins", 720);
    now += interval - 0.5;
    prefs.Tick();
    EXPECT_TRUE(copied.empty()) << "flushed before the interval had passed";
    now += 0.5;
    prefs.Tick();
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0], "720");

    // A flush of nothing still starts the interval anew.
    now += 5 * interval;
    prefs.Flush();
    prefs.SetInt("Coins", 1070);
    now += interval - 0.1;
    prefs.Tick();
    EXPECT_EQ(copied.size(), 1u);
    now += 0.1;
    prefs.Tick();
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[1], "1070");
}

TEST_F(SyncedStore, EveryKindOfValueReachesTheStoreBehindIt) {
    prefs.SetFloat("Volume", 0.25f);
    prefs.SetString("Name", "bus");
    prefs.Flush();
    EXPECT_EQ(copied.size(), 1u);
    EXPECT_TRUE(prefs.HasKey("Volume"));
    EXPECT_FLOAT_EQ(file.GetFloat("Volume"), 0.25f);
    EXPECT_EQ(prefs.GetString("Name"), "bus");
    EXPECT_EQ(engine::StoredRows(path).size(), 2u);
}

}  // namespace
