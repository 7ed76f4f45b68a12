// The figures file: what the proving ground measured of each bus, matched to the bus design it
// was measured on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/content/CourseData.h"
#include "game/content/HandlingFigures.h"

namespace {

using game::content::HandlingEntry;
using game::content::MeasuredHandling;
using Json = nlohmann::json;

// Stream iterators copy the whole file into the string. A path that cannot be opened yields an
// empty string, on which Json::parse throws.
std::string Read(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only lateralG varies, so that two sets of figures can be told apart by that one field.
MeasuredHandling Figures(float lateralG) {
    MeasuredHandling m;
    m.topSpeed = 101.5f;
    m.zeroToFifty = 7.25f;
    // A distance in metres. The deceleration follows as v squared over twice the distance: 80 km/h
    // is 22.22 m/s, and 493.8 / 49 gives about 10.08 m/s^2.
    m.stopFrom80 = 24.5f;
    m.lateralG = lateralG;
    m.leanAtThirdG = 3.1f;
    return m;
}

TEST(HandlingFile, WhatIsWrittenReadsBackFigureForFigure) {
    // The quotes in the first name make the writer escape them, and the differing lateralG values
    // show up entries that change places.
    const std::vector<HandlingEntry> entries{{"A \"quoted\" bus", "00ff", Figures(0.612f)},
                                             {"B", "abcd", Figures(1.05f)}};
    const auto read = game::content::ParseHandling(game::content::HandlingText(entries), "h.json");
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.entries.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read.entries[i].name, entries[i].name);
        EXPECT_EQ(read.entries[i].design, entries[i].design);
        const MeasuredHandling &a = read.entries[i].measured, &b = entries[i].measured;
        EXPECT_FLOAT_EQ(a.topSpeed, b.topSpeed);
        EXPECT_FLOAT_EQ(a.zeroToFifty, b.zeroToFifty);
        EXPECT_FLOAT_EQ(a.stopFrom80, b.stopFrom80);
        EXPECT_FLOAT_EQ(a.lateralG, b.lateralG);
        EXPECT_FLOAT_EQ(a.leanAtThirdG, b.leanAtThirdG);
    }
    // 80 km/h stopped in 24.5 m.
    EXPECT_NEAR(Figures(1).Deceleration(), (80 / 3.6f) * (80 / 3.6f) / 49, 1e-4f);
}

TEST(HandlingFile, AFaultIsRefusedNamingTheFileThePathAndTheReason) {
    struct Broken {
        const char* what;
        const char* text;
        const char* says;
    };
    // Where says ends in a colon and a space, only the file and the path are fixed and the wording
    // of the reason is left open.
    const Broken cases[] = {
        {"no list", R"({})", "h.json: /buses: missing field"},
        {"a field misspelt",
         R"({"buses": [{"name": "A", "design": "1", "topSpeed": 90, "zeroToFifty": 8,
             "stopFrom80": 25, "lateralG": 0.6, "leanAtThirdG": 3, "grip": 1}]})",
         "h.json: /buses/0/grip: "},
        {"a figure out of range",
         R"({"buses": [{"name": "A", "design": "1", "topSpeed": 90, "zeroToFifty": 8,
             "stopFrom80": 0, "lateralG": 0.6, "leanAtThirdG": 3}]})",
         "h.json: /buses/0/stopFrom80: "},
        {"a figure missing",
         R"({"buses": [{"name": "A", "design": "1", "topSpeed": 90, "zeroToFifty": 8,
             "stopFrom80": 25, "leanAtThirdG": 3}]})",
         "h.json: /buses/0/lateralG: missing field"},
    };
    for (const Broken& c : cases) {
        const auto read = game::content::ParseHandling(c.text, "h.json");
        // rfind with position 0 can match only at the start, so the result is 0 when the error
        // begins with says and npos otherwise; a text that leaves the error empty fails here too.
        EXPECT_EQ(read.error.rfind(c.says, 0), 0u) << c.what << ": " << read.error;
    }
}

