/*
 * Turns a replay into text and back. Format writes one line of JSON for the header, then body
 * lines led by a one-letter kind, then "end"; Parse reads the same layout strictly and Load feeds
 * it from a file. While reading, a helper that meets bad input throws a Fault, and Parse alone
 * catches it and turns it into an error with a line number. The header must be read first, because
 * the frame count in its ending bounds the frame runs, events and trace of the body. Numbers are
 * written so that they read back exactly, except the trace, and the hash over the stored values
 * relies on that.
 */
#include "replay/ReplayFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace replay {

namespace {

using Json = nlohmann::json;

// EndingOf refuses an outcome outside this list, so a new outcome in the recorder has to be added
// here before its files can be read back.
constexpr std::array<std::string_view, 4> kOutcomes = {"complete", "failed", "left", "unfinished"};
// The same words as the recorder's ViewerWord returns; the two must change together.
constexpr std::array<std::string_view, 3> kViewerChoices = {"watch", "close-early", "skip"};

// Compares whole words, case included: "Watch" does not match "watch".
template <std::size_t N>
bool OneOf(const std::array<std::string_view, N>& words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// ---- Writing ----

// Shortest text that reads back as the same float or double.
std::string Number(float value) {
    // The shortest form of a float or a double takes at most 24 characters, so the buffer cannot
    // run out and `ec` needs no check. to_chars also ignores the locale, so the decimal sign is a
    // point everywhere.
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end);
}
std::string Number(double value) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end);
}

// A coordinate to four decimals, written whole however large it is (a fixed buffer would cut a
// huge one and run the line into the next).
std::string TenthMillimetres(double value) {
    // The first call only measures, and its result leaves out the terminating zero: 12.5 gives
    // "12.5000", size 7, so the buffer gets 8 and is cut back to 7 after the second call.
    const int size = std::snprintf(nullptr, 0, "%.4f", value);
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.4f", value);
    text.resize(static_cast<std::size_t>(size));
    return text;
}

// The type's name goes in beside the value, so that an int 1 and a float 1 stay apart when read
// back. Keys must be unique and sorted in `stored`: the JSON object keeps one value per key in
// sorted order, and HashStored over the list read back must give the hash taken from this one.
Json StoredJson(const std::vector<StoredValue>& stored) {
    Json object = Json::object();
    for (const StoredValue& s : stored) {
        // The variant holds one alternative at a time, so just one of the three tests can succeed
        // for a value.
        if (const int* i = std::get_if<int>(&s.value)) object[s.key] = {{"int", *i}};
        if (const float* f = std::get_if<float>(&s.value)) object[s.key] = {{"float", *f}};
        if (const std::string* t = std::get_if<std::string>(&s.value))
            object[s.key] = {{"string", *t}};
    }
    return object;
}

// Every name here must also stand in the field lists of HeaderOf, ClockOf and EndingOf, which
// refuse names they do not know. Floats widen to double without loss, so casting back on reading
// restores the same float. A value that is not finite would be dumped as null, which the reader
// refuses.
Json HeaderJson(const Header& h) {
    const Clock& c = h.clock;
    const Ending& e = h.ending;
    return Json{
        {"replay", kFormat},
        {"gameVersion", h.gameVersion},
        {"seed", h.seed},
        {"random", h.random},
        {"level", h.level},
        {"bus", h.bus},
        {"frameDt", h.frameDt},
        {"fixedDt", h.fixedDt},
        {"controllerType", h.controllerType},
        {"dataHash", h.dataHash},
        {"storedHash", h.storedHash},
        {"stored", StoredJson(h.stored)},
        {"clock",
         {{"time", c.time},
          {"unscaledTime", c.unscaledTime},
          {"fixedTime", c.fixedTime},
          {"fixedAccumulator", c.fixedAccumulator},
          {"timeScale", c.timeScale},
          {"frameCount", c.frameCount}}},
        {"ads",
         {{"pauseGame", h.adsPauseGame},
          {"viewerDriven", h.viewerDriven},
          {"adSlot", h.adSlot},
          {"videoSlot", h.videoSlot},
          {"lastAdShownTime", h.lastAdShownTime},
          {"settings", h.adsSettings}}},
        {"ending",
         {{"outcome", e.outcome},
          {"frames", e.frames},
          {"seconds", e.seconds},
          {"timeLeft", e.timeLeft},
          {"coins", e.coins},
          {"position", e.pose.position},
          {"rotation", e.pose.rotation}}},
    };
}

