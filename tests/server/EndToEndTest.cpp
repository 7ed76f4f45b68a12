// The service end to end: `busgame server` on a SQLite file with one worker, a replay recorded by
// the game itself submitted over HTTP, verified, ranked and served back; tampered replays refused
// with their reasons and never ranked; bad requests answered with the right status and an error.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "server/ServiceProcess.h"
#include "server/Tokens.h"

namespace {

using nlohmann::json;
namespace sp = service_process;

// The origin the server is started with as --cors-origin. The page origin test expects it back
// unchanged in the response header.
constexpr const char* kOrigin = "http://127.0.0.1:8000";
// Passed to the server as its size limit. The "too large" case appends this many bytes to a
// replay, so the body exceeds the limit whatever the recording's own size.
constexpr std::size_t kMaxReplayBytes = 200'000;

// A folder of this test process's own: ctest runs each test in a process of its own, in parallel.
std::string Scratch() {
    const char* root = std::getenv("BUSGAME_TEST_TMP");
    const std::string folder =
        std::string(root ? root : "/tmp") + "/server-e2e-" + std::to_string(getpid());
    // The folder name depends only on the process id, so repeated calls give the same folder, and
    // creating one that exists already is no error.
    std::filesystem::create_directories(folder);
    return folder;
}

// One server and one worker serve all tests of the suite, sharing one database and held in static
// members because the suite's set-up is static. Tests run in the same process therefore see each
// other's runs on the board. Each test makes its own players, and checks on shared boards look for
// a player's entry instead of counting entries.
class EndToEndTest : public ::testing::Test {
protected:
    // The order matters: the replay is recorded first, the old database files go before either
    // program opens them, and the port is read last, from the log of the running server.
    static void SetUpTestSuite() {
        const std::string dir = Scratch();
        replayPath_ = sp::RecordReplay(
            BUSGAME_PROGRAM,
            std::string(BUSGAME_SOURCE_DIR) + "/tests/scenarios/drive_level0.script",
            dir + "/recorded");
        replay_ = sp::ReadFile(replayPath_);
        database_ = dir + "/leaderboard.db";
        // SQLite keeps its write-ahead log and shared memory in files next to the database, so a
        // leftover of either has to go together with it.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(database_ + suffix);
        // Port 0 lets the system choose a free port, so parallel test processes don't collide.
        // Submissions are held to 12 a minute for the test of that limit, while the other limits
        // leave room for polling: Verdict asks at most every 50 ms, about 1200 requests a minute
        // against 6000 allowed.
        server_ = sp::Spawn({BUSGAME_PROGRAM, "server", "--database", database_, "--port", "0",
                             "--cors-origin", kOrigin, "--max-replay-bytes",
                             std::to_string(kMaxReplayBytes), "--submissions-per-minute", "12",
                             "--requests-per-minute", "6000", "--players-per-minute", "600"},
                            dir + "/server.log");
        // The worker shares nothing with the server but the database file. It looks for queued
        // runs every 0.05 s, which keeps the wait for a verdict short.
        worker_ = sp::Spawn(
            {BUSGAME_PROGRAM, "server", "--worker", "--database", database_, "--poll", "0.05"},
            dir + "/worker.log");
        // Gives 0 when the server ended or named no port within 20 s; SetUp then fails each test
        // and shows the server's log.
        port_ = sp::WaitForPort(server_, dir + "/server.log", 20);
    }
    static void TearDownTestSuite() {
        // Both programs have to be gone before the folder is removed, as their database and logs
        // are in it. Stop returns only once the process has ended.
        sp::Stop(worker_, SIGTERM);
        sp::Stop(server_, SIGTERM);
        std::filesystem::remove_all(Scratch());
    }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // recording or a server.
        ASSERT_FALSE(replay_.empty()) << "the script recorded no replay";
        ASSERT_NE(port_, 0) << sp::ReadFile(Scratch() + "/server.log");
    }

    httplib::Client Client() { return httplib::Client("127.0.0.1", port_); }

    // A new player: its id and token.
    std::pair<long, std::string> NewPlayer() {
        // The token reads "id.secret": other tests build one in that form, or cut the secret out
        // after the dot.
        auto res = Client().Post("/v1/players", "", "application/json");
        EXPECT_TRUE(res);
        EXPECT_EQ(res->status, 201);
        const json body = json::parse(res->body);
        return {body["id"].get<long>(), body["token"].get<std::string>()};
    }

    // Returns the raw result without checking it, so that tests can also look at refusals.
    httplib::Result Submit(const std::string& token, const std::string& body,
                           const std::string& type = "application/octet-stream") {
        return Client().Post("/v1/runs", {{"Authorization", "Bearer " + token}}, body, type);
    }

