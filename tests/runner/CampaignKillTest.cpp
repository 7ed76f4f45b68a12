// The campaign killed at random moments, again and again, on one store file: what it had
// flushed before each kill is there when the store is opened again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "../engine/PrefsTestSupport.h"
#include "engine/Log.h"
#include "engine/prefs/SqlitePrefs.h"
#include "game/content/CourseData.h"
#include "game/flow/Keys.h"
#include "runner/Campaign.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kTestTime = std::chrono::seconds(20);
constexpr int kMinKills = 5;  // even on a machine so slow that 20 s hold fewer

// The progress a player can never lose: the levels opened, and the coins earned, counted
// with the prices of the buses they were spent on (a purchase moves coins into a bus).
struct Progress {
    int unlockLevels = 0;
    long long wealth = 0;
};

Progress ProgressOf(const std::map<std::string, int>& ints, const std::vector<int>& prices) {
    const auto get = [&](std::string_view key) {
        const auto found = ints.find(std::string(key));
        return found == ints.end() ? 0 : found->second;
    };
    Progress progress{get(game::keys::UnlockLevels), get(game::keys::TotalCoins)};
    for (std::size_t bus = 0; bus < prices.size(); ++bus) {
        if (get(game::keys::BusStatus(static_cast<int>(bus))) == 1) progress.wealth += prices[bus];
    }
    return progress;
}

// The store's committed int values as another reader sees them while the campaign plays, so
// the moment of reading is the moment before the kill; nothing when the file is not ready yet.
std::optional<std::map<std::string, int>> FlushedInts(const std::string& path) {
    sqlite3* db = nullptr;
    std::optional<std::map<std::string, int>> ints;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 1000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs WHERE type = 0", -1, &statement,
                               nullptr) == SQLITE_OK) {
            ints.emplace();
            int rc = SQLITE_ROW;
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
                const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                (*ints)[key] = sqlite3_column_int(statement, 1);
            }
            if (rc != SQLITE_DONE) ints.reset();
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return ints;
}

// Opens the store as the game does: it must open cleanly, with nothing to say.
std::map<std::string, int> ReopenedInts(const std::string& path) {
    engine::Log log;
    const engine::CaptureSink& capture = log.AddSink<engine::CaptureSink>();
    engine::SqlitePrefs prefs(path, log);
    EXPECT_TRUE(capture.lines().empty()) << capture.lines().front().text;
    EXPECT_TRUE(prefs.persistent());
    std::map<std::string, int> ints;
    for (std::string_view key : {game::keys::UnlockLevels, game::keys::TotalCoins})
        ints[std::string(key)] = prefs.GetInt(key);
    for (int bus = 0; bus < 12; ++bus)
        ints[game::keys::BusStatus(bus)] = prefs.GetInt(game::keys::BusStatus(bus));
    return ints;
}

std::vector<int> BusPrices() {
    const game::content::GameDataResult data = game::content::LoadGameData("", "");
    EXPECT_TRUE(data.ok()) << data.error;
    std::vector<int> prices;
    for (const auto& bus : data.data.buses) prices.push_back(bus.price);
    return prices;
}

pid_t StartCampaign(const std::string& path, std::uint64_t seed) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child != 0) return child;
    runner::CampaignOptions options;
    options.quiet = true;
    options.seed = seed;
    _exit(runner::RunCampaign(path, options));
}

// The campaign's end: killed, or played through with its own exit code.
bool Killed(pid_t child) {
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    EXPECT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) <= 1))
        << "campaign status " << status;
    return killed;
}

void ExpectNotBelow(const Progress& reopened, const Progress& floor, const char* what) {
    EXPECT_GE(reopened.unlockLevels, floor.unlockLevels) << "\"Unlock_Levels\" went below " << what;
    EXPECT_GE(reopened.wealth, floor.wealth) << "coins plus owned buses went below " << what;
}

// The first campaign plays through, which sets the span the kills are spread over; each later
// one is killed at a random moment of that span (or plays through when the machine is fast).
TEST(CampaignKillTest, ProgressFlushedBeforeAKillIsNeverLost) {
    engine::TempFolder folder;
    const std::string path = folder.File("prefs.db");
    const std::vector<int> prices = BusPrices();
    const Clock::time_point start = Clock::now();
    ASSERT_FALSE(Killed(StartCampaign(path, 1)));
    const auto campaignMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    Progress reopened = ProgressOf(ReopenedInts(path), prices);
    ASSERT_EQ(reopened.unlockLevels, 10);
    ASSERT_GT(reopened.wealth, 0);

    std::mt19937 random(20270101);
    std::uniform_int_distribution<long> killAfterMs(0, campaignMs);
    int kills = 0;
    for (std::uint64_t seed = 2; kills < kMinKills || Clock::now() - start < kTestTime; ++seed) {
        SCOPED_TRACE("campaign with seed " + std::to_string(seed));
        const pid_t child = StartCampaign(path, seed);
        ASSERT_NE(child, -1);
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
        const std::optional<std::map<std::string, int>> flushed = FlushedInts(path);
        kill(child, SIGKILL);
        kills += Killed(child);

        const Progress now = ProgressOf(ReopenedInts(path), prices);
        ExpectNotBelow(now, reopened, "what the previous reopen found");
        if (flushed) ExpectNotBelow(now, ProgressOf(*flushed, prices), "what had been flushed");
        reopened = now;
        if (HasFailure()) return;
    }
}

}  // namespace
