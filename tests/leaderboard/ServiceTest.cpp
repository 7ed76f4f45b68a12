// The desktop's leaderboard client against the real service: `busgame server` on a SQLite file
// in a scratch folder with one worker, and headless sessions of the game that play with their
// leaderboards connected over HTTP. A completed run is ranked once verified and shown on the level
// complete page; a tampered replay is refused with its reason; another player races the ranked
// run's ghost; and with the service unreachable the game plays exactly as it does without one.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <variant>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "engine/prefs/Prefs.h"
#include "game/content/Scenes.h"
#include "game/flow/Keys.h"
#include "game/leaderboard/LeaderboardViews.h"
#include "game/leaderboard/Leaderboards.h"
#include "game/level/Ghost.h"
#include "leaderboard/Connect.h"
#include "replay/Recorder.h"
#include "runner/ReplayRun.h"
#include "runner/Scenario.h"
#include "runner/Script.h"
#include "runner/Session.h"
#include "server/ServiceProcess.h"

namespace {

using nlohmann::json;
namespace sp = service_process;
namespace keys = game::keys;

std::string Scratch() {
    const char* root = std::getenv("BUSGAME_TEST_TMP");
    const std::string folder =
        std::string(root ? root : "/tmp") + "/leaderboard-service-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    return folder;
}

std::string DriveLevel1() {
    return sp::ReadFile(std::string(BUSGAME_SOURCE_DIR) + "/tests/scenarios/drive_level0.script");
}

// A headless session of the game on a store file of its own, recording its attempts as a window's
// does (the best runs beside the store), its leaderboards connected when asked.
class Session {
public:
    explicit Session(const std::string& folder)
        : store_(false, folder + "/prefs.db", false), engine_(store_.prefs(), 1) {
        capture_ = &engine_.log().AddSink<engine::CaptureSink>();
        game::content::ContentSettings content;
        EXPECT_TRUE(runner::ReadData(runner::SessionSetup{}, content));
        game::content::RegisterScenes(engine_, content);
        engine_.LoadScene(0);
        std::string problem;
        recorder_ = runner::StartRecording(engine_, "", &store_, 1, 1.0 / 60, {}, problem);
        EXPECT_EQ(problem, "");
    }
    ~Session() {
        engine_.prefs().Flush();
        if (recorder_) recorder_->Finish();
    }

    void Connect(const std::string& service) {
        EXPECT_EQ(game::UseLeaderboardService(engine_.prefs(), service), "");
        leaderboard::ConnectLeaderboards(engine_, recorder_.get(), store_.filePath(),
                                         [this](const std::string& line) { said_ += line + "\n"; });
    }
    game::Leaderboards& boards() { return game::Leaderboards::Of(engine_); }
    engine::Engine& engine() { return engine_; }
    const std::string& said() const { return said_; }
    std::vector<std::string> log() const {
        std::vector<std::string> lines;
        for (const engine::LogLine& line : capture_->lines()) lines.push_back(line.text);
        return lines;
    }

    // Plays a script to its end, frame by frame as the window would; its failure, or empty.
    std::string Play(const std::string& text) {
        runner::ScriptResult parsed = runner::ParseScript(text, "test", runner::ScriptChecks());
        if (auto* error = std::get_if<runner::ScriptError>(&parsed)) return error->Message();
        runner::Scenario scenario(engine_, *capture_, std::get<runner::Script>(std::move(parsed)));
        double seconds = 0;
        bool ok = scenario.RunDue(seconds);
        while (ok && !scenario.finished(seconds)) {
            Frame();
            seconds += 1.0 / 60;
            ok = scenario.RunDue(seconds);
        }
        return ok ? "" : scenario.failure();
    }
    // Plays on (frames of the scene it is in) until `done`, for at most `seconds` of real time.
    bool PlayUntil(const std::function<bool()>& done, double seconds = 90) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    std::string TextOf(const std::string& name) const {
        engine::Object* object = engine_.FindIncludingInactive(name);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "(no text " + name + ")";
    }

private:
    void Frame() {
        recorder_->BeforeFrame(1.0f / 60);
        engine_.Tick(1.0f / 60);
        recorder_->AfterFrame();
        boards().Tick();
    }

