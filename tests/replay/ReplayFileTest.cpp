// The replay file: what is written reads back the same, and a damaged file is refused with the
// line and the reason, never read as something else.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "replay/ReplayFile.h"

namespace {

using replay::Replay;

// Three frames of two runs, and one event of every kind.
Replay Sample() {
    // The damage cases below search for exact pieces of this sample's text, so a value changed
    // here has to be changed there as well.
    Replay r;
    replay::Header& h = r.header;
    h.gameVersion = std::string(replay::kGameVersion);
    // The largest 64-bit value. Read by way of a double it would be rounded, and the round trip
    // would show it.
    h.seed = 18446744073709551615ull;
    h.random = {1, 2, 3, 4294967295u};
    // Level and bus count from 0 and must agree with SelectLevel and SelectBus below. Refusal
    // messages count from 1, so 2 is named there as level 3 and 11 as bus 12.
    h.level = 2;
    h.bus = 11;
    // Has to equal the time of the frames played, or the file is refused.
    h.frameDt = 1.0f / 60;
    h.fixedDt = 0.02f;
    h.controllerType = 6;
    h.dataHash = "0123456789abcdef";
    h.stored = {{"SelectBus", 11}, {"SelectLevel", 2}, {"Time", 12.25f}};
    // Taken after the stored values are filled in, because reading refuses values that do not
    // match their hash.
    h.storedHash = replay::HashStored(h.stored);
    h.clock = {523.46, 530.1, 523.44, 0.0066670142114162445, 1, 31415};
    h.adsPauseGame = true;
    h.adSlot = 1;
    h.videoSlot = -1;
    h.lastAdShownTime = 500.5f;
    h.adsSettings = {"rewarded duration 2"};
    // The 3 is the number of frames and must equal the sum of the runs appended below, here 2 + 1.
    h.ending = {"complete", 3, 0.05, 64.125f, 1070, {{4.311, 10.05, 671.655}, {0, 0.1, 0, 0.995}}};
    replay::AppendFrame(r.frames, {1.0f / 60, replay::Drive::Player, {1, 0, -0.25f, 0, 0, 0}});
    replay::AppendFrame(r.frames, {1.0f / 60, replay::Drive::Player, {1, 0, -0.25f, 0, 0, 0}});
    // Differs from the frame before in time, driver and input, so it opens a second run.
    replay::AppendFrame(r.frames, {0.25f, replay::Drive::Outside, {0.1f, 0.85f, 1, 0.5f, 0, 0}});
    r.clicks = {{1, "PreLf WatchBtn"}};
    // The three flags say whether the key went down, went up and is still held after the frame.
    // Down and up together are written as "both".
    r.keys = {{0, "Escape", true, true, false}};
    r.buttons = {{1, "joystick button 7", true, false, true}};
    r.viewer = {{2, "close-early"}};
    r.placements = {{1, "Bus1", {4.311f, 10.05f, 671.655f}}};
    r.adsChanges = {{2, "admob fill never"}};
    // One position for each of the three frames; a file with one missing is refused.
    r.trace = {{0, 10.0491, 0}, {0, 10.0474, 0.5}, {4.311, 10.05, 671.655}};
    return r;
}

TEST(ReplayFileTest, WhatIsWrittenReadsBackTheSame) {
    const Replay written = Sample();
    const std::string text = replay::Format(written);
    const replay::ParseResult read = replay::Parse(text);
    ASSERT_TRUE(read.ok()) << read.error;
    const Replay& r = read.replay;
    EXPECT_EQ(r.header.seed, written.header.seed);
    EXPECT_EQ(r.header.random, written.header.random);
    EXPECT_EQ(r.header.frameDt, written.header.frameDt);
    EXPECT_EQ(r.header.clock.fixedAccumulator, written.header.clock.fixedAccumulator);
    EXPECT_EQ(r.header.stored, written.header.stored);
    EXPECT_EQ(r.header.lastAdShownTime, 500.5f);
    EXPECT_EQ(r.header.ending.pose.rotation, written.header.ending.pose.rotation);
    ASSERT_EQ(r.frames.size(), 2u);  // the two alike frames are one run
    EXPECT_EQ(r.frames[0].count, 2);
    EXPECT_EQ(r.frames[1].frame, written.frames[1].frame);
    EXPECT_EQ(r.clicks[0].button, "PreLf WatchBtn");
    EXPECT_TRUE(r.keys[0].down && r.keys[0].up && !r.keys[0].heldAfter);
    EXPECT_EQ(r.buttons[0].key, "joystick button 7");
    EXPECT_TRUE(r.buttons[0].down && !r.buttons[0].up && r.buttons[0].heldAfter);
    EXPECT_EQ(r.placements[0].position, written.placements[0].position);
    EXPECT_EQ(r.header.adsSettings, written.header.adsSettings);
    EXPECT_EQ(r.adsChanges[0].words, "admob fill never");
    // Writing the read replay again must give the same text, which also covers the fields not
    // compared one by one above.
    EXPECT_EQ(replay::Format(r), text);
}

// A trace point far out (a bus flung off into the distance, or a hand-edited file) is written
// whole, so the file reads back as it was written.
TEST(ReplayFileTest, AHugeTracePointIsWrittenWhole) {
    Replay written = Sample();
    // Trace points are written with four decimals and no exponent, so 1e300 alone takes more than
    // 300 characters. A number cut to a fixed length would read back as another one.
    written.trace[1] = {-1e105, 10.0474, 1e300};
    const std::string text = replay::Format(written);
    const replay::ParseResult read = replay::Parse(text);
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.replay.trace.size(), written.trace.size());
    EXPECT_DOUBLE_EQ(read.replay.trace[1][0], -1e105);
    EXPECT_DOUBLE_EQ(read.replay.trace[1][2], 1e300);
    EXPECT_EQ(replay::Format(read.replay), text);
}

