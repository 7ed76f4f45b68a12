/*
 * Turns the JSON text of one course into a checked Course. ParseCourse hands ReadCourse to
 * data::ReadDocument; ReadCourse walks the document through Fields objects, which throw a
 * DataError carrying a JSON path at the first value that breaks a rule. The small readers check
 * types, ranges and relations within their own object. Once the whole document is read, missing
 * parking bays are derived from the driving line, and then CheckFallZone and CheckPlaces compare
 * the parts with one another. The order matters, because the last checks cover the derived bays
 * too.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/PortableMath.h"
#include "game/content/CourseData.h"
#include "game/content/JsonFields.h"

namespace game::content {

namespace {

using data::DataError;
using data::Fields;
using engine::Quaternion;
using engine::Vector3;
using Json = nlohmann::json;

// Bounds each coordinate by itself, not the straight distance: (5000, 0, 5000) is accepted.
constexpr double kWorld = 5000;  // m, how far from the origin anything may be
constexpr double kTurn = 360;    // degrees of yaw either way
constexpr double kBox = 1000;    // m, the longest edge of any box
// A point stands on a deck when it is over the deck's top face and at most this high above it
// (or this far into it).
constexpr float kAboveTop = 2.0f;
constexpr float kIntoTop = 0.5f;
constexpr float kLineStartReach = 15.0f;  // m from the spawn point to the line's first point
constexpr float kLineEndReach = 40.0f;    // m from the finish to the line's last point
// A parking bay's box when the file gives none: 4 m wide, 4 m high, 8 m long.
constexpr engine::Vector3 kDefaultBaySize{4, 4, 8};

// The JSON path of one list element, counted from 0: Item("/decks", 3) gives "/decks/3".
std::string Item(const std::string& path, std::size_t index) {
    return path + "/" + std::to_string(index);
}

// Without `hasBox` the size is not read at all, so a "size" key on such a mark is refused by
// Finish as unknown.
RoadMark ReadMark(const Json& value, const std::string& path, bool hasBox) {
    Fields fields(value, path);
    RoadMark mark;
    mark.position = fields.Vector("position", -kWorld, kWorld);
    mark.yaw = fields.Number("yaw", -kTurn, kTurn);
    if (hasBox) mark.size = fields.Vector("size", 0.5, 100);
    fields.Finish();
    return mark;
}

DeckPiece ReadDeck(const Json& value, const std::string& path) {
    Fields fields(value, path);
    DeckPiece deck;
    deck.position = fields.Vector("position", -kWorld, kWorld);
    deck.size = fields.Vector("size", 0.2, kBox);
    deck.rotation = fields.Vector("rotation", -kTurn, kTurn);
    // Choice takes a sorted set, so its error lists the surfaces alphabetically, not in the order
    // of SurfaceNames.
    const std::vector<std::string>& names = SurfaceNames();
    deck.surface = fields.Choice("surface", {names.begin(), names.end()});
    fields.Finish();
    // The vector read above allows 360 degrees on all three axes because yaw needs it; pitch and
    // roll are narrowed here. The raw angle counts, so a pitch of 350 is refused although it tilts
    // like -10.
    if (std::fabs(deck.rotation.x) > 30 || std::fabs(deck.rotation.z) > 30)
        throw DataError(fields.PathOf("rotation"), "a deck may pitch and roll at most 30 degrees");
    return deck;
}

// A stop's bay is optional; without one it is placed on the driving line once that is read.
PassengerStop ReadStop(const Json& value, const std::string& path, const char* targetName,
                       bool& hasBay) {
    Fields fields(value, path);
    PassengerStop stop;
    stop.position = fields.Vector("position", -kWorld, kWorld);
    stop.target = fields.Vector(targetName, -kWorld, kWorld);
    // Has does not mark the key as read; the Object call does, which lets Finish accept the bay.
    hasBay = fields.Has("bay");
    if (hasBay) stop.bay = ReadMark(fields.Object("bay"), fields.PathOf("bay"), true);
    fields.Finish();
    return stop;
}

// The bay of a stop whose file gives none: on the driving line where it passes nearest the stop,
// facing along it, of the usual size; the door of a bus on the line is then inside it.
RoadMark DefaultBay(const PassengerStop& stop, const std::vector<Waypoint>& line) {
    // Stays as it is, at the first point with yaw 0, if the loop skips every segment. The line
    // must not be empty; ReadCourse demands at least two points.
    RoadMark bay{line.front().position, 0, kDefaultBaySize};
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const engine::Vector3 a = line[i].position, b = line[i + 1].position;
        // Height is left out of the search, so a stop above or below the road still finds the
        // segment nearest on the map.
        const engine::Vector3 ab{b.x - a.x, 0, b.z - a.z};
        const float length2 = engine::Dot(ab, ab);
        // Points less than 1 mm apart on the map give no heading, and dividing by their length
        // squared could divide by zero.
        if (length2 < 1e-6f) continue;
        const engine::Vector3 toStop{stop.position.x - a.x, 0, stop.position.z - a.z};
        // The share of the segment at which the stop is nearest, held to its ends. With a = (0, 0,
        // 0), b = (0, 0, 10) and the stop at (5, 0, 4), t is 40 / 100 = 0.4, the bay lands at (0,
        // 0, 4) and `away` is 5.
        const float t = std::clamp(engine::Dot(toStop, ab) / length2, 0.0f, 1.0f);
        // Uses the full difference, height included, so that the bay lies on the slope between the
        // two points.
        const engine::Vector3 at = a + (b - a) * t;
        const float away = engine::portable::Hypot(stop.position.x - at.x, stop.position.z - at.z);
        // On a tie the earlier segment keeps the bay.
        if (away >= nearest) continue;
        nearest = away;
        bay.position = at;
        // x goes first because yaw counts from +z towards +x: a segment along +z gives 0, one
        // along +x gives 90.
        bay.yaw = engine::portable::Atan2(ab.x, ab.z) * engine::kRad2Deg;
    }
    return bay;
}

DoorGate ReadDoor(const Json& value, const std::string& path) {
    Fields fields(value, path);
    DoorGate door;
    door.position = fields.Vector("position", -kWorld, kWorld);
    door.yaw = fields.Number("yaw", -kTurn, kTurn);
    door.triggerCenter = fields.Vector("triggerCenter", -100, 100);
    door.triggerSize = fields.Vector("triggerSize", 0.5, 100);
    fields.Finish();
    return door;
}

int ReadAxis(Fields& fields) {
    const std::string axis = fields.Choice("axis", {"x", "y", "z"});
    // Choice has already refused other texts, so the last case can only be "z".
    return axis == "x" ? 0 : axis == "y" ? 1 : 2;
}

// Reads the shared fields, then only those of the kind named. Finish therefore refuses a field
// that belongs to another kind, such as "travel" on a spinner, and the members of other kinds keep
// their defaults.
Obstacle ReadObstacle(const Json& value, const std::string& path) {
    Fields fields(value, path);
    Obstacle obstacle;
    const std::string kind = fields.Choice("type", {"spinner", "pendulum", "tumbler", "slider"});
    obstacle.position = fields.Vector("position", -kWorld, kWorld);
    obstacle.yaw = fields.Number("yaw", -kTurn, kTurn);
    obstacle.size = fields.Vector("size", 0.1, 50);
    if (kind == "spinner") {
        obstacle.kind = ObstacleKind::Spinner;
        obstacle.axis = ReadAxis(fields);
        obstacle.speed = fields.Number("speed", -20, 20);
        // The range spans both directions of turning and so includes 0, which needs its own check.
        if (obstacle.speed == 0) throw DataError(fields.PathOf("speed"), "must not be 0");
    } else if (kind == "pendulum") {
        obstacle.kind = ObstacleKind::Pendulum;
        obstacle.axis = ReadAxis(fields);
        obstacle.armLength = fields.Number("armLength", 0, 50);
        obstacle.amplitude = fields.Number("amplitude", 1, 89);
        obstacle.swingTime = fields.Number("swingTime", 0.2, 30);
    } else if (kind == "slider") {
        obstacle.kind = ObstacleKind::Slider;
        obstacle.travel = fields.Number("travel", 0.5, 50);
        obstacle.crossTime = fields.Number("crossTime", 0.5, 30);
        if (fields.Has("phase")) obstacle.phase = fields.Number("phase", 0, 1);
    } else {
        obstacle.kind = ObstacleKind::Tumbler;
        obstacle.rates = fields.Vector("rates", -720, 720);
    }
    fields.Finish();
    return obstacle;
}

StarTimes ReadStars(Fields fields) {
    StarTimes times;
    times.three = fields.Number("three", 1, 3600);
    times.two = fields.Number("two", 1, 3600);
    fields.Finish();
    // Equal times are refused as well: 60 and 60 fail, 60 and 61 pass.
    if (times.three >= times.two)
        throw DataError(fields.PathOf("three"), "must be less than the two-star time");
    return times;
}

Waypoint ReadWaypoint(const Json& value, const std::string& path) {
    Fields fields(value, path);
    Waypoint point;
    point.position = fields.Vector("position", -kWorld, kWorld);
    point.speed = fields.Number("speed", 3, 150);
    fields.Finish();
    return point;
}

// Reads an array in file order, giving `read` each element and its path so that errors name the
// exact entry. Array checks the length before the first element is read. T cannot be deduced from
// the arguments, so callers name it.
template <typename T, typename Read>
std::vector<T> ReadList(Fields& fields, const char* key, std::size_t minSize, std::size_t maxSize,
                        Read read) {
    const Json& list = fields.Array(key, minSize, maxSize);
    std::vector<T> items;
    for (std::size_t i = 0; i < list.size(); ++i)
        items.push_back(read(list[i], Item(fields.PathOf(key), i)));
    return items;
}

Quaternion Rotation(const DeckPiece& deck) {
    return Quaternion::Euler(deck.rotation);
}

// The eight corners of a deck's box in the world.
std::array<Vector3, 8> Corners(const DeckPiece& deck) {
    std::array<Vector3, 8> corners;
    const Quaternion rotation = Rotation(deck);
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the side on x, y and z: i = 5 is the corner at +x, -y, +z.
        const Vector3 local{(i & 1 ? 0.5f : -0.5f) * deck.size.x,
                            (i & 2 ? 0.5f : -0.5f) * deck.size.y,
                            (i & 4 ? 0.5f : -0.5f) * deck.size.z};
        corners[static_cast<std::size_t>(i)] = deck.position + rotation * local;
    }
    return corners;
}

bool StandsOn(const DeckPiece& deck, Vector3 point) {
    const Vector3 local = Rotation(deck).inverse() * (point - deck.position);
    const float top = deck.size.y / 2;
    return std::fabs(local.x) <= deck.size.x / 2 && std::fabs(local.z) <= deck.size.z / 2 &&
           local.y >= top - kIntoTop && local.y <= top + kAboveTop;
}

// One matching deck is enough, so overlapping decks do no harm. `path` is only used to name the
// point in the error.
void RequireOnDeck(const Course& course, Vector3 point, const std::string& path) {
    for (const DeckPiece& deck : course.decks)
        if (StandsOn(deck, point)) return;
    throw DataError(path, "does not stand on any deck");
}

// The fall zone lies under every deck, far enough down, and reaches past each one's edges.
void CheckFallZone(const Course& course) {
    const FallZone& zone = course.fallZone;
    const Vector3 low = zone.center - zone.size / 2;
    const Vector3 high = zone.center + zone.size / 2;
    for (std::size_t i = 0; i < course.decks.size(); ++i) {
        // The zone's limits are level and square to the axes, so a tilted deck keeps to them
        // exactly when all its corners do.
        for (const Vector3& corner : Corners(course.decks[i])) {
            if (corner.x < low.x || corner.x > high.x || corner.z < low.z || corner.z > high.z)
                throw DataError(Item("/decks", i), "reaches past the fall zone's edges");
            // With the zone's centre at y = -25 and a height of 10, its top is at -20: a corner at
            // -12 passes, one at -12.5 is refused.
            if (corner.y < high.y + kMinDeckClearance)
                throw DataError(Item("/decks", i),
                                "stands less than 8 m above the fall zone's top");
        }
    }
}

// Needs the driving line and both bays filled in. The stops, their targets and the obstacles are
// not held to a deck.
void CheckPlaces(const Course& course) {
    RequireOnDeck(course, course.spawn.position, "/spawn/position");
    RequireOnDeck(course, course.finish.position, "/finish/position");
    for (std::size_t i = 0; i < course.checkpoints.size(); ++i)
        RequireOnDeck(course, course.checkpoints[i].position,
                      Item("/checkpoints", i) + "/position");
    RequireOnDeck(course, course.door.position, "/door/position");
    // A derived bay is checked like a written one, so this path can appear in an error although
    // the file has no "bay" key.
    RequireOnDeck(course, course.pickup.bay.position, "/pickup/bay/position");
    RequireOnDeck(course, course.dropOff.bay.position, "/dropOff/bay/position");
    const std::vector<Waypoint>& line = course.drivingLine;
    // Only the points themselves are tested, not the stretch between two of them.
    for (std::size_t i = 0; i < line.size(); ++i)
        RequireOnDeck(course, line[i].position, Item("/drivingLine", i) + "/position");
    if (engine::Distance(line.front().position, course.spawn.position) > kLineStartReach)
        throw DataError("/drivingLine/0", "must start within 15 m of the spawn point");
    if (engine::Distance(line.back().position, course.finish.position) > kLineEndReach)
        throw DataError(Item("/drivingLine", line.size() - 1),
                        "must end within 40 m of the finish");
}

// Faults surface in the order of the reads below, not in the order of the file. The root path is
// empty, so that paths start with "/spawn" and the like.
Course ReadCourse(const Json& document) {
    Fields fields(document, "");
    Course course;
    course.name = fields.Text("name");
    course.spawn = ReadMark(fields.Object("spawn"), fields.PathOf("spawn"), false);
    course.decks = ReadList<DeckPiece>(fields, "decks", 1, 500, ReadDeck);
    course.checkpoints = ReadList<RoadMark>(
        fields, "checkpoints", 0, 16,
        [](const Json& value, const std::string& path) { return ReadMark(value, path, true); });
    course.finish = ReadMark(fields.Object("finish"), fields.PathOf("finish"), true);
    {
        // A nested object keeps its own record of the keys read and needs its own Finish; the
        // outer one does not look inside it.
        Fields zone = fields.Nested("fallZone");
        course.fallZone.center = zone.Vector("center", -kWorld, kWorld);
        // Twice kWorld lets a zone centred on the origin span the whole permitted range, -5000 to
        // 5000.
        course.fallZone.size = zone.Vector("size", 1, 2 * kWorld);
        zone.Finish();
    }
    if (fields.Has("ground"))
        course.ground = fields.Choice("ground", {"land", "water"}) == "water" ? GroundKind::Water
                                                                              : GroundKind::Land;
    bool pickupBay = false, dropOffBay = false;
    course.pickup = ReadStop(fields.Object("pickup"), fields.PathOf("pickup"), "inPos", pickupBay);
    course.dropOff =
        ReadStop(fields.Object("dropOff"), fields.PathOf("dropOff"), "outPos", dropOffBay);
    course.door = ReadDoor(fields.Object("door"), fields.PathOf("door"));
    if (fields.Has("obstacles"))
        course.obstacles = ReadList<Obstacle>(fields, "obstacles", 0, 64, ReadObstacle);
    // Two points are the least that make a segment for DefaultBay, and CheckPlaces takes the first
    // and last without testing for an empty line.
    course.drivingLine = ReadList<Waypoint>(fields, "drivingLine", 2, 5000, ReadWaypoint);
    if (fields.Has("stars")) course.stars = ReadStars(fields.Nested("stars"));
    // Must follow every read, the optional ones included, or a valid key would be reported as
    // unknown.
    fields.Finish();
    // Waits until here because the driving line is read after the stops.
    if (!pickupBay) course.pickup.bay = DefaultBay(course.pickup, course.drivingLine);
    if (!dropOffBay) course.dropOff.bay = DefaultBay(course.dropOff, course.drivingLine);
    CheckFallZone(course);
    CheckPlaces(course);
    return course;
}

}  // namespace

// Built on the first call and kept for the program's life, so the returned reference stays valid.
const std::vector<std::string>& SurfaceNames() {
    static const std::vector<std::string> names{"Asphalt", "Concrete", "Grass", "Sand", "Ice"};
    return names;
}

// The course is only to be used when ok() holds, as LoadCourses does.
CourseResult ParseCourse(std::string_view text, const std::string& file) {
    CourseResult result;
    result.error = data::ReadDocument(text, file, ReadCourse, result.course);
    return result;
}

}  // namespace game::content