    // Status 202 says only that the run is in the queue. Its verdict comes later from the worker,
    // through Verdict.
    long SubmitQueued(const std::string& token, const std::string& body) {
        auto res = Submit(token, body);
        EXPECT_EQ(res->status, 202) << res->body;
        return json::parse(res->body)["id"].get<long>();
    }

    // The run once a worker has decided it.
    json Verdict(long run) {
        // A steady clock keeps the 60 s limit right even when the system's time is changed during
        // the test.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            auto res = Client().Get("/v1/runs/" + std::to_string(run));
            const json body = json::parse(res->body);
            // Anything but "queued" counts as decided. This relies on the service still answering
            // "queued" while a worker holds the run, although the store calls such a run
            // "claimed".
            if (body["status"] != "queued") return body;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "run " << run << " was never decided";
        return {};
    }

    // `query` brings its own question mark, and levels count from 1 here.
    json Board(int level, const std::string& query = "") {
        auto res = Client().Get("/v1/levels/" + std::to_string(level) + "/leaderboard" + query);
        EXPECT_EQ(res->status, 200) << res->body;
        return json::parse(res->body);
    }

    static bool OnBoard(const json& entries, long player) {
        for (const json& e : entries)
            if (e["player"] == player) return true;
        return false;
    }

    static std::string ShiftedBy(const std::string& number, double by) {
        // 17 significant digits are enough to carry a double through text unchanged, so the shift
        // is the only difference: "12.5" moved by 0.1 gives "12.6". The longest such text is well
        // under 40 characters.
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", std::stod(number) + by);
        return text;
    }
    // The game time the recording's header says the attempt ended at.
    static double RecordedSeconds() {
        // The header is the replay's first line, a JSON object; what follows the line break is not
        // parsed here.
        const json header = json::parse(replay_.substr(0, replay_.find('\n')));
        return header["ending"]["seconds"].get<double>();
    }
    // Changes the first match only, in a copy, so the shared recording stays whole. Gives an empty
    // string when `from` does not occur, which the caller must check, or it would send an empty
    // body instead of a tampered one.
    static std::string Tampered(const std::string& from, const std::string& to) {
        std::string text = replay_;
        const std::size_t at = text.find(from);
        if (at == std::string::npos) return {};
        return text.replace(at, from.size(), to);
    }

    static inline std::string replayPath_, replay_, database_;
    static inline pid_t server_ = 0, worker_ = 0;
    static inline int port_ = 0;
};

TEST_F(EndToEndTest, HealthNamesTheDatabaseAndTheData) {
    auto res = Client().Get("/v1/health");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    const json body = json::parse(res->body);
    EXPECT_EQ(body["status"], "ok");
    EXPECT_EQ(body["database"], "sqlite");
    EXPECT_EQ(body["gameVersion"], "1.0.0");
    // Searches the raw text of the recording for the hash the service reports. With another hash
    // the recorded run would be refused as played on other data, as the tampering test shows.
    EXPECT_NE(replay_.find("\"dataHash\":\"" + body["dataHash"].get<std::string>() + "\""),
              std::string::npos)
        << "the service holds the data the game recorded on";
}

TEST_F(EndToEndTest, RecordedRunIsVerifiedRankedAndServedAsAGhost) {
    const auto [player, token] = NewPlayer();
    const long run = SubmitQueued(token, replay_);
    const json verdict = Verdict(run);
    ASSERT_EQ(verdict["status"], "verified") << verdict.dump();
    const double seconds = verdict["seconds"].get<double>();
    EXPECT_NEAR(seconds, RecordedSeconds(), 0.01) << "the time the game recorded";
    // Not exactly 1, because another test in the same process may have put the same recording on
    // this board already.
    EXPECT_GE(verdict["rank"].get<long>(), 1);
    EXPECT_EQ(verdict["level"], 1);

    const json board = Board(1, "?limit=100&around=" + std::to_string(player));
    EXPECT_TRUE(OnBoard(board["top"], player)) << board.dump();
    EXPECT_TRUE(OnBoard(board["around"], player)) << board.dump();
    for (const json& e : board["around"])
        if (e["player"] == player) {
            EXPECT_EQ(e["run"], run);
        }
    // Holds as long as no test of this suite sends a run of another level.
    EXPECT_TRUE(Board(2)["top"].empty()) << "no run of level 2 was sent";

    auto ghost = Client().Get("/v1/runs/" + std::to_string(run) + "/replay");
    ASSERT_TRUE(ghost);
    EXPECT_EQ(ghost->status, 200);
    // The ghost is the submitted file byte for byte, not one written anew from the parsed replay.
    EXPECT_EQ(ghost->body, replay_);

    // The same time again is no improvement.
    const json again = Verdict(SubmitQueued(token, replay_));
    EXPECT_EQ(again["status"], "refused");
    char best[32];
    // The reason gives the best time with two decimals, so 61.5 has to read "61.50" here.
    std::snprintf(best, sizeof best, "%.2f", seconds);
    EXPECT_EQ(again["reason"],
              std::string("not better than this player's best time on level 1 (") + best + " s)");
}