// Figures stand for the design they were measured on: a new name, price or colour keeps them, a
// change to how the bus is built drops them.
TEST(HandlingFile, FiguresFollowTheDesignTheyWereMeasuredOn) {
    const Json shipped = Json::parse(Read(game::content::ShippedBusesFile()));
    // Parses the edited JSON as a bus file and gives the first bus's design. The check is an
    // EXPECT because gtest's ASSERT macros cannot stand in a lambda that returns a value.
    auto designOf = [](const Json& buses) {
        const auto parsed = game::content::ParseBuses(buses.dump(), "buses.json");
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        return parsed.buses.at(0).design;
    };
    const std::string original = designOf(shipped);
    Json renamed = shipped;
    renamed["buses"][0]["name"] = "Renamed";
    renamed["buses"][0]["colour"] = Json::array({0.1, 0.2, 0.3});
    renamed["buses"][0]["price"] = 0;
    EXPECT_EQ(designOf(renamed), original);
    Json grippier = shipped;
    // This needs a shipped grip other than 1.2 on the first bus, or the design would not change.
    grippier["buses"][0]["handling"]["grip"] = 1.2;
    EXPECT_NE(designOf(grippier), original);

    std::vector<game::content::BusDesign> buses =
        game::content::ParseBuses(grippier.dump(), "buses.json").buses;
    // Both entries carry the same name, so only the design can pair them. The first holds the
    // design from before the grip change, which no longer fits buses[0]; the second takes its
    // design from buses[1] itself.
    game::content::AttachMeasured(
        buses, {{"Bus", original, Figures(0.6f)}, {"Bus", buses.at(1).design, Figures(0.7f)}});
    EXPECT_FALSE(buses[0].measured) << "measured on another design";
    ASSERT_TRUE(buses[1].measured);
    EXPECT_FLOAT_EQ(buses[1].measured->lateralG, 0.7f);
}

// The shipped figures file names every shipped bus as it is built now; a bus file elsewhere reads
// the figures beside it, and none when there are none.
TEST(HandlingFile, EveryShippedBusHasItsFiguresAndABusFileElsewhereReadsThoseBesideIt) {
    for (const game::content::BusDesign& bus : game::content::ShippedData().buses)
        EXPECT_TRUE(bus.measured) << bus.name << ": its figures are out of date; refresh them "
                                  << "with busgame handling --figures data/handling.json";

    const std::filesystem::path dir =
        std::filesystem::path(std::getenv("BUSGAME_TEST_TMP") ? std::getenv("BUSGAME_TEST_TMP")
                                                              : "/tmp") /
        "content-handling-beside";
    // An earlier run that stopped half way may have left files: copy_file throws if its target
    // exists, and a stale handling.json would give the bare load figures.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(game::content::ShippedBusesFile(), dir / "buses.json");
    const auto bare = game::content::LoadGameData({}, (dir / "buses.json").string());
    ASSERT_TRUE(bare.ok()) << bare.error;
    for (const game::content::BusDesign& bus : bare.data.buses) EXPECT_FALSE(bus.measured);

    std::filesystem::copy_file(game::content::ShippedHandlingFile(), dir / "handling.json");
    const auto beside = game::content::LoadGameData({}, (dir / "buses.json").string());
    ASSERT_TRUE(beside.ok()) << beside.error;
    for (const game::content::BusDesign& bus : beside.data.buses) EXPECT_TRUE(bus.measured);

    // The temporary stream truncates the good copy and closes at the end of this statement, so the
    // text is written before the load. A number in place of the list is an error, unlike a missing
    // file, which just means no figures.
    std::ofstream(dir / "handling.json") << "{\"buses\": 3}";
    const auto broken = game::content::LoadGameData({}, (dir / "buses.json").string());
    EXPECT_EQ(broken.error.rfind((dir / "handling.json").string() + ": /buses: ", 0), 0u)
        << broken.error;
    std::filesystem::remove_all(dir);
}

}  // namespace