    runner::Store store_;
    engine::Engine engine_;
    engine::CaptureSink* capture_ = nullptr;
    std::unique_ptr<replay::Recorder> recorder_;
    std::string said_;
};

class ServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string dir = Scratch();
        const std::string database = dir + "/leaderboard.db";
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(database + suffix);
        server_ = sp::Spawn({BUSGAME_PROGRAM, "server", "--database", database, "--port", "0",
                             "--requests-per-minute", "6000", "--players-per-minute", "600"},
                            dir + "/server.log");
        worker_ = sp::Spawn(
            {BUSGAME_PROGRAM, "server", "--worker", "--database", database, "--poll", "0.05"},
            dir + "/worker.log");
        port_ = sp::WaitForPort(server_, dir + "/server.log", 20);
    }
    static void TearDownTestSuite() {
        sp::Stop(worker_, SIGTERM);
        sp::Stop(server_, SIGTERM);
        std::filesystem::remove_all(Scratch());
    }
    void SetUp() override { ASSERT_NE(port_, 0) << sp::ReadFile(Scratch() + "/server.log"); }

    static std::string Service() { return "http://127.0.0.1:" + std::to_string(port_); }
    static std::string Folder(const std::string& name) {
        const std::string folder = Scratch() + "/" + name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return folder;
    }
    static json Board(int level) {
        httplib::Client client("127.0.0.1", port_);
        auto res = client.Get("/v1/levels/" + std::to_string(level) + "/leaderboard?limit=100");
        return res && res->status == 200 ? json::parse(res->body) : json();
    }
    // A first player's level 1 run, ranked once: what the other cases race and tamper with.
    static const std::string& RankedRun() {
        static std::string replay;
        if (!replay.empty()) return replay;
        const std::string folder = Folder("first");
        Session first(folder);
        first.Connect(Service());
        EXPECT_EQ(first.Play(DriveLevel1()), "");
        first.PlayUntil(
            [&] { return first.boards().note().find("verified") != std::string::npos; });
        replay = sp::ReadFile(folder + "/prefs-best-level01.replay");
        return replay;
    }

    static inline pid_t server_ = 0, worker_ = 0;
    static inline int port_ = 0;
};