TEST_F(EndToEndTest, TamperedReplaysAreRefusedWithTheirReasonAndNeverRanked) {
    struct Case {
        std::string from, to, reason;
    };
    const std::string header = replay_.substr(0, replay_.find('\n'));
    // The 12 skips the characters of the key, its colon and the opening quotes; the 16 after them
    // are the hash.
    const std::string dataHash = header.substr(header.find("\"dataHash\":\"") + 12, 16);
    const std::size_t at = header.find("\"seconds\":");
    // Takes the field up to the next comma or brace: from `"seconds":61.5,` it keeps
    // `"seconds":61.5`, so the replacement leaves the JSON around it whole.
    const std::string secondsField = header.substr(at, header.find_first_of(",}", at) - at);
    // Starts looking at the ending, so that a position earlier in the header is not taken. The 12
    // skips the key and its bracket, and the text up to the comma is the first coordinate.
    const std::size_t x = header.find("\"position\":[", header.find("\"ending\":")) + 12;
    const std::string endX = header.substr(x, header.find(',', x) - x);
    // Each case changes one field, so the reason shows which check refused it. The altered hash
    // keeps its 16 characters, with "0123456789abcdef" becoming "0000000089abcdef", and so reads
    // as the hash of other data, not as a damaged one.
    const Case cases[] = {
        // A faster time than the replay plays to.
        {secondsField, "\"seconds\":" + std::to_string(RecordedSeconds() - 5),
         "it did not play as recorded: ended otherwise"},
        // Another place at the end, 10 cm to the side.
        {endX, ShiftedBy(endX, 0.1), "it did not play as recorded: ended otherwise"},
        // Recorded on other course data.
        {dataHash, "00000000" + dataHash.substr(8),
         "it was recorded with other course and bus data"},
        // An attempt that did not finish.
        {"\"outcome\":\"complete\"", "\"outcome\":\"failed\"",
         "the attempt did not complete the level (it ended failed)"},
    };
    for (const Case& c : cases) {
        const std::string body = Tampered(c.from, c.to);
        // Without this a field missing from the recording would turn the case into a test of an
        // empty body.
        ASSERT_FALSE(body.empty()) << c.from;
        // A new player for each case keeps the four submissions clear of the limit, and no earlier
        // time of the player can give another reason for the refusal.
        const auto [player, token] = NewPlayer();
        const json verdict = Verdict(SubmitQueued(token, body));
        EXPECT_EQ(verdict["status"], "refused") << c.from;
        // Only the start is compared, as a reason may go on with details of what differed.
        EXPECT_EQ(verdict["reason"].get<std::string>().substr(0, c.reason.size()), c.reason)
            << verdict.dump();
        EXPECT_EQ(verdict.count("rank"), 0u);
        EXPECT_FALSE(OnBoard(Board(1, "?limit=100")["top"], player));
        auto ghost = Client().Get("/v1/runs/" + verdict["id"].dump() + "/replay");
        EXPECT_EQ(ghost->status, 404) << "a refused run serves no ghost";
    }
}

