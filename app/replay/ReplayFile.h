#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A replay: one level attempt as a file. A JSON header line says what the attempt started from
// and how it ended; the lines after it hold what the driver and the player did, frame by frame.
// This part knows only the format (standard library and nlohmann-json), so the fuzzer can
// compile it alone.
namespace replay {

// The game's version. A replay made by another version is refused: the same inputs may drive
// differently there.
inline constexpr std::string_view kGameVersion = BUSGAME_VERSION;  // the project's version
// The layout of the file itself.
inline constexpr int kFormat = 1;
// Far above an hour of frames; a file past it is refused before it is read.
inline constexpr std::uintmax_t kMaxFileBytes = 64 * 1024 * 1024;
inline constexpr long kMaxFrames = 2'000'000;

// Who gave the vehicle its six values in a frame: the input source (the player's keys, touches,
// a script's held pedals) or an outside driver writing into the vehicle (the autopilot).
enum class Drive { Player, Outside };

// What one frame was played with.
struct Frame {
    float dt = 0;  // s of frame time given to the engine
    Drive drive = Drive::Player;
    // throttle, brake, steer, clutch, handbrake, boost: the input record the vehicle read, or
    // what the outside driver wrote (its clutch is the vehicle's own and is not written back).
    std::array<float, 6> values{};
    bool operator==(const Frame&) const = default;
};

// `count` frames in a row played alike.
struct FrameRun {
    long count = 0;
    Frame frame;
};

// A button clicked before frame `frame` (0: before the frame that loaded the level).
struct Click {
    long frame = 0;
    std::string button;  // the button object's name
};

// A key's or a named (gamepad) button's edges in frame `frame`: pressed, released, or both
// between two frames.
struct KeyEdge {
    long frame = 0;
    std::string key;  // engine key name, "Escape", "W", ..., or the button's name
    bool down = false;
    bool up = false;
    bool heldAfter = false;  // held at the end of the frame: tells the order of a double edge
};

// A full-screen ad the person at the window left before frame `frame`.
struct ViewerChoice {
    long frame = 0;
    std::string how;  // "watch", "close-early" or "skip"
};

// A tester's teleport before frame `frame` (a script's `place`): the object moved there and
// stopped.
struct Placement {
    long frame = 0;
    std::string object;
    std::array<float, 3> position{};
};

// A change to the simulated ad networks' settings (a script's `ads` line, its words joined by
// spaces) before frame `frame`.
struct AdsSetting {
    long frame = 0;
    std::string words;
};

// A stored value the attempt started with.
struct StoredValue {
    std::string key;
    std::variant<int, float, std::string> value;
    bool operator==(const StoredValue&) const = default;
};

// The clock where the attempt began, before its first frame.
struct Clock {
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    double fixedAccumulator = 0;
    float timeScale = 1;
    long frameCount = 0;
};

struct Pose {
    std::array<double, 3> position{};            // m
    std::array<double, 4> rotation{0, 0, 0, 1};  // quaternion x, y, z, w
};

// How the attempt came out. "complete" and "failed": the level-complete or level-fail page
// showed; "left": the level scene was left first (a page's retry or home); "unfinished": the
// session ended during it.
struct Ending {
    std::string outcome;
    long frames = 0;     // frames of the attempt
    double seconds = 0;  // game time from its start
    float timeLeft = 0;  // the level's remaining time
    int coins = 0;       // "Total_Coins"
    Pose pose;           // the player's bus
};

struct Header {
    std::string gameVersion;
    std::uint64_t seed = 0;                 // the session's
    std::array<std::uint32_t, 4> random{};  // the game's random state at the start
    int level = 0;                          // 0..9
    int bus = 0;                            // 0..11
    float frameDt = 0;                      // s, the session's frame time
    float fixedDt = 0;                      // s, the physics step
    int controllerType = 0;  // the vehicle settings' controller type, which picks the keys read
    std::string dataHash;    // of the course and bus data, 16 hex digits
    std::string storedHash;  // of `stored`, 16 hex digits
    std::vector<StoredValue> stored;  // sorted by key
    Clock clock;
    // Ads: whether they stop the game, whether the person at the window ends them, and the
    // rotation slots serving the next interstitial and rewarded video.
    bool adsPauseGame = false;
    bool viewerDriven = false;
    int adSlot = 0;
    int videoSlot = 0;
    float lastAdShownTime = 0;             // game time of the last interstitial attempt, s
    std::vector<std::string> adsSettings;  // the networks' settings made before the attempt
    Ending ending;
};

struct Replay {
    Header header;
    std::vector<FrameRun> frames;  // run-length encoded, in order
    std::vector<Click> clicks;     // in frame order
    std::vector<KeyEdge> keys;     // in frame order
    std::vector<KeyEdge> buttons;  // in frame order
    std::vector<ViewerChoice> viewer;
    std::vector<Placement> placements;
    std::vector<AdsSetting> adsChanges;        // during the attempt
    std::vector<std::array<double, 3>> trace;  // the bus's position after each frame
};

// The stored keys that choose the level and bus an attempt plays, as the game names them, and the
// ranges the game holds their values to. A header's level and bus are the ones its stored values
// choose: Parse refuses a header that names others.
struct ChoiceKey {
    std::string_view key;
    int min;
    int max;
};
inline constexpr ChoiceKey kLevelChoice{"SelectLevel", 0, 9};
inline constexpr ChoiceKey kBusChoice{"SelectBus", 0, 11};
// What `stored` chooses by `choice`: its int held to the range, the range's start when absent.
// None when it holds something other than an int, which no recording writes.
std::optional<int> Chosen(const std::vector<StoredValue>& stored, const ChoiceKey& choice);

// 64-bit FNV-1a, as 16 lower-case hex digits: a check against a changed or mistaken input, not
// a signature.
std::string HashText(std::string_view text);
std::string HashStored(const std::vector<StoredValue>& stored);

// The frame run holding frame `index`, or null past the end.
const Frame* FrameAt(const std::vector<FrameRun>& runs, long index);
// Adds one frame, joining it to the last run when it plays alike.
void AppendFrame(std::vector<FrameRun>& runs, const Frame& frame);

std::string Format(const Replay& replay);

struct ParseResult {
    Replay replay;
    std::string error;  // "line N: REASON", empty when read
    bool ok() const { return error.empty(); }
};
// Reads a replay whole and checks that its parts agree (frame counts, the stored values'
// hash, ranges, the level and bus the stored values choose, the frame time of the first frame);
// any fault is refused with its line and reason.
ParseResult Parse(std::string_view text);
// The same from a file; the caller names the file in its message.
ParseResult Load(const std::string& path);

}  // namespace replay
