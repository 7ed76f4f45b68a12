// The table, the speed plots and the command's exit codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "handling/Command.h"
#include "handling/Report.h"

namespace {

using handling::BusReport;

// Builds a report whose row in the table ends in a dash, that is, without faults, so a test can
// spoil single figures and expect just the faults that follow from them.
BusReport Bus(const char* name, float top, float zeroToFifty) {
    BusReport bus;
    bus.name = name;
    bus.designTopSpeed = top;
    bus.designReverseSpeed = 18;
    bus.zeroToFifty = zeroToFifty;
    // The three curves climb by 4 a sample and then stay level at the top speed: with 90 they read
    // 88 at sample 22 and 90 from sample 23 on. zeroToFifty is set apart from the curve, so the
    // two need not agree.
    for (std::size_t i = 0; i < handling::kThrottles.size(); ++i) {
        bus.straight[i].throttle = handling::kThrottles[i];
        bus.straight[i].topSpeed = top;
        for (int t = 0; t <= 40; ++t)
            bus.straight[i].curve.push_back({static_cast<float>(t), std::min(top, 4.0f * t)});
    }
    // The reverse top speed is stored positive while its curve runs below zero, ending at -0.9 *
    // 20 = -18.
    bus.reverse.topSpeed = 18;
    for (int t = 0; t <= 20; ++t) bus.reverse.curve.push_back({static_cast<float>(t), -0.9f * t});
    bus.lightThrottleSpeed = 24;
    bus.leanAtThirdG = 3;
    bus.liftAcceleration = 0.6f;
    bus.keyTurn = {68, 4, false, 7, 2.5f, 0.4f};
    bus.innerWheelsLifted = true;
    bus.hairpinLifted = bus.hairpinTipped = bus.hairpinRighted = true;
    bus.courseSlope = 28;
    // The steepest slope equals courseSlope, so this bus holds even the courses' worst.
    bus.slopes = {{10, true}, {15, true}, {20, true}, {28, true}};
    return bus;
}

// The folder is emptied at each call, so a second call with the same name wipes whatever the first
// one's user put there.
std::filesystem::path Scratch(const std::string& name) {
    const char* root = std::getenv("BUSGAME_TEST_TMP");
    std::filesystem::path folder =
        std::filesystem::path(root ? root : std::filesystem::temp_directory_path().string()) /
        ("handling-" + name);
    // Removing a folder that does not exist is no error, so the first run needs no special case.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// PrintTable writes to a FILE*, so the text goes through a temporary file that disappears when it
// is closed.
std::string Table(const std::vector<BusReport>& buses) {
    std::FILE* out = std::tmpfile();
    handling::PrintTable(out, buses);
    // Reading after writing on one stream needs a reposition in between, which also brings it back
    // to the start.
    std::rewind(out);
    std::string text;
    // An int holds EOF apart from the 256 byte values; a char could not.
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    std::fclose(out);
    return text;
}

// A newline at the very end of the text adds no empty last line, and empty text gives no lines at
// all.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The expected order is the heading, one row per bus, the legend, then one line per fault, which
// is why the faults start at index 4.
TEST(HandlingTable, ARowPerBusWithItsFiguresAndFaultsThenEveryFaultSpeltOut) {
    BusReport slow = Bus("Slow One", 90, 9);
    BusReport fast = Bus("Fast One", 110, 9.5f);  // no quicker than the cheaper bus
    fast.straight.back().topSpeed = 92;           // nor up to its own top speed
    // Slow One comes first and is the cheaper bus Fast One is measured against: 9.5 s to 50 is no
    // gain on 9.0 s.
    const std::vector<std::string> lines = Lines(Table({slow, fast}));
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0].rfind("bus ", 0), 0u);
    EXPECT_NE(lines[0].find("held on"), std::string::npos);
    EXPECT_EQ(lines[1].rfind("Slow One", 0), 0u);
    EXPECT_NE(lines[1].find(" 10 15 20 28 "), std::string::npos) << lines[1];
    EXPECT_EQ(lines[1].substr(lines[1].size() - 2), " -");
    EXPECT_EQ(lines[2].rfind("Fast One", 0), 0u);
    EXPECT_NE(lines[3].find("held on: slopes in degrees, 28 the courses' steepest"),
              std::string::npos)
        << lines[3];
    EXPECT_NE(lines[2].find("top speed, throttle, ladder"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[4],
              "Fast One: top speed: full throttle tops out at 92.0 km/h, built for 110.0");
    // Only the start is compared, so the rest of this message may be reworded freely.
    EXPECT_EQ(lines[5].rfind("Fast One: throttle: ", 0), 0u);
    EXPECT_EQ(lines[6], "Fast One: ladder: 0-50 in 9.5 s, the cheaper bus 9.0");
}

TEST(HandlingPlot, EveryRunIsACurveOnTheSpeedAxes) {
    const std::filesystem::path path = Scratch("plot") / "bus01.svg";
    ASSERT_TRUE(handling::WriteSpeedPlot(path.string(), Bus("Plotted", 90, 9)));
    std::ifstream in(path);
    // The extra parentheses round the first argument keep this line from being read as a function
    // declaration.
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    std::size_t curves = 0;
    // Each search resumes one character past the last match, so no tag is counted twice.
    for (std::size_t at = svg.find("<polyline"); at != std::string::npos;
         at = svg.find("<polyline", at + 1))
        ++curves;
    EXPECT_EQ(curves, 4u);  // three throttles and the reverse run
    EXPECT_NE(svg.find("Plotted"), std::string::npos);
    // The folder "no" does not exist, and the writer is expected to report failure rather than
    // create it.
    EXPECT_FALSE(handling::WriteSpeedPlot((Scratch("plot") / "no" / "such.svg").string(),
                                          Bus("Nowhere", 90, 9)));
}

TEST(HandlingCommand, ABusFileThatCannotBeReadEndsWithExitCode2) {
    handling::HandlingArgs args;
    args.busesFile = (Scratch("command") / "missing.json").string();
    EXPECT_EQ(handling::Run(args), 2);
    const std::filesystem::path broken = Scratch("command") / "broken.json";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // Run reads it. The JSON is well formed but lists no buses, which counts as unreadable too.
    std::ofstream(broken) << "{\"buses\": []}";
    args.busesFile = broken.string();
    EXPECT_EQ(handling::Run(args), 2);
}

}  // namespace