TEST_F(EndToEndTest, BadRequestsGetTheirStatusAndAnError) {
    const auto [player, token] = NewPlayer();
    const std::string otherSecret(64, 'a');
    struct Case {
        std::string name;
        httplib::Result res;
        int status;
        std::string error;
    };
    auto c = Client();
    // The requests are sent while the table is filled, from top to bottom, and checked afterwards.
    // Four of them carry the same valid token although only two submissions pass at once, so the
    // test also relies on some of these being refused without using up the player's allowance.
    Case cases[] = {
        {"no token", c.Post("/v1/runs", replay_, "application/octet-stream"), 401,
         "a player's token is needed"},
        {"wrong secret", Submit(std::to_string(player) + "." + otherSecret, replay_), 401,
         "a player's token is needed"},
        {"unknown player", Submit("999999." + otherSecret, replay_), 401,
         "a player's token is needed"},
        {"malformed token", Submit("not-a-token", replay_), 401, "a player's token is needed"},
        {"damaged replay", Submit(token, "this is no replay\n"), 400, "the replay is damaged"},
        {"empty body", Submit(token, ""), 400, "the body must be a replay file"},
        {"too large", Submit(token, replay_ + std::string(kMaxReplayBytes, 'x')), 413,
         "the body is larger than"},
        {"a form", Submit(token, replay_, "application/x-www-form-urlencoded"), 413,
         "send the replay as application/octet-stream"},
        {"run id", c.Get("/v1/runs/1x"), 400, "a run's id is a positive number"},
        {"no run", c.Get("/v1/runs/999999"), 404, "no run with this id"},
        {"no ghost", c.Get("/v1/runs/999999/replay"), 404, "no verified run"},
        {"level 0", c.Get("/v1/levels/0/leaderboard"), 400, "levels are numbered 1 to 10"},
        {"level 11", c.Get("/v1/levels/11/leaderboard"), 400, "levels are numbered 1 to 10"},
        {"limit 0", c.Get("/v1/levels/1/leaderboard?limit=0"), 400, "limit is a number"},
        {"limit 101", c.Get("/v1/levels/1/leaderboard?limit=101"), 400, "limit is a number"},
        {"around", c.Get("/v1/levels/1/leaderboard?around=me"), 400, "around is a player's id"},
        {"no path", c.Get("/v2/health"), 404, "no such path"},
    };
    for (Case& k : cases) {
        // A request that got no response has no status or body to read, so this has to come first.
        ASSERT_TRUE(k.res) << k.name;
        EXPECT_EQ(k.res->status, k.status) << k.name << ": " << k.res->body;
        // Parsing without exceptions turns a body that is not JSON into a value that is no object,
        // and the next check then names the case and shows the body.
        const json body = json::parse(k.res->body, nullptr, false);
        ASSERT_TRUE(body.is_object()) << k.name << ": " << k.res->body;
        EXPECT_EQ(body.value("error", "").substr(0, k.error.size()), k.error) << k.name;
    }
    // Index 0 is the case without a token, which has to stay first in the table.
    EXPECT_EQ(cases[0].res->get_header_value("WWW-Authenticate"), "Bearer");
}

TEST_F(EndToEndTest, PlayerSendingTooFastIsToldToWait) {
    const auto [player, token] = NewPlayer();
    // 12 a minute, two at once: the third at once waits.
    EXPECT_EQ(Submit(token, "x\n")->status, 400);
    // The text is no replay and gets a 400, yet it counts against the limit like a proper one. No
    // run is queued, so the worker has no part in this test.
    EXPECT_EQ(Submit(token, "x\n")->status, 400);
    auto res = Submit(token, "x\n");
    EXPECT_EQ(res->status, 429);
    EXPECT_EQ(json::parse(res->body)["error"], "too many runs from this player");
    // At 12 a minute an allowance comes back every 5 s, so right after the refusal there is still
    // a wait, given in whole seconds.
    EXPECT_GE(std::stoi(res->get_header_value("Retry-After")), 1);
    // Another player is not held up by this one.
    EXPECT_EQ(Submit(NewPlayer().second, "x\n")->status, 400);
}

TEST_F(EndToEndTest, PageOriginMayCallTheServiceOthersNot) {
    auto c = Client();
    // A browser asks this way before it sends a POST with an Authorization header from another
    // origin, and sends the POST only if the answer allows both the origin and the header.
    auto preflight = c.Options("/v1/runs", {{"Origin", kOrigin},
                                            {"Access-Control-Request-Method", "POST"},
                                            {"Access-Control-Request-Headers", "authorization"}});
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), kOrigin);
    // The search minds upper and lower case: the answer must spell "Authorization", though the
    // request asked in lower case.
    EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Headers").find("Authorization"),
              std::string::npos);
    auto read = c.Get("/v1/levels/1/leaderboard", {{"Origin", kOrigin}});
    EXPECT_EQ(read->get_header_value("Access-Control-Allow-Origin"), kOrigin);
    auto other = c.Get("/v1/levels/1/leaderboard", {{"Origin", "http://elsewhere.test"}});
    // The request itself may be answered; it is the missing header that makes a browser keep the
    // answer from the page.
    EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
}

TEST_F(EndToEndTest, TokensAreKeptOnlyAsHashesAndNeverLogged) {
    const auto [player, token] = NewPlayer();
    // Sends the token once as well, so that the logs are searched after a request that carried it,
    // not just after the one that created it.
    SubmitQueued(token, replay_);
    const std::string secret = token.substr(token.find('.') + 1);
    const std::string dir = Scratch();
    std::string kept;
    // Recent rows may still be in the write-ahead log and not yet in the main file, so both are
    // searched. A missing file reads as empty.
    for (const char* suffix : {"", "-wal"}) kept += sp::ReadFile(database_ + suffix);
    EXPECT_EQ(kept.find(secret), std::string::npos) << "the secret is in the database";
    // Finding the hash shows that the bytes searched do hold this player's row; without it, the
    // missing secret would prove little.
    EXPECT_NE(kept.find(server::Sha256Hex(secret)), std::string::npos);
    for (const char* log : {"/server.log", "/worker.log"})
        EXPECT_EQ(sp::ReadFile(dir + log).find(secret), std::string::npos) << log;
}

}  // namespace
