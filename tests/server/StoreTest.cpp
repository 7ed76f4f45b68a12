// The store, on a SQLite file and (when BUSGAME_TEST_POSTGRES names a database) on PostgreSQL:
// the queue hands each run to one worker, a lapsed lease hands it to another, a lost claim
// changes nothing, and only a player's better verified time enters the board.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "server/Store.h"

namespace {

using server::Store;

// Names the file after the running test, so it works only inside one. The name of a parameterised
// test holds a slash, which would mean a folder: "KeepsPlayersTokenHashes/sqlite" becomes
// "KeepsPlayersTokenHashes-sqlite.db".
std::string TempDatabase() {
    const char* root = std::getenv("BUSGAME_TEST_TMP");
    const std::filesystem::path folder =
        std::filesystem::path(root ? root : "/tmp") / "server-store";
    std::filesystem::create_directories(folder);
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    const std::string path = (folder / (name + ".db")).string();
    // The path is the same on every run, so the files of the run before have to go, SQLite's two
    // side files included.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    return path;
}

// A database of its own for each test: a fresh SQLite file, or an emptied PostgreSQL database.
std::string FreshDatabase(const std::string& kind) {
    if (kind == "sqlite") return TempDatabase();
    const char* url = std::getenv("BUSGAME_TEST_POSTGRES");
    PGconn* conn = PQconnectdb(url);
    PQclear(PQexec(conn, "SET client_min_messages = warning"));
    // Whatever database the variable names loses these tables. schema_migrations goes with them,
    // or OpenStore would take the missing tables for ones already made.
    PQclear(PQexec(conn, "DROP TABLE IF EXISTS best, runs, players, schema_migrations CASCADE"));
    PQfinish(conn);
    return url;
}

class StoreTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // Skipping in SetUp returns before a store is opened, and the test body does not run.
        if (GetParam() == "postgresql" && !std::getenv("BUSGAME_TEST_POSTGRES"))
            GTEST_SKIP() << "BUSGAME_TEST_POSTGRES names no database";
        database_ = FreshDatabase(GetParam());
        store_ = server::OpenStore(database_);
    }
    long Queue(long player, int level, double seconds) {
        // The time is part of the replay's text, "replay of 45.000000" for 45, so a test can tell
        // which run's replay it got back.
        return store_->AddRun(player, level, seconds, "replay of " + std::to_string(seconds));
    }
    // Claims the next run and verifies it.
    std::optional<server::RunRecord> VerifyNext() {
        // Claim and finish must give the same worker name. The record that comes back can also be
        // "refused", when the time does not beat the player's best; no value means that the queue
        // was empty.
        const auto run = store_->ClaimRun("w", 30);
        if (!run) return std::nullopt;
        return store_->FinishVerified(run->id, "w");
    }

    std::string database_;
    std::unique_ptr<Store> store_;
};

TEST_P(StoreTest, KeepsPlayersTokenHashes) {
    const long a = store_->AddPlayer("hash-a");
    const long b = store_->AddPlayer("hash-b");
    EXPECT_NE(a, b);
    EXPECT_EQ(store_->TokenHash(a), "hash-a");
    EXPECT_EQ(store_->TokenHash(b), "hash-b");
    EXPECT_EQ(store_->TokenHash(b + 100), std::nullopt);
}

TEST_P(StoreTest, QueueHandsEachRunToOneClaimOldestFirst) {
    const long p = store_->AddPlayer("h");
    const long first = Queue(p, 1, 50), second = Queue(p, 2, 40);
    const auto a = store_->ClaimRun("a", 30);
    const auto b = store_->ClaimRun("b", 30);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->id, first);
    EXPECT_EQ(b->id, second);
    EXPECT_EQ(a->replay, "replay of " + std::to_string(50.0));
    EXPECT_EQ(b->level, 2);
    EXPECT_EQ(a->attempts, 1);
    // Both runs are under a lease of 30 s, so a third worker gets nothing.
    EXPECT_FALSE(store_->ClaimRun("c", 30));
    // A claimed run still shows as waiting to its player, and has no time or rank yet.
    EXPECT_EQ(store_->FindRun(first)->status, "claimed");
    EXPECT_EQ(store_->CountRuns("claimed"), 2);
}

TEST_P(StoreTest, LapsedLeaseGoesToAnotherWorkerAndTheFirstLosesIt) {
    const long p = store_->AddPlayer("h");
    const long run = Queue(p, 3, 61.5);
    // A lease this short stands for a worker that died. The next claim comes at once, while it
    // still holds; the sleep of 200 ms then outlasts it four times over.
    ASSERT_TRUE(store_->ClaimRun("dead", 0.05));
    EXPECT_FALSE(store_->ClaimRun("other", 30)) << "the lease still holds";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto again = store_->ClaimRun("other", 30);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, run);
    // Counts the claims, so the one that lapsed is included.
    EXPECT_EQ(again->attempts, 2);
    // The first worker's late word changes nothing.
    EXPECT_FALSE(store_->RenewLease(run, "dead", 30));
    EXPECT_FALSE(store_->FinishRefused(run, "dead", "late"));
    EXPECT_FALSE(store_->FinishVerified(run, "dead"));
    EXPECT_TRUE(store_->RenewLease(run, "other", 30));
    const auto record = store_->FinishVerified(run, "other");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->status, "verified");
    EXPECT_EQ(record->rank, 1);
    EXPECT_EQ(record->claim, "other") << "the run names the worker that finished it";
    EXPECT_EQ(record->attempts, 2);
    EXPECT_FALSE(store_->FinishVerified(run, "other")) << "a finished run is no longer held";
}