// Expects at least one edge: with neither set it would answer "up". The recorder keeps a key or
// button only in frames where one of the two is set. Edge is the inverse.
const char* EdgeWord(const KeyEdge& k) {
    if (k.down && k.up) return "both";
    return k.down ? "down" : "up";
}

}  // namespace

// 64-bit FNV-1a: each byte is mixed in by xor before the multiplication, which wraps modulo 2^64.
// It detects changes and is no cryptographic hash.
std::string HashText(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : text) {
        // Without the cast, a negative char would be sign-extended and flip the upper 56 bits, so
        // the hash of non-ASCII text would depend on whether the platform's char is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    // Sixteen digits and the terminating zero. Leading zeros are kept, as Hash accepts only the
    // full sixteen.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// Hashes one line per value, such as "a=int:5" for an int 5 under the key "a". The order of the
// list counts, and so does the type: a float 5 gives "a=float:5" and another hash. Any change to
// this text makes existing replays fail the check in HeaderOf.
std::string HashStored(const std::vector<StoredValue>& stored) {
    std::string text;
    for (const StoredValue& s : stored) {
        text += s.key;
        if (const int* i = std::get_if<int>(&s.value)) text += "=int:" + std::to_string(*i);
        if (const float* f = std::get_if<float>(&s.value)) text += "=float:" + Number(*f);
        if (const std::string* t = std::get_if<std::string>(&s.value)) text += "=string:" + *t;
        text += '\n';
    }
    return HashText(text);
}

// Walks the runs and takes each run's length off the index. With runs of 3 and 2 frames, index 4
// becomes 1 and falls in the second run, while index 5 is past the end and gives null. The index
// must not be negative, and the pointer holds only as long as the list is not changed.
const Frame* FrameAt(const std::vector<FrameRun>& runs, long index) {
    for (const FrameRun& run : runs) {
        if (index < run.count) return &run.frame;
        index -= run.count;
    }
    return nullptr;
}

// Run-length coding: 600 equal frames in a row become one run of 600. Frames must be appended in
// the order they were played, since only the last run is compared.
void AppendFrame(std::vector<FrameRun>& runs, const Frame& frame) {
    if (!runs.empty() && runs.back().frame == frame) {
        ++runs.back().count;
        return;
    }
    runs.push_back({1, frame});
}

// Events are grouped by kind rather than merged by frame, so each kind is in frame order by
// itself; BodyReader checks exactly that.
std::string Format(const Replay& replay) {
    std::ostringstream out;
    // dump without an indent writes no line breaks and escapes those inside strings, so the header
    // stays on one line. It throws on a string that is not valid UTF-8.
    out << HeaderJson(replay.header).dump() << '\n';
    for (const FrameRun& run : replay.frames) {
        // Gives lines such as "f 3 0.016666668 p 1 0 -0.5 0 0 0": three frames of a sixtieth of a
        // second with the same six values. A playback gets back the very same floats.
        out << "f " << run.count << ' ' << Number(run.frame.dt) << ' '
            << (run.frame.drive == Drive::Player ? 'p' : 'o');
        for (const float v : run.frame.values) out << ' ' << Number(v);
        out << '\n';
    }
    // The name runs to the end of the line, so it may hold spaces but no line break, and it must
    // not be empty.
    for (const Click& c : replay.clicks) out << "c " << c.frame << ' ' << c.button << '\n';
    // The key stands before the edge and is read back as a single word, so a key's name must hold
    // no space. `heldAfter` prints as 1 or 0.
    for (const KeyEdge& k : replay.keys)
        out << "k " << k.frame << ' ' << k.key << ' ' << EdgeWord(k) << ' ' << k.heldAfter << '\n';
    for (const KeyEdge& b : replay.buttons)
        out << "b " << b.frame << ' ' << EdgeWord(b) << ' ' << b.heldAfter << ' ' << b.key << '\n';
    for (const ViewerChoice& v : replay.viewer) out << "v " << v.frame << ' ' << v.how << '\n';
    for (const AdsSetting& a : replay.adsChanges) out << "a " << a.frame << ' ' << a.words << '\n';
    for (const Placement& m : replay.placements)
        out << "m " << m.frame << ' ' << Number(m.position[0]) << ' ' << Number(m.position[1])
            << ' ' << Number(m.position[2]) << ' ' << m.object << '\n';
    // A tenth of a millimetre is well inside the millimetre a playback is held to.
    for (const auto& p : replay.trace)
        out << "t " << TenthMillimetres(p[0]) << ' ' << TenthMillimetres(p[1]) << ' '
            << TenthMillimetres(p[2]) << '\n';
    // Marks the text as complete: BodyReader refuses a file without it, which catches one cut off
    // between two lines.
    out << "end\n";
    return out.str();
}

// ---- Reading ----

namespace {

// Thrown inside the reader only; Parse turns it into its result.
struct Fault {
    // The message without its line number, which only Parse knows.
    std::string reason;
};

// Being noreturn, it can end a branch of a function that must return a value, and code after a
// failed check can rely on that check.
[[noreturn]] void Refuse(std::string reason) {
    throw Fault{std::move(reason)};
}

// ---- Header ----

const Json& Field(const Json& object, const char* name, const std::string& where) {
    // `where` opens the message and brings its own trailing space: "the header " gives: the header
    // has no "seed". The result refers into `object`, which must outlive it.
    const auto it = object.find(name);
    if (it == object.end()) Refuse(where + "has no \"" + name + "\"");
    return *it;
}

// A misspelt or unfamiliar field stops the load instead of being dropped silently. Missing fields
// are left to Field.
void OnlyFields(const Json& object, std::initializer_list<const char*> names,
                const std::string& where) {
    for (const auto& item : object.items()) {
        const std::string& key = item.key();
        if (std::none_of(names.begin(), names.end(), [&](const char* n) { return key == n; }))
            Refuse(where + "has an unknown field \"" + key + "\"");
    }
}

const Json& Object(const Json& object, const char* name, const std::string& where) {
    const Json& value = Field(object, name, where);
    if (!value.is_object()) Refuse(where + "\"" + name + "\" must be an object");
    return value;
}

// Also takes numbers written without a decimal point, so 0 reads like 0.0.
double Real(const Json& object, const char* name, const std::string& where) {
    const Json& value = Field(object, name, where);
    if (!value.is_number()) Refuse(where + "\"" + name + "\" must be a number");
    const double number = value.get<double>();
    if (!std::isfinite(number)) Refuse(where + "\"" + name + "\" must be finite");
    return number;
}

double RealIn(const Json& object, const char* name, double low, double high,
              const std::string& where) {
    const double number = Real(object, name, where);
    // Both bounds are allowed. Not-a-number would slip through these comparisons, which is why
    // Real has to refuse it first.
    if (number < low || number > high)
        Refuse(where + "\"" + name + "\" must be from " + Number(low) + " to " + Number(high));
    return number;
}

float FloatIn(const Json& object, const char* name, double low, double high,
              const std::string& where) {
    // The range is checked on the double, before the cast, so with bounds inside float's range the
    // cast cannot overflow.
    return static_cast<float>(RealIn(object, name, low, high, where));
}

// Reads an integer within both bounds. `high` must not be negative, since it is compared as
// unsigned. A number with a fraction part is refused, even 5.0.
long long Integer(const Json& object, const char* name, long long low, long long high,
                  const std::string& where) {
    const Json& value = Field(object, name, where);
    if (!value.is_number_integer()) Refuse(where + "\"" + name + "\" must be an integer");
    // An unsigned value above the largest long long would turn negative in the conversion:
    // 18446744073709551615 would become -1, which a field with a lower bound of -1, such as
    // "adSlot", would accept. It is therefore compared as unsigned first and not converted when
    // too big.
    const bool tooBig = value.is_number_unsigned() &&
                        value.get<unsigned long long>() > static_cast<unsigned long long>(high);
    const long long number = tooBig ? high : value.get<long long>();
    if (tooBig || number < low || number > high)
        Refuse(where + "\"" + name + "\" must be from " + std::to_string(low) + " to " +
               std::to_string(high));
    return number;
}

bool Boolean(const Json& object, const char* name, const std::string& where) {
    const Json& value = Field(object, name, where);
    if (!value.is_boolean()) Refuse(where + "\"" + name + "\" must be true or false");
    return value.get<bool>();
}

std::string Text(const Json& object, const char* name, const std::string& where) {
    const Json& value = Field(object, name, where);
    if (!value.is_string()) Refuse(where + "\"" + name + "\" must be a string");
    return value.get<std::string>();
}

std::string Hash(const Json& object, const char* name, const std::string& where) {
    std::string hash = Text(object, name, where);
    // Lower case only, as HashText writes it: hashes are compared as text, so "AB" and "ab" would
    // differ.
    if (hash.size() != 16 || hash.find_first_not_of("0123456789abcdef") != std::string::npos)
        Refuse(where + "\"" + name + "\" must be 16 hex digits");
    return hash;
}

// The list must have exactly N entries: 3 for a position, 4 for a rotation.
template <std::size_t N>
std::array<double, N> Reals(const Json& object, const char* name, const std::string& where) {
    const Json& value = Field(object, name, where);
    if (!value.is_array() || value.size() != N)
        Refuse(where + "\"" + name + "\" must be a list of " + std::to_string(N) + " numbers");
    std::array<double, N> numbers{};
    for (std::size_t i = 0; i < N; ++i) {
        // The type is tested before get, which throws the JSON library's own exception on a wrong
        // type; Parse catches only Fault.
        if (!value[i].is_number() || !std::isfinite(value[i].get<double>()))
            Refuse(where + "\"" + name + "\" must hold finite numbers");
        numbers[i] = value[i].get<double>();
    }
    return numbers;
}

std::array<std::uint32_t, 4> RandomState(const Json& header) {
    const Json& value = Field(header, "random", "the header ");
    if (!value.is_array() || value.size() != 4)
        Refuse("the header \"random\" must be a list of 4 integers");
    std::array<std::uint32_t, 4> state{};
    for (std::size_t i = 0; i < 4; ++i) {
        // The parser stores integers without a minus sign as unsigned, so this first test also
        // refuses negative ones.
        if (!value[i].is_number_unsigned() || value[i].get<unsigned long long>() > 0xffffffffull)
            Refuse("the header \"random\" must hold integers from 0 to 4294967295");
        state[i] = static_cast<std::uint32_t>(value[i].get<unsigned long long>());
    }
    // An all-zero state is the one the generator cannot leave: no game ever has it.
    if (state == std::array<std::uint32_t, 4>{}) Refuse("the header \"random\" is all zeros");
    return state;
}

// Rebuilds the typed list from StoredJson's objects; HeaderOf then hashes it and compares.
std::vector<StoredValue> Stored(const Json& header) {
    const Json& object = Object(header, "stored", "the header ");
    std::vector<StoredValue> stored;
    for (const auto& [key, value] : object.items()) {
        const std::string where = "the stored value \"" + key + "\" ";
        // Exactly one entry: with two, such as an "int" and a "float", the branches below would
        // silently pick the first they test.
        if (!value.is_object() || value.size() != 1)
            Refuse(where + "must be an object with one of \"int\", \"float\", \"string\"");
        // The 0 only fills the variant until a branch below sets the real value; the last branch
        // refuses.
        StoredValue s{key, 0};
        if (value.contains("int")) {
            s.value = static_cast<int>(Integer(value, "int", INT32_MIN, INT32_MAX, where));
        } else if (value.contains("float")) {
            // The bounds lie just inside float's own range of about 3.4028e38, so the narrowing
            // keeps the value finite.
            s.value = FloatIn(value, "float", -3.4e38, 3.4e38, where);
        } else if (value.contains("string")) {
            s.value = Text(value, "string", where);
        } else {
            Refuse(where + "must be an object with one of \"int\", \"float\", \"string\"");
        }
        stored.push_back(std::move(s));
    }
    // The JSON object keeps its keys sorted: the order HashStored reads them in.
    return stored;
}

Clock ClockOf(const Json& header) {
    const std::string where = "the header's clock ";
    const Json& c = Object(header, "clock", "the header ");
    OnlyFields(c,
               {"time", "unscaledTime", "fixedTime", "fixedAccumulator", "timeScale", "frameCount"},
               where);
    constexpr double kLongest = 1e9;  // s, some thirty years of play
    Clock clock;
    clock.time = RealIn(c, "time", 0, kLongest, where);
    clock.unscaledTime = RealIn(c, "unscaledTime", 0, kLongest, where);
    clock.fixedTime = RealIn(c, "fixedTime", 0, kLongest, where);
    // The one clock value that may be negative, within a second either way.
    clock.fixedAccumulator = RealIn(c, "fixedAccumulator", -1, 1, where);
    clock.timeScale = FloatIn(c, "timeScale", 0, 100, where);
    clock.frameCount = static_cast<long>(Integer(c, "frameCount", 0, 1'000'000'000'000LL, where));
    return clock;
}

Ending EndingOf(const Json& header) {
    const std::string where = "the header's ending ";
    const Json& e = Object(header, "ending", "the header ");
    OnlyFields(e, {"outcome", "frames", "seconds", "timeLeft", "coins", "position", "rotation"},
               where);
    Ending ending;
    ending.outcome = Text(e, "outcome", where);
    if (!OneOf(kOutcomes, ending.outcome))
        Refuse(where + "\"outcome\" must be complete, failed, left or unfinished");
    // BodyReader takes this count as the exact number of frames and trace positions, and as the
    // highest frame an event may name.
    ending.frames = static_cast<long>(Integer(e, "frames", 0, kMaxFrames, where));
    ending.seconds = RealIn(e, "seconds", 0, 1e9, where);
    ending.timeLeft = FloatIn(e, "timeLeft", -1e9, 1e9, where);
    ending.coins = static_cast<int>(Integer(e, "coins", INT32_MIN, INT32_MAX, where));
    ending.pose.position = Reals<3>(e, "position", where);
    ending.pose.rotation = Reals<4>(e, "rotation", where);
    return ending;
}

// Reads the header line field by field and refuses at the first fault, so a Header that comes back
// is complete and within its ranges.
Header HeaderOf(std::string_view line) {
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, which
    // becomes a Fault here.
    const Json header = Json::parse(line.begin(), line.end(), nullptr, false);
    if (header.is_discarded()) Refuse("the header is not valid JSON");
    if (!header.is_object()) Refuse("the header must be a JSON object");
    const std::string where = "the header ";
    OnlyFields(header,
               {"replay", "gameVersion", "seed", "random", "level", "bus", "frameDt", "fixedDt",
                "controllerType", "dataHash", "storedHash", "stored", "clock", "ads", "ending"},
               where);
    // The format is compared before any other value is read, as their meaning depends on it.
    const Json& format = Field(header, "replay", where);
    if (!format.is_number_integer()) Refuse("the header \"replay\" must be an integer");
    if (format.get<long long>() != kFormat)
        Refuse("the file is in replay format " + format.dump() + ", this game reads format " +
               std::to_string(kFormat));
    Header h;
    h.gameVersion = Text(header, "gameVersion", where);
    // Read without Integer, whose long long could not hold the upper half of the seed's 64-bit
    // range.
    const Json& seed = Field(header, "seed", where);
    if (!seed.is_number_unsigned()) Refuse("the header \"seed\" must be an unsigned integer");
    h.seed = seed.get<std::uint64_t>();
    h.random = RandomState(header);
    // Level and bus count from 0 here; the messages of CheckHeaderAgrees and the recorder's file
    // names show one more.
    h.level = static_cast<int>(Integer(header, "level", 0, 9, where));
    h.bus = static_cast<int>(Integer(header, "bus", 0, 11, where));
    h.frameDt = FloatIn(header, "frameDt", 1e-4, 1, where);
    h.fixedDt = FloatIn(header, "fixedDt", 1e-4, 1, where);
    h.controllerType = static_cast<int>(Integer(header, "controllerType", 0, 63, where));
    h.dataHash = Hash(header, "dataHash", where);
    h.storedHash = Hash(header, "storedHash", where);
    h.stored = Stored(header);
    // Hashes the values just read, not the text of the file, so spacing and key order in the JSON
    // do not matter. Changing a stored int 3 to 4 turns "=int:3" into "=int:4" and the hashes
    // part.
    if (HashStored(h.stored) != h.storedHash)
        Refuse("the stored values do not match their hash: the file was changed");
    h.clock = ClockOf(header);
    const Json& ads = Object(header, "ads", where);
    OnlyFields(ads,
               {"pauseGame", "viewerDriven", "adSlot", "videoSlot", "lastAdShownTime", "settings"},
               "the header's ads ");
    h.adsPauseGame = Boolean(ads, "pauseGame", "the header's ads ");
    h.viewerDriven = Boolean(ads, "viewerDriven", "the header's ads ");
    h.adSlot = static_cast<int>(Integer(ads, "adSlot", -1, 1000, "the header's ads "));
    h.videoSlot = static_cast<int>(Integer(ads, "videoSlot", -1, 1000, "the header's ads "));
    h.lastAdShownTime = FloatIn(ads, "lastAdShownTime", -1e9, 1e9, "the header's ads ");
    const Json& settings = Field(ads, "settings", "the header's ads ");
    if (!settings.is_array()) Refuse("the header's ads \"settings\" must be a list of texts");
    for (const Json& setting : settings) {
        if (!setting.is_string()) Refuse("the header's ads \"settings\" must be a list of texts");
        h.adsSettings.push_back(setting.get<std::string>());
    }
    h.ending = EndingOf(header);
    return h;
}

// ---- Body lines ----

// The words of one body line, read in order.
class Words {
public:
    // Keeps only a view: the line must outlive this object and the words it returns, so what goes
    // into the replay is copied into strings.
    explicit Words(std::string_view line) : rest_(line) {}

    // Several spaces count as one separator; tabs do not separate. From "12 down" it takes "12"
    // and leaves " down". For the last word find returns npos, which min cuts to the length left.
    std::string_view Next(const char* what) {
        while (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
        if (rest_.empty()) Refuse(std::string("missing ") + what);
        const std::size_t end = std::min(rest_.find(' '), rest_.size());
        const std::string_view word = rest_.substr(0, end);
        rest_.remove_prefix(end);
        return word;
    }
    // The rest of the line, as a name may hold spaces.
    std::string_view Rest(const char* what) {
        while (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
        if (rest_.empty()) Refuse(std::string("missing ") + what);
        // Empties the rest, so nothing is left to read. Spaces inside and at the end stay part of
        // the name.
        return std::exchange(rest_, {});
    }
    // Called after the last expected word, so that extra words are refused; trailing spaces are
    // let through.
    void End() {
        while (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
        if (!rest_.empty()) Refuse("unexpected \"" + std::string(rest_) + "\" at the end");
    }

    // from_chars stops at the first character that does not fit, so the end must be checked as
    // well: "12x" would otherwise read as 12. A number too large for a long sets `ec`.
    long Count(const char* what, long low, long high) {
        const std::string_view word = Next(what);
        long value = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (ec != std::errc() || end != word.data() + word.size() || value < low || value > high)
            Refuse(std::string(what) + " must be a whole number from " + std::to_string(low) +
                   " to " + std::to_string(high) + ", got \"" + std::string(word) + "\"");
        return value;
    }
    // T is the type that Number wrote, so the text is rounded once and gives back the same value.
    // from_chars also accepts "inf" and "nan", hence the test for finite.
    template <class T>
    T Real(const char* what) {
        const std::string_view word = Next(what);
        T value = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
            Refuse(std::string(what) + " must be a finite number, got \"" + std::string(word) +
                   "\"");
        return value;
    }

private:
    std::string_view rest_;
};

class BodyReader {
public:
    // Takes the frame count at construction, so the header must already be in `replay`. The lines
    // read are added to that same replay.
    explicit BodyReader(Replay& replay) : r_(replay), frames_(replay.header.ending.frames) {}

    void Line(std::string_view line) {
        if (ended_) Refuse("a line after the end line");
        // Matches the whole line only: "end" with a space after it is refused as an unknown kind.
        // An empty line is refused too, before and after the end line.
        if (line == "end") {
            ended_ = true;
            return;
        }
        Words words(line);
        const std::string_view kind = words.Next("the line's kind");
        if (kind == "f") return Frames(words);
        if (kind == "c") return ClickLine(words);
        if (kind == "k") return KeyLine(words);
        if (kind == "b") return ButtonLine(words);
        if (kind == "v") return ViewerLine(words);
        if (kind == "t") return TraceLine(words);
        if (kind == "m") return PlacementLine(words);
        if (kind == "a") return AdsLine(words);
        Refuse("unknown line kind \"" + std::string(kind) + "\"");
    }

    // Faults of the whole, once every line was read; `line` is past the last.
    void Finish() {
        // Tested first, as a file cut short would often fail the counts as well, and the missing
        // end explains it better.
        if (!ended_) Refuse("the file ends early: no end line");
        // Only too few frames can show up here; Frames already refuses too many.
        if (counted_ != frames_)
            Refuse("the frame runs hold " + std::to_string(counted_) + " frames, the ending says " +
                   std::to_string(frames_));
        if (static_cast<long>(r_.trace.size()) != frames_)
            Refuse("the trace holds " + std::to_string(r_.trace.size()) +
                   " positions, the ending says " + std::to_string(frames_) + " frames");
    }

private:
    void Frames(Words& words) {
        FrameRun run;
        run.count = words.Count("the run's frame count", 1, kMaxFrames);
        run.frame.dt = words.Real<float>("the frame time");
        // Real has ruled out not-a-number, which would pass both comparisons.
        if (run.frame.dt <= 0 || run.frame.dt > 1)
            Refuse("the frame time must be above 0 and at most 1 s");
        const std::string_view drive = words.Next("the driver");
        if (drive != "p" && drive != "o") Refuse("the driver must be p or o");
        run.frame.drive = drive == "p" ? Drive::Player : Drive::Outside;
        for (float& v : run.frame.values) {
            v = words.Real<float>("an input value");
            if (v < -1 || v > 1) Refuse("an input value must be from -1 to 1");
        }
        words.End();
        // Compares with what is left: of 100 frames with 90 counted, a run of 11 exceeds 10 and is
        // refused. `counted_` thus never passes `frames_`, and the sum cannot overflow.
        if (run.count > frames_ - counted_)
            Refuse("the frame runs hold more frames than the ending's " + std::to_string(frames_));
        counted_ += run.count;
        r_.frames.push_back(run);
    }

    // Events of one kind come in frame order.
    long EventFrame(Words& words, long& last) {
        // `frames_` itself is allowed, one past the last frame. The recorder stamps an event with
        // the number of frames recorded so far, so a click after the last of 600 frames, numbered
        // 0 to 599, carries 600.
        const long frame = words.Count("the frame", 0, frames_);
        // Equal frames are fine, as one frame can hold several events. Each kind passes its own
        // `last`, so the kinds need not be in order among themselves.
        if (frame < last) Refuse("the frames of one kind of event must not go back");
        last = frame;
        return frame;
    }

    void ClickLine(Words& words) {
        Click c;
        c.frame = EventFrame(words, lastClick_);
        c.button = std::string(words.Rest("the button's name"));
        r_.clicks.push_back(std::move(c));
    }

    void KeyLine(Words& words) {
        KeyEdge k;
        k.frame = EventFrame(words, lastKey_);
        k.key = std::string(words.Next("the key"));
        Edge(words, k);
        words.End();
        r_.keys.push_back(std::move(k));
    }

    // Reads the edge and the held flag for both key and button lines. "down" sets only `down`,
    // "up" only `up`, and "both" fails neither comparison and sets the two.
    static void Edge(Words& words, KeyEdge& k) {
        const std::string_view edge = words.Next("the edge");
        if (edge != "down" && edge != "up" && edge != "both")
            Refuse("the edge must be down, up or both");
        k.down = edge != "up";
        k.up = edge != "down";
        k.heldAfter = words.Count("whether it is held after", 0, 1) == 1;
    }

    // The name comes last: a button's may hold spaces.
    void ButtonLine(Words& words) {
        // Buttons share KeyEdge with keys; its `key` then holds the button's name.
        KeyEdge b;
        b.frame = EventFrame(words, lastButton_);
        Edge(words, b);
        b.key = std::string(words.Rest("the button's name"));
        r_.buttons.push_back(std::move(b));
    }

    void ViewerLine(Words& words) {
        ViewerChoice v;
        v.frame = EventFrame(words, lastViewer_);
        v.how = std::string(words.Next("how the viewer left"));
        if (!OneOf(kViewerChoices, v.how))
            Refuse("how the viewer left must be watch, close-early or skip");
        words.End();
        r_.viewer.push_back(std::move(v));
    }

    void AdsLine(Words& words) {
        AdsSetting a;
        a.frame = EventFrame(words, lastAds_);
        // The setting is kept as one text and not checked here.
        a.words = std::string(words.Rest("the setting"));
        r_.adsChanges.push_back(std::move(a));
    }

    void PlacementLine(Words& words) {
        Placement m;
        m.frame = EventFrame(words, lastPlacement_);
        // The coordinates come before the name, which takes the rest of the line.
        for (float& v : m.position) v = words.Real<float>("a coordinate");
        m.object = std::string(words.Rest("the object's name"));
        r_.placements.push_back(std::move(m));
    }

    void TraceLine(Words& words) {
        // Refused before the line is read, so the trace never grows past the ending's count.
        // Finish then needs to catch only a trace that is too short.
        if (static_cast<long>(r_.trace.size()) >= frames_)
            Refuse("the trace holds more positions than the ending's " + std::to_string(frames_) +
                   " frames");
        std::array<double, 3> p{};
        for (double& v : p) v = words.Real<double>("a coordinate");
        words.End();
        r_.trace.push_back(p);
    }

    Replay& r_;
    // From the header's ending; it stays fixed while the body is read.
    long frames_;
    // Frames in the runs read so far.
    long counted_ = 0;
    // The latest frame of each kind of event. They start at 0, so a first event in frame 0 is
    // accepted.
    long lastClick_ = 0, lastKey_ = 0, lastViewer_ = 0, lastPlacement_ = 0, lastAds_ = 0,
         lastButton_ = 0;
    bool ended_ = false;
};

// Nine significant digits tell any two floats apart, so two times that differ never look the same
// in a message.
std::string Seconds(float dt) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g s", static_cast<double>(dt));
    return text;
}

// The header says what the attempt plays; what it plays comes from its stored values and its
// frames. Where they differ, the playback would not be the attempt the header names.
void CheckHeaderAgrees(const Replay& r) {
    const Header& h = r.header;
    const struct {
        const char* what;
        const ChoiceKey& choice;
        int named;
    } choices[] = {{"level", kLevelChoice, h.level}, {"bus", kBusChoice, h.bus}};
    for (const auto& [what, choice, named] : choices) {
        // Empty only when the key is there with another type. A missing key counts as the choice's
        // lowest value, and a number out of range as the nearest bound.
        const std::optional<int> chosen = Chosen(h.stored, choice);
        if (!chosen) Refuse("the stored value \"" + std::string(choice.key) + "\" must be an int");
        // With a header level of 2 and a stored 4 the message names level 3 and says that the
        // stored value plays level 5.
        if (*chosen != named)
            Refuse("the header names " + std::string(what) + " " + std::to_string(named + 1) +
                   ", but its stored \"" + std::string(choice.key) + "\" plays " + what + " " +
                   std::to_string(*chosen + 1));
    }
    // An exact comparison works because both times come back as the floats that were written. Only
    // the first run is compared; later runs may have other frame times.
    if (!r.frames.empty() && r.frames.front().frame.dt != h.frameDt)
        Refuse("the header names a frame time of " + Seconds(h.frameDt) +
               ", but the attempt's frames were played at " + Seconds(r.frames.front().frame.dt));
}

}  // namespace

// Shared by the recorder, which fills the header with it, and CheckHeaderAgrees, which tests the
// header with it, so both treat missing and out-of-range values alike. The first entry with the
// key decides.
std::optional<int> Chosen(const std::vector<StoredValue>& stored, const ChoiceKey& choice) {
    for (const StoredValue& s : stored) {
        if (s.key != choice.key) continue;
        const int* value = std::get_if<int>(&s.value);
        if (!value) return std::nullopt;
        return std::clamp(*value, choice.min, choice.max);
    }
    return choice.min;
}

ParseResult Parse(std::string_view text) {
    ParseResult result;
    // Declared outside the try block, so that the handler can still read it.
    long lineNumber = 1;
    try {
        const std::size_t first = text.find('\n');
        if (first == std::string_view::npos) Refuse("no line ends: this is no replay");
        std::string_view header = text.substr(0, first);
        // Drops the carriage return of a line ending in CR LF; the body lines get the same
        // treatment.
        if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
        result.replay.header = HeaderOf(header);
        BodyReader body(result.replay);
        std::size_t at = first + 1;
        while (at < text.size()) {
            ++lineNumber;
            // A last line without a line break runs to the end of the text: with 10 characters and
            // `at` at 7, `end` is 10 and `at` becomes 11, which ends the loop. A closing line
            // break adds no empty line, as `at` then equals the size.
            const std::size_t end = std::min(text.find('\n', at), text.size());
            std::string_view line = text.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            body.Line(line);
            at = end + 1;
        }
        ++lineNumber;
        body.Finish();
        // What is compared next is the header's own claims, so a fault is reported at its line.
        lineNumber = 1;
        CheckHeaderAgrees(result.replay);
    } catch (const Fault& fault) {
        // Drops the partly filled replay before the error is set, so a failed parse hands out no
        // half-read data.
        result = {};
        result.error = "line " + std::to_string(lineNumber) + ": " + fault.reason;
    }
    return result;
}

// Reads the whole file into memory and parses it. Errors leave out the path, so a caller who wants
// it in the message has to add it.
ParseResult Load(const std::string& path) {
    ParseResult result;
    std::error_code error;
    // False for a folder and for a missing file alike. The overload with an error code does not
    // throw on file system errors.
    if (!std::filesystem::is_regular_file(path, error)) {
        result.error = "not a readable file";
        return result;
    }
    // Checked before reading, so an oversized file is never pulled into memory.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxFileBytes) {
        result.error =
            error ? error.message()
                  : "over " + std::to_string(kMaxFileBytes >> 20) + " MiB: no replay is that long";
        return result;
    }
    // Binary, so the bytes arrive unchanged on each platform; Parse deals with carriage returns
    // itself.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that could not be opened has failed without reaching its end, and is reported here.
    if (!in && !in.eof()) {
        result.error = "cannot be read";
        return result;
    }
    return Parse(text.str());
}

}  // namespace replay