// Frames count from 0 across the runs: the first run holds frames 0 and 1, the second holds frame
// 2, and 3 is past the end and gives null.
TEST(ReplayFileTest, FrameAtWalksTheRuns) {
    const Replay r = Sample();
    EXPECT_EQ(replay::FrameAt(r.frames, 1)->drive, replay::Drive::Player);
    EXPECT_EQ(replay::FrameAt(r.frames, 2)->drive, replay::Drive::Outside);
    EXPECT_EQ(replay::FrameAt(r.frames, 3), nullptr);
}

TEST(ReplayFileTest, WindowsLineEndsAreRead) {
    std::string text = replay::Format(Sample());
    // After a replacement the line feed stands at at + 1, so the search goes on from at + 2.
    // Starting one earlier would find the same line feed again and never end.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.replace(at, 1, "\r\n");
    EXPECT_TRUE(replay::Parse(text).ok()) << replay::Parse(text).error;
}

// One edit to the sample's text and the refusal it must cause. An empty replacement deletes the
// piece.
struct Damage {
    const char* what;
    std::string from;  // replaced, first occurrence, in the sample's text
    std::string to;
    std::string reason;  // the refusal holds this
};

// GoogleTest finds this overload by argument lookup and prints the case's description instead of
// the raw bytes of the struct.
void PrintTo(const Damage& d, std::ostream* out) {
    *out << d.what;
}

class ReplayDamageTest : public testing::TestWithParam<Damage> {};

