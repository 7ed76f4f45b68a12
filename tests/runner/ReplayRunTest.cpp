// `busgame run --record` writes a replay of each level attempt and `busgame run --replay` plays
// it back headless to the same end; a replay made under other conditions, or damaged, is refused
// with the reason, and one that no longer matches the game says where it parted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "../engine/PrefsTestSupport.h"
#include "game/content/CourseData.h"
#include "runner/ReplayRun.h"
#include "runner/Run.h"

namespace {

using engine::TempFolder;

struct Played {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Plays a file back in this process and keeps what it printed. Without `frameDt` no frame time is
// asked for; a given one has to agree with the recording's or the replay is refused.
Played Replay(const std::string& path, std::optional<double> frameDt = std::nullopt) {
    runner::RunOptions options;
    options.replayPath = path;
    // GoogleTest allows one capture per stream at a time, so each one started here has to be
    // fetched before Replay is called again.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Played played;
    played.exitCode = runner::RunReplay(options, frameDt);
    played.out = testing::internal::GetCapturedStdout();
    played.err = testing::internal::GetCapturedStderr();
    return played;
}

// Changes the first match only. Text that is not found fails the test, so a change of the file
// format cannot turn an edit into one that does nothing. The assertion leaves just this function;
// the caller goes on.
void Replace(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The first level driven to its finish on held pedals (the runner's built-in scenario),
// recorded once for every test of the file.
class ReplayRunTest : public testing::Test {
protected:
    // GoogleTest calls this once per suite, and ReplayRefusalTest inherits it. Each suite
    // therefore makes its own recording and sets the same static pointers, after the suite before
    // it has freed its own in TearDownTestSuite.
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        runner::RunOptions options;
        options.memoryPrefs = true;
        options.quiet = true;
        options.recordDir = folder_->File("replays");
        ASSERT_EQ(runner::Run(options), runner::kSuccess);
        recorded_ = new std::string(folder_->File("replays/level01-attempt001.replay"));
    }
    static void TearDownTestSuite() {
        delete recorded_;
        delete folder_;
    }

    // A copy of the recording changed by `edit`.
    static std::string Edited(const std::string& name, void (*edit)(std::string&)) {
        // Every edit starts from the untouched recording and is written under another name, so
        // changes do not add up from test to test.
        std::string text = engine::ReadBytes(*recorded_);
        edit(text);
        const std::string path = folder_->File(name);
        engine::WriteBytes(path, text);
        return path;
    }

    static TempFolder* folder_;
    static std::string* recorded_;
};

TempFolder* ReplayRunTest::folder_ = nullptr;
std::string* ReplayRunTest::recorded_ = nullptr;

TEST_F(ReplayRunTest, OneFilePerAttemptEndingAsTheAttemptDid) {
    // Edited copies go to this same folder, so the list is just "replays" only as long as no
    // earlier test of the suite has written one.
    EXPECT_EQ(folder_->Entries(), std::vector<std::string>({"replays"}));
    const std::string text = engine::ReadBytes(*recorded_);
    EXPECT_NE(text.find("\"outcome\":\"complete\""), std::string::npos);
    EXPECT_NE(text.find("\"coins\":350"), std::string::npos);
    // Held pedals are a handful of runs, not a line per frame.
    int runs = 0;
    // The newline in the pattern ties the match to the start of a line, so an "f " inside other
    // text is not counted.
    for (std::size_t at = text.find("\nf "); at != std::string::npos;
         at = text.find("\nf ", at + 1))
        ++runs;
    EXPECT_GT(runs, 0);
    EXPECT_LT(runs, 10);
}

TEST_F(ReplayRunTest, TheRecordedAttemptReplaysHeadlessToTheSameEnd) {
    const Played played = Replay(*recorded_);
    EXPECT_EQ(played.exitCode, runner::kSuccess) << played.out << played.err;
    EXPECT_NE(played.out.find("replay: level 1, bus 1, complete after "), std::string::npos)
        << played.out;
    EXPECT_NE(played.out.find("with 350 coins: the same end over "), std::string::npos);
    // Its own frame time given again is no mismatch.
    EXPECT_EQ(Replay(*recorded_, 1.0 / 60).exitCode, runner::kSuccess);
}

TEST_F(ReplayRunTest, APlayBackThatPartsSaysTheFirstFrameWhereItDid) {
    const std::string moved = Edited("moved.replay", [](std::string& text) {
        // The 101st position of the trace, 5 mm higher.
        std::size_t at = text.find("\nt ");
        // The first find gives frame 0, and 100 more lead to frame 100, the number the message
        // below has to name.
        for (int i = 0; i < 100; ++i) at = text.find("\nt ", at + 1);
        // `at` is on the newline, so `at + 3` is the first digit of x and the height follows the
        // next space. In "\nt 1.5 0.8 3.0" with `at` 0, x starts at 3, the space is at 6, y runs
        // from 7 up to 10, and 0.8 becomes 0.805000. The six decimals of std::to_string are fine
        // enough to keep the difference at 5.0 mm.
        const std::size_t y = text.find(' ', at + 3) + 1;
        const std::size_t end = text.find(' ', y);
        const double height = std::stod(text.substr(y, end - y)) + 0.005;
        text.replace(y, end - y, std::to_string(height));
    });
    const Played played = Replay(moved);
    EXPECT_EQ(played.exitCode, runner::kExpectationFailed);
    EXPECT_NE(played.out.find("replay: parted from the recording at frame 100: the bus is at "),
              std::string::npos)
        << played.out;
    EXPECT_NE(played.out.find("(5.0 mm apart)"), std::string::npos) << played.out;

    // The trace is left alone here, so the bus keeps to it to the finish and only the comparison
    // of the endings can fail.
    const std::string richer = Edited("richer.replay", [](std::string& text) {
        Replace(text, "\"coins\":350", "\"coins\":999");
    });
    const Played ending = Replay(richer);
    EXPECT_EQ(ending.exitCode, runner::kExpectationFailed);
    EXPECT_NE(ending.out.find("the coins are 350, they were 999"), std::string::npos) << ending.out;
}

// One way to make the recording unfit: `edit` changes the file, `frameDt` is asked of the
// playback, and `reason` is a part of the expected message, not all of it.
struct Refusal {
    const char* what;
    void (*edit)(std::string&);
    std::optional<double> frameDt;
    std::string reason;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Refusal. Without it a failing case would show the parameter as raw bytes.
void PrintTo(const Refusal& r, std::ostream* out) {
    *out << r.what;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// beside the one ReplayRunTest already has.
class ReplayRefusalTest : public ReplayRunTest, public testing::WithParamInterface<Refusal> {};

TEST_P(ReplayRefusalTest, IsRefusedWithTheReasonAndExitCode2) {
    const Refusal& r = GetParam();
    const std::string path = Edited("refused.replay", r.edit);
    const Played played = Replay(path, r.frameDt);
    EXPECT_EQ(played.exitCode, runner::kBadInput) << played.out;
    // rfind with position 0 can match only at the very start, so nothing may be printed to stderr
    // before the refusal.
    EXPECT_EQ(played.err.rfind("busgame: replay " + path + " refused: ", 0), 0u) << played.err;
    EXPECT_NE(played.err.find(r.reason), std::string::npos) << played.err;
    // An empty stdout shows that the refusal comes before any playback is reported.
    EXPECT_EQ(played.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayRefusalTest,
    testing::Values(
        Refusal{"another version",
                [](std::string& t) {
                    Replace(t, "\"gameVersion\":\"1.0.0\"", "\"gameVersion\":\"0.9\"");
                },
                std::nullopt, "it was recorded by version 0.9 of the game, this is 1.0.0"},
        Refusal{"another frame time", [](std::string&) {}, 0.02,
                "it was recorded with a frame time of 0.0166667 s, not 0.02 s"},
        Refusal{"another physics step",
                [](std::string& t) {
                    // The file holds the step as the float nearest to 0.02, written out with a
                    // double's digits; the message rounds it back to 0.02.
                    Replace(t, "\"fixedDt\":0.019999999552965164", "\"fixedDt\":0.01");
                },
                std::nullopt,
                "it was recorded with a physics step of 0.01 s, this game steps 0.02 s"},
        Refusal{"other data",
                [](std::string& t) {
                    // A 0 goes in front of the hash and its last digit is dropped, so its length
                    // stays the same: "abcd" would become "0abc". The reason can then look for a
                    // hash that starts with 0.
                    Replace(t, "\"dataHash\":\"", "\"dataHash\":\"0");
                    t.erase(t.find("\",\"ending\"") - 1, 1);
                },
                std::nullopt, "it was recorded with other course and bus data (data hash 0"},
        Refusal{"cut short", [](std::string& t) { t.resize(t.size() / 2); }, std::nullopt,
                "damaged: line "},
        Refusal{"a key this game lacks",
                [](std::string& t) { Replace(t, "\nend\n", "\nk 0 Turbo down 1\nend\n"); },
                std::nullopt, "damaged: it presses a key this game does not know, \"Turbo\""},
        Refusal{"an ad setting the networks lack",
                [](std::string& t) { Replace(t, "\nend\n", "\na 0 admob fill sometimes\nend\n"); },
                std::nullopt, "damaged: its ad setting \"admob fill sometimes\" is refused: "},
        Refusal{"no replay at all",
                [](std::string& t) {
                    // The literal is split because a hex escape takes in every hex digit after it,
                    // and E is one.
                    t = "\x7f"
                        "ELF\n";
                },
                std::nullopt, "damaged: line 1: the header is not valid JSON"}),
    [](const testing::TestParamInfo<Refusal>& info) {
        // GoogleTest takes only letters, digits and underscores in these names, and they must
        // differ, so "cut short" becomes "cut_short" and two cases may not share their `what`.
        std::string name;
        for (const char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(ReplayRunTest, DataThatDiffersByAByteIsOtherData) {
    const std::string buses = folder_->File("buses.json");
    // A newline at the end changes no value in the JSON, so the refusal shows that the bytes of
    // the file count and not just what is read from them.
    engine::WriteBytes(buses, engine::ReadBytes(game::content::ShippedBusesFile()) + "\n");
    runner::RunOptions options;
    options.replayPath = *recorded_;
    options.data.busesFile = buses;
    testing::internal::CaptureStderr();
    const int code = runner::RunReplay(options, std::nullopt);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, runner::kBadInput);
    EXPECT_NE(err.find("it was recorded with other course and bus data"), std::string::npos) << err;
}

}  // namespace
