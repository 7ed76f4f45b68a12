// The game's side of the leaderboards over a link the test answers: nothing at all while off or
// without a usable address; the player made once and its token kept in the store, never said;
// runs kept until the service took them, tried again after a failure and at the next start,
// dropped when refused for good; sent runs watched to their verdict; boards cached and the entry
// to race chosen; the level cards and the settings page as the player sees them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "../menus/MenuFixture.h"
#include "FakeLink.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/Keys.h"
#include "game/leaderboard/Leaderboards.h"
#include "game/leaderboard/ServiceAddress.h"

namespace {

using game::Leaderboards;
using leaderboardtest::FakeLink;
namespace keys = game::keys;

constexpr const char* kService = "http://127.0.0.1:8080";
constexpr const char* kPlayer = R"({"id": 7, "token": "7.secret"})";
// A level 1 run as a replay file's first line says it.
constexpr const char* kRun = "{\"level\":0}\nframes\n";
constexpr const char* kBoard = R"({"level": 1, "top": [
    {"rank": 1, "player": 3, "run": 30, "seconds": 41.2},
    {"rank": 2, "player": 4, "run": 40, "seconds": 42.5},
    {"rank": 3, "player": 7, "run": 70, "seconds": 44.0}],
  "around": [{"rank": 3, "player": 7, "run": 70, "seconds": 44.0}]})";

struct LeaderboardsTest : menutest::MenuFixture, ::testing::Test {
    LeaderboardsTest() {
        prefs.SetInt(keys::FirstRun, keys::FirstRunDone);
        Connect();
    }
    void Connect(const std::string& folder = {}, double retrySeconds = 60) {
        link = std::make_shared<FakeLink>();
        said.clear();
        boards().Connect(
            engine, link, folder, [this](const std::string& l) { said += l + "\n"; }, retrySeconds);
    }
    Leaderboards& boards() { return Leaderboards::Of(engine); }
    void SwitchOn(const std::string& address = kService) {
        prefs.SetInt(keys::Leaderboards, 1);
        prefs.SetString(keys::LeaderboardServer, address);
    }
    // A frame of the game, which takes the answers that came.
    void Frame() {
        engine.Tick(1.0f / 60);
        boards().Tick();
    }

    std::shared_ptr<FakeLink> link;
    std::string said;
};

TEST(ServiceAddressTest, OnlyAnHttpSchemeHostAndPort) {
    struct Case {
        const char* address;
        bool usable;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080", true},  {"https://boards.example.org", true},
        {"http://localhost:8080/", true}, {"http://[::1]:9000", true},
        {"ftp://127.0.0.1", false},       {"127.0.0.1:8080", false},
        {"javascript:alert(1)", false},   {"http://", false},
        {"http://host:0", false},         {"http://host:65536", false},
        {"http://host:80x", false},       {"http://user:pw@host", false},
        {"http://host/v1/runs", false},   {"http://host?x=1", false},
        {"http://ho st", false},          {"http://host_name", false},
        {"http://[::1", false},           {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::ServiceAddressProblem(c.address).empty(), c.usable) << c.address;
    EXPECT_EQ(game::ServiceAddressProblem("ftp://x"), "it must start with http:// or https://");
    EXPECT_EQ(game::WithoutEndSlash("http://host:1/"), "http://host:1");
}

// Off, without an address, with one that is no address, or with no front-end's link: nothing is
// kept, sent or fetched, and the cards and pages stay as they are.
TEST_F(LeaderboardsTest, OffOrWithoutAUsableAddressNothingIsSent) {
    for (const char* address : {"", "ftp://127.0.0.1", "http://host/path"}) {
        SwitchOn(address);
        boards().SubmitRun(0, kRun);
        boards().WantBoard(0);
        EXPECT_FALSE(boards().RaceGhost(0));
        Frame();
        EXPECT_TRUE(link->sent.empty()) << address << ": " << link->Next();
        EXPECT_EQ(boards().pendingRuns(), 0);
    }
    prefs.SetInt(keys::Leaderboards, 0);
    prefs.SetString(keys::LeaderboardServer, kService);
    boards().SubmitRun(0, kRun);
    Open();
    ASSERT_TRUE(Click("PlayBtn"));
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(link->sent.empty()) << link->Next();
    EXPECT_EQ(TextOf("LevelTime1"), "Limit 1:40");
    EXPECT_FALSE(Shown("RaceBtn1"));
    EXPECT_EQ(TextOf("LeaderboardNote"), "");
}

TEST_F(LeaderboardsTest, RegistersOnceKeepsTheTokenAndSendsEachRun) {
    SwitchOn();
    boards().SubmitRun(0, kRun);
    Frame();
    ASSERT_EQ(link->Next(), "POST /v1/players");
    EXPECT_EQ(link->sent.front().service, kService);
    link->Answer(201, kPlayer);
    Frame();
    EXPECT_EQ(prefs.GetString(keys::LeaderboardToken), "7.secret");
    EXPECT_EQ(prefs.GetInt(keys::LeaderboardPlayer), 7);
    Frame();
    ASSERT_EQ(link->Next(), "POST /v1/runs");
    EXPECT_EQ(link->sent.front().request.token, "7.secret");
    EXPECT_EQ(link->sent.front().request.body, kRun);
    link->Answer(202, R"({"id": 12, "status": "queued"})");
    Frame();
    EXPECT_EQ(boards().pendingRuns(), 0);
    EXPECT_EQ(boards().note(), "run sent; it is ranked once the service has played it");

    // A second run goes with the same player.
    boards().SubmitRun(0, kRun);
    Frame();
    ASSERT_EQ(link->Next(), "POST /v1/runs");
    EXPECT_EQ(link->sent.front().request.token, "7.secret");
    EXPECT_EQ(said.find("secret"), std::string::npos) << "the token is never said: " << said;
}

TEST_F(LeaderboardsTest, SentRunsAreWatchedToTheirVerdict) {
    SwitchOn();
    prefs.SetString(keys::LeaderboardToken, "7.secret");
    struct Case {
        const char* verdict;
        const char* note;
    };
    const Case cases[] = {
        {R"({"id": 12, "level": 1, "status": "verified", "seconds": 44.0, "rank": 3})",
         "level 1 run verified: rank #3"},
        {R"({"id": 12, "level": 1, "status": "refused", "reason": "it did not play as recorded"})",
         "the run was refused: it did not play as recorded"},
    };
    for (const Case& c : cases) {
        boards().SubmitRun(0, kRun);
        Frame();
        link->Answer(202, R"({"id": 12, "status": "queued"})");
        Frame();
        // Asked again while it waits in the queue, a couple of seconds apart.
        const auto askedBy = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (link->sent.empty() && std::chrono::steady_clock::now() < askedBy) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Frame();
        }
        ASSERT_EQ(link->Next(), "GET /v1/runs/12");
        link->Answer(200, c.verdict);
        Frame();
        EXPECT_EQ(boards().note(), c.note);
        EXPECT_NE(said.find(std::string("leaderboard: ") + c.note), std::string::npos) << said;
    }
}