TEST_P(ReplayDamageTest, IsRefusedWithItsLineAndReason) {
    const Damage& d = GetParam();
    std::string text = replay::Format(Sample());
    const std::size_t at = text.find(d.from);
    // If the sample no longer holds the piece, the test stops here instead of parsing an undamaged
    // text.
    ASSERT_NE(at, std::string::npos) << d.from;
    text.replace(at, d.from.size(), d.to);
    const replay::ParseResult read = replay::Parse(text);
    ASSERT_FALSE(read.ok()) << d.what;
    // Searching backwards from position 0 can match only at the very start, so the error has to
    // begin with its line.
    EXPECT_EQ(read.error.rfind("line ", 0), 0u) << read.error;
    EXPECT_NE(read.error.find(d.reason), std::string::npos) << read.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayDamageTest,
    testing::Values(
        Damage{"cut short", "end\n", "", "line 13: the file ends early: no end line"},
        Damage{"cut in the header", "\"replay\":1", "\"replay\":1\n", "not valid JSON"},
        Damage{"another format", "\"replay\":1", "\"replay\":2",
               "replay format 2, this game reads format 1"},
        Damage{"an unknown header field", "\"bus\":11", "\"bus\":11,\"speed\":3",
               "unknown field \"speed\""},
        Damage{"a missing header field", "\"bus\":11,", "", "has no \"bus\""},
        Damage{"a level out of range", "\"level\":2", "\"level\":10", "\"level\" must be from 0"},
        Damage{"a level its stored values do not choose", "\"level\":2", "\"level\":1",
               "line 1: the header names level 2, but its stored \"SelectLevel\" plays level 3"},
        Damage{"a bus its stored values do not choose", "\"bus\":11", "\"bus\":3",
               "line 1: the header names bus 4, but its stored \"SelectBus\" plays bus 12"},
        Damage{"a frame time its frames were not played at", "\"frameDt\":0.0166",
               "\"frameDt\":0.0266", "but the attempt's frames were played at 0.0166666675 s"},
        Damage{"an edited stored value", "{\"int\":2}", "{\"int\":3}",
               "line 1: the stored values do not match their hash"},
        Damage{"an all-zero random state", "\"random\":[1,2,3,4294967295]", "\"random\":[0,0,0,0]",
               "all zeros"},
        Damage{"a random word too big", "4294967295", "4294967296", "from 0 to 4294967295"},
        Damage{"a bad hash", "0123456789abcdef", "0123456789ABCDEF", "16 hex digits"},
        Damage{"an unknown outcome", "\"complete\"", "\"won\"", "\"outcome\" must be"},
        Damage{"fewer frames than the ending", "f 2 ", "f 1 ",
               "the frame runs hold 2 frames, the ending says 3"},
        Damage{"more frames than the ending", "f 2 ", "f 9 ", "more frames than the ending's 3"},
        Damage{"no frame time", "f 2 0.016666668", "f 2 0", "above 0 and at most 1 s"},
        Damage{"a driver that is neither", " p 1 0", " x 1 0", "the driver must be p or o"},
        Damage{"an input out of range", " p 1 0", " p 7 0", "from -1 to 1"},
        Damage{"an input not a number", " p 1 0", " p nan 0", "finite number, got \"nan\""},
        Damage{"a word too many", "Escape both 0", "Escape both 0 1", "unexpected \"1\""},
        Damage{"a key edge unknown", "Escape both", "Escape twice", "down, up or both"},
        Damage{"a button without a name", "b 1 down 1 joystick button 7", "b 1 down 1",
               "missing the button's name"},
        Damage{"an event past the end", "c 1 ", "c 4 ", "from 0 to 3"},
        Damage{"a viewer unknown", "close-early", "stays", "watch, close-early or skip"},
        Damage{"a trace point missing", "t 0.0000 10.0474 0.5000\n", "",
               "the trace holds 2 positions"},
        Damage{"an unknown line", "v 2 ", "w 2 ", "unknown line kind \"w\""},
        Damage{"a line after the end", "end\n", "end\nt 0 0 0\n", "a line after the end"}),
    [](const testing::TestParamInfo<Damage>& info) {
        // GoogleTest accepts only letters, digits and underscores in a case name, so "cut short"
        // becomes "cut_short". Names must stay distinct after this change.
        std::string name;
        for (const char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(ReplayFileTest, EventsOfOneKindMayNotGoBack) {
    Replay r = Sample();
    // Written in the order given, frame 2 before frame 1, so the refusal has to come from reading.
    r.clicks = {{2, "A"}, {1, "B"}};
    const replay::ParseResult read = replay::Parse(replay::Format(r));
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error.find("must not go back"), std::string::npos) << read.error;
    // Events of different kinds keep their own order.
    r.clicks = {{2, "A"}};
    // A key at frame 0 follows a click at frame 2, which is allowed because the order is checked
    // within each kind.
    r.keys = {{0, "W", true, false, true}};
    EXPECT_TRUE(replay::Parse(replay::Format(r)).ok());
}

// A header's level and bus are the ones its stored values choose, as the game reads them: held
// to their range, the first level and bus when absent.
TEST(ReplayFileTest, TheHeaderNamesTheLevelAndBusItsStoredValuesChoose) {
    struct Case {
        const char* name;
        std::vector<replay::StoredValue> stored;
        int level, bus;
        const char* refusal;  // null: read
    };
    // A stored 42 is held to 9, the last level, and a stored -3 to bus 0. In the case "not held"
    // the header says 0 while the stored 42 still means index 9, so the refusal speaks of level
    // 10.
    const Case cases[] = {
        {"none stored", {}, 0, 0, nullptr},
        {"none stored, level named", {}, 4, 0, "names level 5, but its stored \"SelectLevel\""},
        {"held to the range", {{"SelectBus", -3}, {"SelectLevel", 42}}, 9, 0, nullptr},
        {"not held", {{"SelectLevel", 42}}, 0, 0, "plays level 10"},
        {"a float", {{"SelectLevel", 2.0f}}, 2, 0, "\"SelectLevel\" must be an int"},
        {"a text", {{"SelectBus", std::string("3")}}, 0, 3, "\"SelectBus\" must be an int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Replay r = Sample();
        r.header.stored = c.stored;
        // Computed again for each case, otherwise the hash check would refuse the file before the
        // level and bus are compared.
        r.header.storedHash = replay::HashStored(c.stored);
        r.header.level = c.level;
        r.header.bus = c.bus;
        const replay::ParseResult read = replay::Parse(replay::Format(r));
        // A case without a refusal must be read; the others must fail with the given words in
        // their error.
        if (!c.refusal) {
            EXPECT_TRUE(read.ok()) << read.error;
        } else {
            EXPECT_NE(read.error.find(c.refusal), std::string::npos) << read.error;
        }
    }
}

TEST(ReplayFileTest, AFileThatIsNoReplayIsRefusedByItsPath) {
    const replay::ParseResult read = replay::Load("/nonexistent/level01.replay");
    ASSERT_FALSE(read.ok());
    // No line number here, because the file could not be opened and no line was read.
    EXPECT_EQ(read.error, "not a readable file");
    // Three texts that are no replay: nothing at all, a JSON object without the header's fields,
    // and JSON that is not an object.
    EXPECT_FALSE(replay::Parse("").ok());
    EXPECT_FALSE(replay::Parse("{}\n").ok());
    EXPECT_FALSE(replay::Parse("[1,2]\nend\n").ok());
}

}  // namespace