TEST_P(StoreTest, OnlyABetterTimeOfThePlayerEntersTheBoard) {
    const long p = store_->AddPlayer("h"), q = store_->AddPlayer("i");
    // All five wait in the queue before the first is verified, and VerifyNext takes them in this
    // order, so each is judged against what those before it left on the board.
    Queue(p, 1, 50);
    Queue(p, 1, 50);  // as good: refused
    Queue(p, 1, 55);  // worse: refused
    Queue(p, 1, 45);  // better: replaces the player's entry
    Queue(q, 1, 47);
    EXPECT_EQ(VerifyNext()->status, "verified");
    for (int worse = 0; worse < 2; ++worse) {
        const auto refused = VerifyNext();
        EXPECT_EQ(refused->status, "refused");
        // Both refusals name 50, the time that stands, and not the time of the refused run.
        EXPECT_EQ(refused->reason, server::NotBetterReason(1, 50));
    }
    const auto better = VerifyNext();
    EXPECT_EQ(better->status, "verified");
    EXPECT_EQ(better->rank, 1);
    // q's 47 comes behind p's 45. It would have beaten p's 50, but that entry has been replaced.
    EXPECT_EQ(VerifyNext()->rank, 2);
    const auto top = store_->Top(1, 10);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].player, p);
    EXPECT_DOUBLE_EQ(top[0].seconds, 45);
    EXPECT_EQ(top[0].run, better->id);
    EXPECT_EQ(top[1].player, q);
    EXPECT_TRUE(store_->Top(2, 10).empty()) << "boards are per level";
    // Refused runs keep their replay to themselves; a verified one serves it.
    EXPECT_EQ(store_->VerifiedReplay(2), std::nullopt);
    EXPECT_EQ(store_->VerifiedReplay(better->id), "replay of " + std::to_string(45.0));
}

TEST_P(StoreTest, RefusedRunKeepsItsReason) {
    const long p = store_->AddPlayer("h");
    const long run = Queue(p, 4, 80);
    ASSERT_TRUE(store_->ClaimRun("w", 30));
    EXPECT_TRUE(store_->FinishRefused(run, "w", "it did not play as recorded"));
    const auto record = store_->FindRun(run);
    EXPECT_EQ(record->status, "refused");
    EXPECT_EQ(record->reason, "it did not play as recorded");
    // Rank 0 stands for no place on the board.
    EXPECT_EQ(record->rank, 0);
    EXPECT_TRUE(store_->Top(4, 10).empty());
}

TEST_P(StoreTest, BoardRanksAndNeighbours) {
    std::vector<long> players;
    for (int i = 0; i < 8; ++i) {
        players.push_back(store_->AddPlayer("h"));
        // The times run from 100 down to 93, so players[7] is first, players[3] with 97 is fifth
        // and players[0] is last.
        Queue(players.back(), 5, 100 - i);  // the last player is the fastest
        VerifyNext();
    }
    const auto top = store_->Top(5, 3);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].player, players[7]);
    EXPECT_EQ(top[2].rank, 3);
    // The fifth-placed player sees ranks 3 to 7; the first, ranks 1 to 3; the last, 6 to 8.
    auto ranks = [&](long player) {
        std::vector<long> r;
        // Asks for two neighbours on each side; at either end of the board the list is shorter and
        // is not filled up from the other side.
        for (const auto& e : store_->Around(5, player, 2)) r.push_back(e.rank);
        return r;
    };
    EXPECT_EQ(ranks(players[3]), (std::vector<long>{3, 4, 5, 6, 7}));
    EXPECT_EQ(ranks(players[7]), (std::vector<long>{1, 2, 3}));
    EXPECT_EQ(ranks(players[0]), (std::vector<long>{6, 7, 8}));
    EXPECT_TRUE(store_->Around(6, players[0], 2).empty()) << "no time on that level";
    EXPECT_TRUE(store_->Around(5, 999'999, 2).empty());
}

TEST_P(StoreTest, EqualTimesRankTheEarlierRunFirst) {
    const long p = store_->AddPlayer("h"), q = store_->AddPlayer("i");
    // p's run is both queued and verified first, and an equal time of another player does not push
    // it down.
    Queue(p, 1, 30);
    Queue(q, 1, 30);
    EXPECT_EQ(VerifyNext()->rank, 1);
    EXPECT_EQ(VerifyNext()->rank, 2);
    EXPECT_EQ(store_->Top(1, 10)[0].player, p);
}

TEST_P(StoreTest, ReopeningKeepsEverythingAndMigratesOnce) {
    const long p = store_->AddPlayer("h");
    Queue(p, 1, 30);
    VerifyNext();
    // Closes the first store before the second opens, so what is read next comes from the database
    // and not from anything the old object held.
    store_.reset();
    store_ = server::OpenStore(database_);
    EXPECT_EQ(store_->TokenHash(p), "h");
    EXPECT_EQ(store_->Top(1, 10).size(), 1u);
    EXPECT_EQ(store_->CountRuns("verified"), 1);
}

// The values choose the backend in SetUp and also end the tests' names, in which only letters,
// digits and underscores are allowed.
INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

// A database written by a newer service is left alone, not written over.
TEST(SqliteStoreTest, RefusesTablesOfANewerVersion) {
    const std::string path = TempDatabase();
    // Opening the store once creates its tables; it is closed again so that the row below is
    // written from outside it.
    server::OpenStore(path).reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // 99 stands for a version later than any this service knows.
    sqlite3_exec(db, "INSERT INTO schema_migrations (version) VALUES (99)", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
    EXPECT_THROW(server::OpenStore(path), server::StoreError);
}

TEST(SqliteStoreTest, UnopenableFileIsAStoreError) {
    // SQLite creates a missing file but not a missing folder, so this path can't be opened.
    EXPECT_THROW(server::OpenStore("/nonexistent-folder/leaderboard.db"), server::StoreError);
}

}  // namespace