TEST_F(ServiceTest, ACompletedRunIsRankedOnceVerifiedAndShownOnTheCompletePage) {
    const std::string folder = Folder("ranked");
    Session session(folder);
    session.Connect(Service());
    ASSERT_EQ(session.Play(DriveLevel1()), "");
    ASSERT_TRUE(session.PlayUntil([&] {
        return session.boards().note().find("level 1 run verified: rank #") == 0;
    })) << session.said();
    EXPECT_EQ(session.boards().pendingRuns(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(folder + "/leaderboard")) << "nothing left to send";

    const long player = session.engine().prefs().GetInt(keys::LeaderboardPlayer);
    const json board = Board(1);
    bool ranked = false;
    for (const json& e : board["top"]) ranked = ranked || e["player"] == player;
    EXPECT_TRUE(ranked) << board.dump();
    // The complete page tells the rank once the fresh board has come.
    ASSERT_TRUE(session.PlayUntil([&] {
        return session.TextOf("LcLeaderboard").find("Rank #") == 0;
    })) << session.TextOf("LcLeaderboard");
    EXPECT_NE(session.TextOf("LcLeaderboard").find("Top "), std::string::npos);
    const std::string token = session.engine().prefs().GetString(keys::LeaderboardToken);
    EXPECT_FALSE(token.empty());
    EXPECT_EQ(session.said().find(token), std::string::npos) << "the token is never said";
}

TEST_F(ServiceTest, ATamperedReplayIsRefusedWithItsReason) {
    std::string tampered = RankedRun();
    ASSERT_FALSE(tampered.empty());
    const std::size_t at = tampered.find("\"seconds\":");
    ASSERT_NE(at, std::string::npos);
    // A faster time than the replay plays to.
    const std::size_t end = tampered.find_first_of(",}", at);
    const double seconds = std::stod(tampered.substr(at + 10, end - at - 10));
    tampered.replace(at + 10, end - at - 10, std::to_string(seconds - 5));

    Session session(Folder("tampered"));
    session.Connect(Service());
    session.boards().SubmitRun(0, tampered);
    ASSERT_TRUE(session.PlayUntil([&] {
        return session.boards().note().find("the run was refused: ") == 0;
    })) << session.said();
    EXPECT_EQ(session.boards().note().find("the run was refused: it did not play as recorded"), 0u)
        << session.boards().note();
    const long player = session.engine().prefs().GetInt(keys::LeaderboardPlayer);
    const json board = Board(1);
    ASSERT_FALSE(board["top"].empty());
    for (const json& e : board["top"]) EXPECT_NE(e["player"], player) << "never ranked";
}

TEST_F(ServiceTest, AnotherPlayerRacesTheRankedRunsGhost) {
    const std::string ranked = RankedRun();
    ASSERT_FALSE(ranked.empty());
    Session session(Folder("racer"));
    session.Connect(Service());
    ASSERT_EQ(session.Play("pref set FirstRun int 3\nwait 3.1\nclick PlayBtn\n"), "");
    ASSERT_TRUE(session.PlayUntil([&] { return session.engine().Find("RaceBtn1") != nullptr; }))
        << "the race button shows once the board has come";
    ASSERT_EQ(session.Play("click RaceBtn1\n"), "");
    ASSERT_TRUE(session.PlayUntil([&] { return session.boards().RacedReplay(0) != nullptr; }))
        << session.said();
    EXPECT_EQ(session.boards().note().find("racing the ghost of #"), 0u);
    ASSERT_EQ(session.Play("click SelBtn\nwait 1\nexpect scene InGame\nexpect shown Ghost\n"), "");
    // This store has no best run of its own: the ghost is the downloaded one.
    const game::Ghost* ghost = game::Ghost::Instance.get();
    ASSERT_NE(ghost, nullptr);
    replay::ParseResult raced = replay::Parse(*session.boards().RacedReplay(0));
    ASSERT_TRUE(raced.ok()) << raced.error;
    ASSERT_EQ(ghost->path.size(), raced.replay.trace.size());
    EXPECT_FLOAT_EQ(ghost->path.back().z, static_cast<float>(raced.replay.trace.back()[2]));
}

// With the service unreachable the same script plays to the same log and the same progress, the
// run waits beside the store to be sent later, and that is said once, quietly.
TEST_F(ServiceTest, WithTheServiceUnreachableTheGamePlaysAsBefore) {
    Session without(Folder("without"));
    ASSERT_EQ(without.Play(DriveLevel1()), "");

    const std::string folder = Folder("unreachable");
    Session with(folder);
    with.Connect("http://127.0.0.1:1");  // nothing listens there
    ASSERT_EQ(with.Play(DriveLevel1()), "");
    EXPECT_EQ(with.log(), without.log());
    const engine::Prefs& a = with.engine().prefs();
    const engine::Prefs& b = without.engine().prefs();
    for (const char* key : {"Total_Coins", "Unlock_Levels", "Stars1"})
        EXPECT_EQ(a.GetInt(key, -1), b.GetInt(key, -1)) << key;
    EXPECT_EQ(a.GetFloat("BestTime1", -1), b.GetFloat("BestTime1", -1));
    EXPECT_GT(b.GetFloat("BestTime1", -1), 0) << "the level was completed";
    ASSERT_TRUE(with.PlayUntil([&] { return !with.boards().note().empty(); }, 20));
    EXPECT_EQ(with.boards().note().find("cannot reach the service ("), 0u) << with.boards().note();
    EXPECT_EQ(with.boards().pendingRuns(), 1) << "kept to be sent later";
    // Shown by the page from its next frame on.
    EXPECT_TRUE(with.PlayUntil(
        [&] { return with.TextOf("LcLeaderboard") == game::PageNote(with.boards().note()); }, 5))
        << "said on the page, quietly: " << with.TextOf("LcLeaderboard");
}

}  // namespace
