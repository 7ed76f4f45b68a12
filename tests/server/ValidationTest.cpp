// What the service takes from outside: ids, levels and limits only as whole valid numbers; a
// replay only when it reads whole, and on the board only when it completed the level by driving.
#include <gtest/gtest.h>

#include "replay/ReplayFile.h"
#include "server/SampleReplay.h"
#include "server/Validation.h"
#include "server/Verifier.h"

namespace {

// Each text goes through all three parsers, because they share the rules for digits and differ in
// their upper bound; nullopt means refused.
TEST(ValidationTest, NumbersAreWholeAndInRange) {
    struct Case {
        std::string text;
        std::optional<long> id;
        std::optional<int> level, limit;
    };
    // The rows sit on the bounds: a level ends at 10, a limit at 100 and an id at 15 digits. So
    // "11" is an id and a limit but no level, and "101" is an id only. Zero, signs, spaces,
    // exponents and leading zeros are refused by all three.
    const Case cases[] = {
        {"1", 1, 1, 1},
        {"10", 10, 10, 10},
        {"11", 11, std::nullopt, 11},
        {"100", 100, std::nullopt, 100},
        {"101", 101, std::nullopt, std::nullopt},
        {"999999999999999", 999999999999999, std::nullopt, std::nullopt},
        {"1000000000000000", std::nullopt, std::nullopt, std::nullopt},
        {"0", std::nullopt, std::nullopt, std::nullopt},
        {"01", std::nullopt, std::nullopt, std::nullopt},
        {"-1", std::nullopt, std::nullopt, std::nullopt},
        {"+1", std::nullopt, std::nullopt, std::nullopt},
        {"1 ", std::nullopt, std::nullopt, std::nullopt},
        {"1e2", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"1;DROP TABLE runs", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(server::ParseId(c.text), c.id) << c.text;
        EXPECT_EQ(server::ParseLevel(c.text), c.level) << c.text;
        EXPECT_EQ(server::ParseLimit(c.text), c.limit) << c.text;
    }
}

TEST(ValidationTest, ReplayMayHoldAnyUnicodeText) {
    // Past its header a replay's names are free text; well-formed UTF-8 of any length is taken.
    const std::string good = replay::Format(sample_replay::Completed());
    // Used only for the failure message, which then shows the replay from its second line on.
    const std::size_t header = good.find('\n') + 1;
    // A two-byte, a three-byte and a four-byte UTF-8 sequence.
    for (const std::string name : {"Caf\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x9a\x8c"}) {
        replay::Replay r = sample_replay::Completed();
        r.clicks = {{1, "Btn" + name}};
        const std::string text = replay::Format(r);
        EXPECT_EQ(server::ReadSubmission(text).problem, "") << name << text.substr(header);
    }
}

TEST(ValidationTest, ReplayReadsAsItsLevelAndTime) {
    const server::Submission s = server::ReadSubmission(replay::Format(sample_replay::Completed()));
    EXPECT_EQ(s.problem, "");
    EXPECT_EQ(s.level, 3);
    EXPECT_DOUBLE_EQ(s.seconds, 0.033);
    // An empty text means there is no objection to playing the run.
    EXPECT_EQ(server::RefusalBeforePlaying(replay::Format(sample_replay::Completed())), "");
}

TEST(ValidationTest, DamagedReplaysAreRefusedWithTheirLine) {
    const std::string good = replay::Format(sample_replay::Completed());
    std::string stored = good;
    const std::string key = "\"SelectLevel\":{\"int\":2}";
    // Without this check a changed sample would make the replace below throw std::out_of_range
    // instead of saying what is missing.
    ASSERT_NE(stored.find(key), std::string::npos) << stored.substr(0, 400);
    // One digit changes and the text stays well formed with the same length, so only the check
    // against the hash can notice it.
    stored.replace(stored.find(key), key.size(), "\"SelectLevel\":{\"int\":3}");
    // The third case swaps one byte for a NUL and keeps the length. The last four append bad bytes
    // to a replay that is otherwise whole, so nothing but the UTF-8 check stands between them and
    // acceptance.
    const std::string cases[] = {
        "hello",
        good.substr(0, good.size() / 2),
        good.substr(0, 20) + std::string(1, '\0') + good.substr(21),
        stored,  // the stored values no longer match their hash
        good + "\xff\n",
        good + "\xc3\n",          // a sequence cut short
        good + "\xc0\xaf\n",      // overlong
        good + "\xed\xa0\x80\n",  // a surrogate
    };
    for (const std::string& body : cases) {
        const server::Submission s = server::ReadSubmission(body);
        EXPECT_FALSE(s.problem.empty()) << body.substr(0, 40);
        // The check before playing must refuse damage as well, not just a wrong ending.
        EXPECT_NE(server::RefusalBeforePlaying(body), "");
    }
    // The reason passes on the parser's own error behind a fixed prefix, so the sender learns what
    // was wrong.
    EXPECT_EQ(server::ReadSubmission("hello").problem,
              "the replay is damaged: " + replay::Parse("hello").error);
}

TEST(ValidationTest, OnlyADrivenCompletionMayEnterTheBoard) {
    // The replay is changed first and formatted afterwards, so it reads whole and the refusal
    // comes from its outcome, not from damage.
    replay::Replay failed = sample_replay::Completed();
    failed.header.ending.outcome = "failed";
    EXPECT_EQ(server::RefusalBeforePlaying(replay::Format(failed)),
              "the attempt did not complete the level (it ended failed)");
    replay::Replay teleported = sample_replay::Completed();
    // A single placement is enough to bar a run that otherwise completed the level.
    teleported.placements = {{1, "Bus1", {4.311f, 10.05f, 671.655f}}};
    EXPECT_EQ(server::RefusalBeforePlaying(replay::Format(teleported)),
              "the attempt moved objects by hand (a tester's teleport)");
}

}  // namespace