// A run the service could not take waits and is tried again later; one it can never take is
// dropped; a player it no longer knows is made anew.
TEST_F(LeaderboardsTest, FailuresAreRetriedLaterAndSaidQuietly) {
    SwitchOn();
    prefs.SetString(keys::LeaderboardToken, "7.secret");
    Connect({}, 0.05);
    boards().SubmitRun(0, kRun);
    Frame();
    link->Answer(0, "");  // the service away
    Frame();
    EXPECT_EQ(boards().note(), "cannot send the run now (Connection); trying again later");
    EXPECT_EQ(boards().pendingRuns(), 1);
    Frame();
    EXPECT_TRUE(link->sent.empty()) << "not at once";
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    Frame();
    ASSERT_EQ(link->Next(), "POST /v1/runs");
    link->Answer(429, R"({"error": "too many runs"})");
    Frame();
    EXPECT_EQ(boards().note(), "cannot send the run now (too many runs); trying again later");
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    Frame();
    link->Answer(401, R"({"error": "unknown token"})");
    Frame();
    EXPECT_EQ(prefs.GetString(keys::LeaderboardToken), "");
    Frame();
    ASSERT_EQ(link->Next(), "POST /v1/players");
    link->Answer(201, kPlayer);
    Frame();
    Frame();
    ASSERT_EQ(link->Next(), "POST /v1/runs");
    link->Answer(400, R"({"error": "not a replay file"})");
    Frame();
    EXPECT_EQ(boards().note(), "the service refused the run: not a replay file");
    EXPECT_EQ(boards().pendingRuns(), 0);
}

TEST_F(LeaderboardsTest, RunsNotSentWaitBesideTheStoreForTheNextStart) {
    const std::string folder = ::testing::TempDir() + "/leaderboard-pending-" +
                               std::to_string(::testing::UnitTest::GetInstance()->random_seed());
    std::filesystem::remove_all(folder);
    SwitchOn();
    prefs.SetString(keys::LeaderboardToken, "7.secret");
    Connect(folder);
    boards().SubmitRun(0, "{\"level\":0}\nfirst\n");
    boards().SubmitRun(0, "{\"level\":0}\nsecond\n");
    Frame();
    link->Answer(0, "");
    Frame();
    EXPECT_EQ(boards().pendingRuns(), 2);

    Connect(folder);  // the next start
    Frame();
    ASSERT_EQ(link->Next(), "POST /v1/runs");
    EXPECT_EQ(link->sent.front().request.body, "{\"level\":0}\nfirst\n") << "oldest first";
    link->Answer(202, R"({"id": 1})");
    Frame();
    Frame();
    ASSERT_EQ(link->Next(), "POST /v1/runs");
    EXPECT_EQ(link->sent.front().request.body, "{\"level\":0}\nsecond\n");
    std::filesystem::remove_all(folder);
}

