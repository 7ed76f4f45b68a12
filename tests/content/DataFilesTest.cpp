/*
 * Holds the shipped course and bus files, and the parsers that read them, to their rules. The
 * ShippedData tests compare loaded values across courses and buses. The CourseFile and BusFile
 * tests mostly take a shipped file as a JSON tree, change one thing, dump it back to text and give
 * that to ParseCourse or ParseBuses, so the exact wording of the errors is fixed here. The
 * DataFolder tests go through the disk instead, on a private copy of the course folder. Because
 * the cases start from shipped data, entries they reach by index, such as the third deck or the
 * fifth driving line point, must go on existing there.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/content/CourseData.h"
#include "kit/VehicleSettings.h"

namespace {

using game::content::ParseBuses;
using game::content::ParseCourse;
using Json = nlohmann::json;

// Reads the whole file into memory. A file that cannot be opened gives an empty string, not an
// error: the stream iterator is then at its end from the start. The helpers below pass that on to
// Json::parse, which throws on empty text, so the test still fails.
std::string Read(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Levels count from 1 here, while the course vectors count from 0. The file is parsed anew on each
// call, so a test may edit the tree it gets without touching another test's.
Json ShippedCourse(int level) {
    return Json::parse(
        Read(game::content::ShippedCoursesFolder() + "/" + game::content::CourseFileName(level)));
}

Json ShippedBuses() {
    return Json::parse(Read(game::content::ShippedBusesFile()));
}

TEST(ShippedData, EveryCourseAndTheBusFileLoad) {
    const game::content::GameDataResult loaded = game::content::LoadGameData({}, {});
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    // Other cases lean on these counts: the bus faults below erase entry 11 as the last one and
    // expect a complaint about 12 entries.
    EXPECT_EQ(loaded.data.courses.size(), 10u);
    EXPECT_EQ(loaded.data.buses.size(), 12u);
    for (const auto& course : loaded.data.courses) {
        EXPECT_GE(course.checkpoints.size(), 2u) << course.name;
        EXPECT_LE(course.checkpoints.size(), 4u) << course.name;
    }
}

// Up the garage every bus is at least as heavy, strong, fast and grippy as the one before, and
// the last one is clearly more of each.
TEST(ShippedData, DearerBusesAreHeavierStrongerFasterAndGrippier) {
    const auto& buses = game::content::ShippedData().buses;
    // Strength is torque per mass, not torque alone, so a heavier bus must gain torque at least in
    // proportion. Going from 1000 at mass 10000 to 1100 at mass 12000 raises the torque but drops
    // the ratio from 0.1 to about 0.092, and fails.
    const std::function<float(const game::BusSpec&)> traits[] = {
        [](const game::BusSpec& s) { return s.mass; },
        [](const game::BusSpec& s) { return s.maxEngineTorque / s.mass; },
        [](const game::BusSpec& s) { return s.maxspeed; },
        [](const game::BusSpec& s) { return s.grip; },
    };
    // A failure prints t, the place in the list above: 0 is mass, 1 torque per mass, 2 maxspeed
    // and 3 grip.
    for (std::size_t t = 0; t < std::size(traits); ++t) {
        // Neighbours may be equal, so two buses can share a grip or a top speed; the pair starts
        // at 1 because each bus is held against the one before it.
        for (std::size_t i = 1; i < buses.size(); ++i)
            EXPECT_GE(traits[t](buses[i].build), traits[t](buses[i - 1].build)) << t << " " << i;
        // Without this a garage of twelve equal buses would pass the loop above. The last bus must
        // beat the first by more than a fifth in each trait.
        EXPECT_GT(traits[t](buses.back().build), 1.2f * traits[t](buses.front().build)) << t;
    }
}

// Every later course has a banked piece: a bend that leans into its turn (the outer edge up) or a
// landing ramp tilted across. The bank grows and eases off a few degrees a deck, so the road has
// no step where it begins or ends.
TEST(ShippedData, LaterCoursesBankABendIntoItsTurnOrALandingGradually) {
    // The 0.01 lets a step of exactly 3 degrees pass when the float subtraction rounds it slightly
    // up.
    constexpr float kStep = 3.01f;  // degrees of roll from one deck to the next, at most
    const auto& courses = game::content::ShippedData().courses;
    for (std::size_t level = 0; level < courses.size(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        const auto& decks = courses[level].decks;
        int banked = 0;
        // Rolls of 0, 3, 6, 3, 0 pass with three banked decks. With 0, 3, 6, 0 the last step is 6
        // degrees and fails.
        for (std::size_t i = 1; i < decks.size(); ++i) {
            const float roll = decks[i].rotation.z;
            // Only a flat deck after a flat deck is skipped. A flat deck after a banked one must
            // still go through the step check below, or a bank could end abruptly unnoticed.
            if (roll == 0 && decks[i - 1].rotation.z == 0) continue;
            EXPECT_LE(std::abs(roll - decks[i - 1].rotation.z), kStep) << "deck " << i + 1;
            // This deck is where a bank ends: its step has been checked, but it is not banked
            // itself and has no lean to compare with a turn.
            if (roll == 0) continue;
            ++banked;
            // Such a deck has already been counted and had its step checked; it is excused just
            // from the turn rules, as a ramp may run straight ahead.
            if (decks[i].rotation.x > 0) continue;  // a landing ramp, tilted across
            // Turning right (the yaw growing) the right side is the inner one: rolled down.
            const float turn = engine::DeltaAngle(decks[i - 1].rotation.y, decks[i].rotation.y);
            // A turn of 0 would fail the product check below as well; this one tells a bank on a
            // straight apart from a bank leaning the wrong way.
            EXPECT_NE(turn, 0) << "deck " << i + 1 << " is banked on a flat straight";
            // Yaw and roll must have opposite signs. A turn of +10 with a roll of -6 gives -60 and
            // passes; a roll of +6 gives 60 and fails.
            EXPECT_LT(turn * roll, 0) << "deck " << i + 1 << " leans out of its turn";
        }
        // This works both ways: from the sixth course on (level 5 counted from 0) there must be a
        // banked deck, and the first five must have none.
        EXPECT_EQ(banked > 0, level >= 5);
    }
}

TEST(ShippedData, EverySurfaceADeckMayNameIsOneTheTyresKnow) {
    // Declared before the engine that is built on it, so it is destroyed after the engine.
    engine::MemoryPrefs prefs;
    const engine::Engine engine(prefs);
    const kit::VehicleSettings& settings = kit::VehicleSettings::Of(engine);
    // The course parser and the tyres keep separate lists of surfaces, joined by name alone. A
    // name added to the parser without a ground material of the same name is caught here.
    for (const std::string& name : game::content::SurfaceNames()) {
        const int index = settings.GroundIndex(name);
        // Asserted, not just expected, because the next line uses the index to reach into the
        // vector.
        ASSERT_LT(index, static_cast<int>(settings.groundMaterials.size()));
        // An index within range is not enough: the entry found must carry the very name that was
        // asked for.
        EXPECT_EQ(settings.groundMaterials[static_cast<std::size_t>(index)].name, name);
    }
}

// One way to break a shipped file, and the error it must give.
struct Broken {
    // Printed when a check fails, to tell which case of the table it was.
    const char* what;
    // Changes the tree in place. It gets a freshly parsed valid file each time, so it needs to
    // make just the one fault.
    std::function<void(Json&)> edit;
    // Null when the full text depends on the length of the shipped data; the loop over the course
    // cases then looks for parts of the message.
    const char* error;  // after "FILE: "
};

// Checks the error in two halves, the file name in front and the exact text after it. The case's
// error must not be null here, since it is compared as a string.
void ExpectRefused(const Broken& c, const std::string& error, const std::string& file) {
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the error begins with the file name.
    EXPECT_EQ(error.rfind(file + ": ", 0), 0u) << c.what << ": " << error;
    // The text starts after the name, the colon and the space: at 14 for the 12 letters of
    // level01.json. The minimum keeps a shorter error from making substr throw; it then compares
    // as empty text and fails as an ordinary mismatch.
    EXPECT_EQ(error.substr(std::min(error.size(), file.size() + 2)), c.error) << c.what;
}

TEST(CourseFile, EveryKindOfFaultIsRefusedNamingTheFileThePathAndTheReason) {
    const Broken cases[] = {
        {"unknown field", [](Json& j) { j["colour"] = 1; }, "/colour: unknown field"},
        {"misspelt nested field", [](Json& j) { j["decks"][0]["widht"] = 3; },
         "/decks/0/widht: unknown field"},
        {"missing field", [](Json& j) { j["decks"][0].erase("surface"); },
         "/decks/0/surface: missing field"},
        {"no finish", [](Json& j) { j.erase("finish"); }, "/finish: missing field"},
        {"no spawn", [](Json& j) { j.erase("spawn"); }, "/spawn: missing field"},
        {"no driving line", [](Json& j) { j.erase("drivingLine"); }, "/drivingLine: missing field"},
        {"number as text", [](Json& j) { j["drivingLine"][3]["speed"] = "fast"; },
         "/drivingLine/3/speed: must be a number, got a string"},
        {"short vector",
         [](Json& j) {
             // A braced list of plain numbers becomes a JSON array, here one number short of a
             // vector.
             j["spawn"]["position"] = {0, 10};
         },
         "/spawn/position: must be an array of three numbers [x, y, z]"},
        {"vector entry of the wrong type", [](Json& j) { j["finish"]["size"][1] = true; },
         "/finish/size/1: must be a number, got a boolean"},
        {"object as list", [](Json& j) { j["decks"] = Json::object(); },
         "/decks: must be an array, got an object"},
        {"speed out of range", [](Json& j) { j["drivingLine"][0]["speed"] = 500; },
         "/drivingLine/0/speed: must be between 3 and 150, got 500"},
        {"unknown surface", [](Json& j) { j["decks"][0]["surface"] = "Lava"; },
         "/decks/0/surface: must be one of Asphalt, Concrete, Grass, Ice, Sand, got \"Lava\""},
        {"steep deck",
         [](Json& j) {
             // The pitch of 40 alone breaks the limit; yaw and roll are left at 0.
             j["decks"][0]["rotation"] = {40, 0, 0};
         },
         "/decks/0/rotation: a deck may pitch and roll at most 30 degrees"},
        {"fall zone too high", [](Json& j) { j["fallZone"]["center"][1] = 3; },
         "/decks/0: stands less than 8 m above the fall zone's top"},
        {"fall zone too small",
         [](Json& j) {
             j["fallZone"]["size"] = {10, 2, 10};
         },
         "/decks/0: reaches past the fall zone's edges"},
        {"finish off the course",
         [](Json& j) {
             j["finish"]["position"] = {300, 10, 50};
         },
         "/finish/position: does not stand on any deck"},
        {"checkpoint in the air", [](Json& j) { j["checkpoints"][1]["position"][1] = 20; },
         "/checkpoints/1/position: does not stand on any deck"},
        {"unknown ground", [](Json& j) { j["ground"] = "lava"; },
         "/ground: must be one of land, water, got \"lava\""},
        {"bay off the course",
         [](Json& j) {
             j["dropOff"]["bay"]["position"] = {300, 10, 50};
         },
         "/dropOff/bay/position: does not stand on any deck"},
        {"bay without a box", [](Json& j) { j["pickup"]["bay"].erase("size"); },
         "/pickup/bay/size: missing field"},
        {"line far from the spawn point",
         [](Json& j) {
             // A reference into the tree, so the erasing changes the course itself. The path in
             // the error counts from the edited list: index 0 is what used to be the fourth point.
             Json& line = j["drivingLine"];
             line.erase(line.begin(), line.begin() + 3);
         },
         "/drivingLine/0: must start within 15 m of the spawn point"},
        {"line stops short of the finish",
         [](Json& j) {
             // The shipped line must have at least 15 points for this. The error names the last
             // remaining point, whose index depends on how many the file has, so the case gives no
             // exact text.
             Json& line = j["drivingLine"];
             line.erase(line.end() - 15, line.end());
         },
         nullptr},
        {"spinner standing still",
         [](Json& j) {
             // Json::array makes the outer braces a list, and the inner pairs, each with a string
             // first, become an object. The shipped obstacles are replaced by this one, which is
             // why the paths below say /obstacles/0.
             j["obstacles"] = Json::array({{{"type", "spinner"},
                                            {"position", {4, 10.5, 40}},
                                            {"yaw", 0},
                                            {"size", {3, 1, 0.5}},
                                            {"axis", "y"},
                                            {"speed", 0}}});
         },
         "/obstacles/0/speed: must not be 0"},
        {"unknown obstacle",
         [](Json& j) {
             // Position, yaw and size are missing too, yet the error is about the type: the type
             // has to be judged before the fields that depend on it.
             j["obstacles"] = Json::array({{{"type", "saw"}}});
         },
         "/obstacles/0/type: must be one of pendulum, slider, spinner, tumbler, got \"saw\""},
        {"pendulum field on a spinner",
         [](Json& j) {
             // A complete spinner with a speed other than 0, so the extra field is the one thing
             // left to refuse. The fields allowed depend on the obstacle's type.
             j["obstacles"] = Json::array({{{"type", "spinner"},
                                            {"position", {4, 10.5, 40}},
                                            {"yaw", 0},
                                            {"size", {3, 1, 0.5}},
                                            {"axis", "y"},
                                            {"speed", 2},
                                            {"amplitude", 30}}});
         },
         "/obstacles/0/amplitude: unknown field"},
        {"slider without its crossing time",
         [](Json& j) {
             // The phase is left out as well, but that one is optional, so the crossing time is
             // what the error names.
             j["obstacles"] = Json::array({{{"type", "slider"},
                                            {"position", {0, 10.5, 40}},
                                            {"yaw", 0},
                                            {"size", {3, 2, 2}},
                                            {"travel", 7}}});
         },
         "/obstacles/0/crossTime: missing field"},
        {"slider phase beyond its cycle",
         [](Json& j) {
             j["obstacles"] = Json::array({{{"type", "slider"},
                                            {"position", {0, 10.5, 40}},
                                            {"yaw", 0},
                                            {"size", {3, 2, 2}},
                                            {"travel", 7},
                                            {"crossTime", 2},
                                            {"phase", 1.5}}});
         },
         "/obstacles/0/phase: must be between 0 and 1, got 1.5"},
        {"spinner field on a slider",
         [](Json& j) {
             // The mirror of the pendulum case: speed is required on a spinner and unknown on a
             // slider.
             j["obstacles"] = Json::array({{{"type", "slider"},
                                            {"position", {0, 10.5, 40}},
                                            {"yaw", 0},
                                            {"size", {3, 2, 2}},
                                            {"travel", 7},
                                            {"crossTime", 2},
                                            {"speed", 2}}});
         },
         "/obstacles/0/speed: unknown field"},
        {"three-star time not under the two-star one",
         [](Json& j) {
             // Equal times are the edge case: 90 against 90 is refused, so the three-star time
             // must be strictly lower.
             j["stars"] = {{"three", 90}, {"two", 90}};
         },
         "/stars/three: must be less than the two-star time"},
        {"star time of none",
         [](Json& j) {
             // A course without star times reads as 0, so a file may not write 0 itself; the range
             // starts at 1.
             j["stars"] = {{"three", 0}, {"two", 90}};
         },
         "/stars/three: must be between 1 and 3600, got 0"},
        {"star grade unknown",
         [](Json& j) {
             j["stars"] = {{"three", 60}, {"two", 80}, {"one", 99}};
         },
         "/stars/one: unknown field"},
        {"empty name", [](Json& j) { j["name"] = ""; }, "/name: must not be empty"},
        {"not an object", [](Json& j) { j = Json::array(); }, "/: must be an object, got an array"},
    };
    for (const Broken& c : cases) {
        Json course = ShippedCourse(1);
        // Proves the course loads before the edit, so a refusal afterwards can come from nothing
        // but the edit.
        ASSERT_TRUE(ParseCourse(course.dump(), "level01.json").ok());
        c.edit(course);
        const auto result = ParseCourse(course.dump(), "level01.json");
        ASSERT_FALSE(result.ok()) << c.what;
        if (c.error) {
            ExpectRefused(c, result.error, "level01.json");
        } else {
            // Checks the list and the reason but leaves out the point's index between them.
            EXPECT_NE(result.error.find("/drivingLine/"), std::string::npos) << result.error;
            EXPECT_NE(result.error.find("must end within 40 m of the finish"), std::string::npos)
                << result.error;
        }
    }
}

// The star times are optional: without them a course grades by its time limit.
TEST(CourseFile, StarTimesAreReadWhenGivenAndLeftToTheLimitOtherwise) {
    Json course = ShippedCourse(1);
    course.erase("stars");
    const auto plain = ParseCourse(course.dump(), "level01.json");
    ASSERT_TRUE(plain.ok()) << plain.error;
    // Zero stands for no star time given. It cannot be mistaken for a written one, since the
    // parser refuses times below 1.
    EXPECT_EQ(plain.course.stars.three, 0);
    EXPECT_EQ(plain.course.stars.two, 0);
    course["stars"] = {{"three", 61.5}, {"two", 75}};
    const auto graded = ParseCourse(course.dump(), "level01.json");
    ASSERT_TRUE(graded.ok()) << graded.error;
    EXPECT_FLOAT_EQ(graded.course.stars.three, 61.5f);
    EXPECT_FLOAT_EQ(graded.course.stars.two, 75);
}

// A course file from before the parking bays were written down still loads: each stop gets its
// bay on the driving line where it passes the stop, close to where the shipped files put it.
TEST(CourseFile, AStopWithoutABayGetsOneOnTheLineBesideIt) {
    for (int level : {1, 5, 10}) {
        SCOPED_TRACE(level);
        Json course = ShippedCourse(level);
        const auto shipped = ParseCourse(course.dump(), "course.json");
        ASSERT_TRUE(shipped.ok()) << shipped.error;
        // The whole bay is taken out. A bay that is there but lacks its size is refused instead,
        // as the table above shows, so the parser fills in a missing bay but not half of one.
        course["pickup"].erase("bay");
        course["dropOff"].erase("bay");
        const auto older = ParseCourse(course.dump(), "course.json");
        ASSERT_TRUE(older.ok()) << older.error;
        // Pointers into the two results above, which live until the end of this round. In each
        // pair the bay from the file comes first and the one the parser placed second.
        const game::content::RoadMark* pairs[][2] = {
            {&shipped.course.pickup.bay, &older.course.pickup.bay},
            {&shipped.course.dropOff.bay, &older.course.dropOff.bay}};
        for (const auto& [given, placed] : pairs) {
            EXPECT_LT(engine::Distance(given->position, placed->position), 3.0f);
            EXPECT_LT(std::abs(engine::DeltaAngle(given->yaw, placed->yaw)), 10.0f);
            // The placed bay has a fixed size of 4 by 4 by 8, compared exactly, while position and
            // yaw need only be close.
            EXPECT_EQ(placed->size, (engine::Vector3{4, 4, 8}));
        }
    }
}

// A slider's phase is optional: a course file written before sliders had one starts each in the
// middle of its run, heading for its +x end; one with a phase starts where the file says.
TEST(CourseFile, ASliderWithoutAPhaseStartsInTheMiddleOfItsRun) {
    Json course = ShippedCourse(6);
    // Points into the course tree, so the edits through it show up in the next dump. Adding or
    // removing obstacles while it is in use could leave it dangling.
    Json* slider = nullptr;
    // The last slider wins, here and in the loop over the parsed obstacles, so both find the same
    // one as long as the parser keeps the file's order.
    for (Json& obstacle : course["obstacles"])
        if (obstacle["type"] == "slider") slider = &obstacle;
    ASSERT_NE(slider, nullptr);
    slider->erase("phase");
    const auto older = ParseCourse(course.dump(), "level06.json");
    ASSERT_TRUE(older.ok()) << older.error;
    const game::content::Obstacle* read = nullptr;
    for (const auto& obstacle : older.course.obstacles)
        if (obstacle.kind == game::content::ObstacleKind::Slider) read = &obstacle;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->phase, 0);
    // Compared with the file's own number, so the optional phase being absent must not disturb the
    // fields around it.
    EXPECT_FLOAT_EQ(read->crossTime, (*slider)["crossTime"].get<float>());
    (*slider)["phase"] = 0.25;
    const auto phased = ParseCourse(course.dump(), "level06.json");
    ASSERT_TRUE(phased.ok()) << phased.error;
    // Expects 0.25 of each slider found although one was edited, so a second slider in this course
    // with another phase would fail here.
    for (const auto& obstacle : phased.course.obstacles) {
        if (obstacle.kind == game::content::ObstacleKind::Slider) {
            EXPECT_FLOAT_EQ(obstacle.phase, 0.25f);
        }
    }
}

// The ground under a course is land unless the file says water.
TEST(CourseFile, TheGroundIsLandUnlessTheFileSaysWater) {
    Json course = ShippedCourse(1);
    // This needs course 1 to stay a land course; the water case below then differs from it in that
    // one field.
    EXPECT_EQ(ParseCourse(course.dump(), "c.json").course.ground, game::GroundKind::Land);
    course["ground"] = "water";
    const auto wet = ParseCourse(course.dump(), "c.json");
    ASSERT_TRUE(wet.ok()) << wet.error;
    EXPECT_EQ(wet.course.ground, game::GroundKind::Water);
}

TEST(CourseFile, TextThatIsNotJsonIsRefusedWithWhereItBreaks) {
    // Covers empty text, an object and a list cut short, a trailing comma, half a literal, and a
    // number that is well formed but too large for a double. The library reports that last one as
    // a range error, not a syntax error, and it must be refused in the same way.
    for (const char* text :
         {"", "{", "{\"name\": \"x\",}", "[1, 2", "nul", "{\"name\": 32.71e30859}"}) {
        const auto result = ParseCourse(text, "broken.json");
        ASSERT_FALSE(result.ok()) << text;
        // Just the beginning is compared, as the rest differs from text to text. The path is the
        // root, because no tree exists yet to point into.
        EXPECT_EQ(result.error.rfind("broken.json: /: not valid JSON: ", 0), 0u) << result.error;
    }
}

// JSON readers differ on which of two equal keys counts, so a file giving one twice is refused
// at that key, wherever it is.
TEST(CourseFile, AKeyGivenTwiceIsRefusedAtThatKey) {
    const Json course = ShippedCourse(1);
    struct Case {
        Json part;        // a part of the course, given one key twice
        const char* key;  // given again, first in the part
        const char* error;
    };
    // One case for the root, one for an object in decks and one for an object in drivingLine, so
    // the path must be right at depth as well.
    const Case cases[] = {
        {course, "name", "/name: key given twice in one object"},
        {course["decks"][2], "surface", "/decks/2/surface: key given twice in one object"},
        {course["drivingLine"][4], "speed", "/drivingLine/4/speed: key given twice in one object"},
    };
    // A Json object cannot hold a key twice, so the double has to be made in the text. Both copies
    // get the same value, which shows that the repeat itself is refused, not a conflict between
    // values.
    for (const Case& c : cases) {
        // Dropping the opening brace and putting a new one with the key in front turns
        // {"a":1,"speed":20} into {"speed":20,"a":1,"speed":20}.
        const std::string part = c.part.dump();
        const std::string twice =
            "{\"" + std::string(c.key) + "\":" + c.part[c.key].dump() + "," + part.substr(1);
        std::string text = course.dump();
        // The part's compact dump appears word for word in the course's dump, as both are written
        // the same way. The first match is replaced, so the chosen deck or point must not equal an
        // earlier one, or the error would name the earlier path.
        ASSERT_NE(text.find(part), std::string::npos);
        text.replace(text.find(part), part.size(), twice);
        const auto result = ParseCourse(text, "level01.json");
        EXPECT_EQ(result.error, std::string("level01.json: ") + c.error);
    }
}

TEST(BusFile, EveryKindOfFaultIsRefusedNamingTheFileThePathAndTheReason) {
    // Indexes count from 0, so /buses/3 is the fourth bus. A fault in one value is reported at its
    // field, while shift points out of order are reported at the engine group, since the rule
    // spans several fields.
    const Broken cases[] = {
        {"unknown field", [](Json& j) { j["buses"][3]["turbo"] = true; },
         "/buses/3/turbo: unknown field"},
        {"unknown group field", [](Json& j) { j["buses"][0]["engine"]["boost"] = 1; },
         "/buses/0/engine/boost: unknown field"},
        {"missing field", [](Json& j) { j["buses"][0]["engine"].erase("torque"); },
         "/buses/0/engine/torque: missing field"},
        {"missing group", [](Json& j) { j["buses"][4].erase("wheels"); },
         "/buses/4/wheels: missing field"},
        {"name as number", [](Json& j) { j["buses"][2]["name"] = 5; },
         "/buses/2/name: must be a string, got a number"},
        {"mass out of range", [](Json& j) { j["buses"][1]["mass"] = 100; },
         "/buses/1/mass: must be between 1000 and 60000, got 100"},
        {"colour out of range", [](Json& j) { j["buses"][0]["colour"][2] = 1.5; },
         "/buses/0/colour/2: must be between 0 and 1, got 1.5"},
        {"half a gear", [](Json& j) { j["buses"][0]["gearbox"]["gears"] = 2.5; },
         "/buses/0/gearbox/gears: must be a whole number, got a number"},
        {"more gears than the gear table knows",
         [](Json& j) { j["buses"][0]["gearbox"]["gears"] = 9; },
         "/buses/0/gearbox/gears: must be between 1 and 8, got 9"},
        {"no reverse speed", [](Json& j) { j["buses"][6].erase("reverseSpeed"); },
         "/buses/6/reverseSpeed: missing field"},
        {"price as text", [](Json& j) { j["buses"][0]["price"] = "free"; },
         "/buses/0/price: must be a whole number, got a string"},
        {"eleven buses", [](Json& j) { j["buses"].erase(11); },
         "/buses: must hold exactly 12 entries, got 11"},
        {"cheaper than the one before", [](Json& j) { j["buses"][5]["price"] = 100; },
         "/buses/5/price: must be above the price of the bus before"},
        {"shift points out of order",
         [](Json& j) { j["buses"][0]["engine"]["shiftDownRpm"] = 2300; },
         "/buses/0/engine: the speeds must rise: minRpm < shiftDownRpm < shiftUpRpm < maxRpm"},
        {"wheel outside the body", [](Json& j) { j["buses"][0]["wheels"]["frontAxle"] = 9; },
         "/buses/0/wheels/frontAxle: must be between 0 and 6, got 9"},
        {"no list", [](Json& j) { j.erase("buses"); }, "/buses: missing field"},
    };
    // The file is read again for each case, so no edit carries over into the next, and the
    // untouched file must load first.
    for (const Broken& c : cases) {
        Json buses = ShippedBuses();
        ASSERT_TRUE(ParseBuses(buses.dump(), "buses.json").ok());
        c.edit(buses);
        const auto result = ParseBuses(buses.dump(), "buses.json");
        ASSERT_FALSE(result.ok()) << c.what;
        ExpectRefused(c, result.error, "buses.json");
    }
}

// Gives each test its own writable copy of the shipped courses. GoogleTest builds a new fixture
// object per test while that test is the current one, so the folder takes the test's name, such as
// content-AMissingBusFileIsNamed.
struct DataFolder : ::testing::Test {
    // One folder per test: ctest runs the tests of this program side by side.
    std::filesystem::path dir =
        std::filesystem::path(std::getenv("BUSGAME_TEST_TMP") ? std::getenv("BUSGAME_TEST_TMP")
                                                              : "/tmp") /
        (std::string("content-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears the folder first, because a run that was killed never reached TearDown, and the copy
    // below throws when a file is already there.
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Without the recursive option this copies the files directly in the folder and leaves out
        // subfolders.
        std::filesystem::copy(game::content::ShippedCoursesFolder(), dir);
    }
    // Runs after a failed assertion too, so a failing test does not leave its folder behind.
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(DataFolder, ACourseFileMissingFromTheFolderIsNamed) {
    std::filesystem::remove(dir / "level07.json");
    const auto result = game::content::LoadCourses(dir.string());
    // The error carries the full path that was tried, not just the file name.
    EXPECT_EQ(result.error, (dir / "level07.json").string() + ": cannot be read");
}

TEST_F(DataFolder, ABrokenCourseIsReportedUnderItsPathAndStopsTheLoad) {
    Json course = ShippedCourse(3);
    course["decks"][2]["surface"] = "Mud";
    // Opening replaces the copied file, and the temporary stream is closed at the end of the
    // statement, so the text is on disk before the load reads it.
    std::ofstream(dir / "level03.json") << course.dump(2);
    const auto result = game::content::LoadGameData(dir.string(), {});
    EXPECT_EQ(result.error.rfind((dir / "level03.json").string() + ": /decks/2/surface: ", 0), 0u)
        << result.error;
    // Levels 1 and 2 are intact, yet none is handed out: a failed load gives no partial list of
    // courses.
    EXPECT_TRUE(result.data.courses.empty());
}

// Refused by its size before it is read: a wrong file the size of a film must not take the memory
// of one. Whitespace pads a course to the limit, which still loads.
TEST_F(DataFolder, AFileOver16MiBIsRefusedByItsSize) {
    const std::string course = Read(game::content::ShippedCoursesFolder() + "/level05.json");
    const std::size_t limit = 16 * 1024 * 1024;
    // Pads the file to exactly 16777216 bytes: a course of 20000 bytes gets 16757216 spaces. The
    // subtraction is unsigned, so the course must be smaller than the limit.
    std::ofstream(dir / "level05.json") << course << std::string(limit - course.size(), ' ');
    EXPECT_TRUE(game::content::LoadCourses(dir.string()).ok());
    // Appends a single byte, so the limit itself is allowed and one more is refused, with the true
    // size of 16777217 in the message.
    std::ofstream(dir / "level05.json", std::ios::app) << ' ';
    const auto result = game::content::LoadCourses(dir.string());
    EXPECT_EQ(result.error, (dir / "level05.json").string() +
                                ": is 16777217 bytes, more than the 16777216 (16 MiB) a data "
                                "file may hold");
}

TEST_F(DataFolder, AMissingBusFileIsNamed) {
    // The courses come from the untouched copy and load, which leaves the bus file as the one
    // thing to report.
    const auto result = game::content::LoadGameData(dir.string(), (dir / "none.json").string());
    EXPECT_EQ(result.error, (dir / "none.json").string() + ": cannot be read");
}

}  // namespace