// The level cards once a board has come: the rank and the best time in place of the limit, and the
// race button, which selects the level with the place just above the player's as its ghost.
TEST_F(LeaderboardsTest, CardsShowTheRankTheTopTimeAndRaceTheNextPlaceUp) {
    SwitchOn();
    prefs.SetInt(keys::LeaderboardPlayer, 7);
    prefs.SetInt(keys::UnlockLevels, 1);
    Open();
    ASSERT_TRUE(Click("PlayBtn"));
    Frame();
    ASSERT_EQ(link->sent.size(), 2u) << "the boards of the two open levels";
    EXPECT_EQ(link->Next(), "GET /v1/levels/1/leaderboard?limit=5&around=7");
    link->Answer(200, kBoard);
    link->Answer(200, R"({"level": 2, "top": [], "around": []})");
    Frame();
    Frame();
    EXPECT_EQ(TextOf("LevelTime1"), "#3 · Top 0:41.20");
    EXPECT_TRUE(Shown("RaceBtn1"));
    EXPECT_EQ(TextOf("LevelTime2"), "Limit 1:40") << "a board with no time yet";
    EXPECT_FALSE(Shown("RaceBtn2"));
    EXPECT_FALSE(Shown("RaceBtn3")) << "a locked level";
    Frame();
    EXPECT_TRUE(link->sent.empty()) << "a fresh board is not fetched again: " << link->Next();

    ASSERT_TRUE(Click("RaceBtn1"));
    EXPECT_TRUE(Shown("UpgradePage"));
    EXPECT_EQ(prefs.GetInt(keys::SelectLevel), 0);
    ASSERT_NE(boards().RacedEntry(0), nullptr);
    EXPECT_EQ(boards().RacedEntry(0)->rank, 2);
    ASSERT_EQ(link->Next(), "GET /v1/runs/40/replay");
    EXPECT_EQ(boards().RacedReplay(0), nullptr) << "not before it has come";
    link->Answer(200, "the replay");
    Frame();
    ASSERT_NE(boards().RacedReplay(0), nullptr);
    EXPECT_EQ(*boards().RacedReplay(0), "the replay");
    EXPECT_EQ(boards().note(), "racing the ghost of #2 on level 1 (0:42.50)");
}

TEST_F(LeaderboardsTest, TheEntryToRace) {
    struct Case {
        const char* board;
        int rank;  // 0: none to race
    };
    const Case cases[] = {
        {R"({"top": [{"rank": 1, "player": 3, "run": 30, "seconds": 41.2}], "around": []})", 1},
        {kBoard, 2},
        {R"({"top": [{"rank": 1, "player": 7, "run": 70, "seconds": 41.2}],
             "around": [{"rank": 1, "player": 7, "run": 70, "seconds": 41.2}]})",
         0},
        // Far below the top, the place just above from the neighbours.
        {R"({"top": [{"rank": 1, "player": 3, "run": 30, "seconds": 41.2}],
             "around": [{"rank": 19, "player": 5, "run": 50, "seconds": 60.0},
                        {"rank": 20, "player": 7, "run": 70, "seconds": 61.0}]})",
         19},
        {R"({"top": [], "around": []})", 0},
        {R"({"error": "nothing"})", 0},
    };
    SwitchOn();
    prefs.SetInt(keys::LeaderboardPlayer, 7);
    for (const Case& c : cases) {
        Connect();
        boards().WantBoard(0);
        ASSERT_TRUE(link->Answer(200, c.board));
        Frame();
        const game::BoardEntry* entry = boards().RaceableEntry(0);
        EXPECT_EQ(entry ? entry->rank : 0, c.rank) << c.board;
    }
}

TEST_F(LeaderboardsTest, TheSettingsRowAndTheServerShown) {
    Open();
    ASSERT_TRUE(Click("SettingsBtn"));
    EXPECT_EQ(TextOf("LeaderboardsValue"), "Off");
    EXPECT_EQ(TextOf("LeaderboardServer"), "Leaderboard server: none set");
    ASSERT_TRUE(Click("LeaderboardsNextBtn"));
    EXPECT_EQ(prefs.GetInt(keys::Leaderboards), 1);
    EXPECT_EQ(TextOf("LeaderboardsValue"), "On");
    ASSERT_TRUE(Click("LeaderboardsPrevBtn"));
    EXPECT_EQ(prefs.GetInt(keys::Leaderboards), 0);
    EXPECT_EQ(TextOf("LeaderboardsValue"), "Off");

    prefs.SetString(keys::LeaderboardServer, "http://boards.example.org:8080/");
    ASSERT_TRUE(Click("LeaderboardsNextBtn"));
    EXPECT_EQ(TextOf("LeaderboardServer"), "Leaderboard server: http://boards.example.org:8080");
    prefs.SetString(keys::LeaderboardServer, "file:///etc/passwd");
    ASSERT_TRUE(Click("LeaderboardsNextBtn"));
    EXPECT_EQ(TextOf("LeaderboardServer"),
              "Leaderboard server not usable: it must start with http:// or https://");
}

}  // namespace
