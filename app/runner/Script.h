#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Scenario scripts: plain text, one command a line, parsed whole before the run starts so a bad
// script is refused before the first frame. The parser only checks and orders the commands; the
// runner's executor carries them out.
namespace runner {

// Every command carries the 1-based line it came from, for progress and failure messages.

// `wait SECONDS`: let game frames run for this many seconds (finite, >= 0).
struct WaitCommand {
    int line = 0;
    double seconds = 0.0;
    bool operator==(const WaitCommand&) const = default;
};

// `click BUTTON_OBJECT_NAME`: press the named button.
struct ClickCommand {
    int line = 0;
    std::string object;
    bool operator==(const ClickCommand&) const = default;
};

enum class KeyAction { Down, Up };

// `key down|up KEYNAME`.
struct KeyCommand {
    int line = 0;
    KeyAction action = KeyAction::Down;
    std::string key;
    bool operator==(const KeyCommand&) const = default;
};

// A typed preference value, as written by `pref set` (int fits 32 bits, float is finite).
using PrefValue = std::variant<std::int32_t, float, std::string>;

// `pref set KEY int|float|string VALUE`.
struct PrefSetCommand {
    int line = 0;
    std::string key;
    PrefValue value;
    bool operator==(const PrefSetCommand&) const = default;
};

// `expect log "TEXT"`: this exact line has been logged at least once so far.
struct ExpectLogCommand {
    int line = 0;
    std::string text;
    bool operator==(const ExpectLogCommand&) const = default;
};

// `expect no-log "TEXT"`: this exact line has not been logged so far.
struct ExpectNoLogCommand {
    int line = 0;
    std::string text;
    bool operator==(const ExpectNoLogCommand&) const = default;
};

// Inclusive ranges for `expect pref KEY A..B`. Both bounds written as integers make an IntRange
// (compare with GetInt); otherwise a FloatRange (compare with GetFloat; the bounds are parsed as
// float, so `0.1..0.2` holds a stored 0.2f).
struct IntRange {
    std::int32_t low = 0;
    std::int32_t high = 0;
    bool operator==(const IntRange&) const = default;
};
struct FloatRange {
    float low = 0.0f;
    float high = 0.0f;
    bool operator==(const FloatRange&) const = default;
};

// The preference store does not record a key's type, so the spelling of the expected value picks
// the getter: `42` an int, `4.2` or `4e2` a float, a quoted string or any other bare word a
// string, `A..B` a range.
using PrefExpectation = std::variant<std::int32_t, float, std::string, IntRange, FloatRange>;

// `expect pref KEY VALUE` or `expect pref KEY A..B`.
struct ExpectPrefCommand {
    int line = 0;
    std::string key;
    PrefExpectation expected;
    bool operator==(const ExpectPrefCommand&) const = default;
};

// `expect scene NAME`: the active scene is this one.
struct ExpectSceneCommand {
    int line = 0;
    std::string scene;
    bool operator==(const ExpectSceneCommand&) const = default;
};

// `expect shown OBJECT_NAME`: an active object has this name.
struct ExpectShownCommand {
    int line = 0;
    std::string object;
    bool operator==(const ExpectShownCommand&) const = default;
};

// `expect hidden OBJECT_NAME`: no active object has this name.
struct ExpectHiddenCommand {
    int line = 0;
    std::string object;
    bool operator==(const ExpectHiddenCommand&) const = default;
};

// `expect text OBJECT_NAME "TEXT"`: the object's UI text is exactly this.
struct ExpectTextCommand {
    int line = 0;
    std::string object;
    std::string text;
    bool operator==(const ExpectTextCommand&) const = default;
};

// `place OBJECT_NAME X Y Z`: moves an object to a world position, as a tester's teleport.
struct PlaceCommand {
    int line = 0;
    std::string object;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool operator==(const PlaceCommand&) const = default;
};

// `ads WORDS...`: configures the simulated ad networks; the words are checked by
// ParseOptions::checkAds and carried out by the ad networks' own command interface.
struct AdsCommand {
    int line = 0;
    std::vector<std::string> words;
    bool operator==(const AdsCommand&) const = default;
};

// `expect ads NETWORK shows N`: the network has shown exactly N ads so far.
struct ExpectAdsShowsCommand {
    int line = 0;
    std::string network;
    std::int32_t shows = 0;
    bool operator==(const ExpectAdsShowsCommand&) const = default;
};

// `expect coins N`: the coin balance ("Total_Coins") is exactly N.
struct ExpectCoinsCommand {
    int line = 0;
    std::int32_t coins = 0;
    bool operator==(const ExpectCoinsCommand&) const = default;
};

// `expect unlocked N`: the highest unlocked level index ("Unlock_Levels") is exactly N.
struct ExpectUnlockedCommand {
    int line = 0;
    std::int32_t level = 0;
    bool operator==(const ExpectUnlockedCommand&) const = default;
};

// `hold PEDAL VALUE`: the scripted driver holds one of its axes (kit::ScriptedAxis; steer -1 full
// left .. 1 full right, the others 0..1) until changed or released.
struct HoldCommand {
    int line = 0;
    std::string control;
    float value = 0.0f;
    bool operator==(const HoldCommand&) const = default;
};

// `touch down|up CONTROL`: a finger presses or lets go of an on-screen control of the level
// (kit::TouchControl). Each control has a finger of its own, so several may be
// held at once.
struct TouchCommand {
    int line = 0;
    KeyAction action = KeyAction::Down;
    std::string control;
    bool operator==(const TouchCommand&) const = default;
};

// `release`: the scripted driver lets go of every pedal.
struct ReleaseCommand {
    int line = 0;
    bool operator==(const ReleaseCommand&) const = default;
};

// `expect bus speed A..B`: the player's bus drives at A to B km/h.
struct ExpectBusSpeedCommand {
    int line = 0;
    FloatRange speed;
    bool operator==(const ExpectBusSpeedCommand&) const = default;
};

// `expect bus gear N`: the bus is in gear N (1 = first; reverse runs on gear 1).
struct ExpectBusGearCommand {
    int line = 0;
    std::int32_t gear = 0;
    bool operator==(const ExpectBusGearCommand&) const = default;
};

// `expect bus direction N`: 1 forward, 0 neutral, -1 reverse.
struct ExpectBusDirectionCommand {
    int line = 0;
    std::int32_t direction = 0;
    bool operator==(const ExpectBusDirectionCommand&) const = default;
};

// `expect bus dent A..B`: the deepest dent of the player's bus body is A to B metres deep.
struct ExpectBusDentCommand {
    int line = 0;
    FloatRange dent;
    bool operator==(const ExpectBusDentCommand&) const = default;
};

// `expect bus sparks A..B`: A to B of the bus's contact sparkles are playing.
struct ExpectBusSparksCommand {
    int line = 0;
    FloatRange sparks;
    bool operator==(const ExpectBusSparksCommand&) const = default;
};

// Adding a command: a struct here (line first, then one field per argument, in order), an
// alternative in this variant, and a row in the grammar table in Script.cpp, which reads it,
// formats it and says whether it is an expectation; the executor then carries it out.
using Command =
    std::variant<WaitCommand, ClickCommand, KeyCommand, PrefSetCommand, ExpectLogCommand,
                 ExpectNoLogCommand, ExpectPrefCommand, ExpectSceneCommand, ExpectShownCommand,
                 ExpectHiddenCommand, ExpectTextCommand, PlaceCommand, AdsCommand,
                 ExpectAdsShowsCommand, ExpectCoinsCommand, ExpectUnlockedCommand, HoldCommand,
                 TouchCommand, ReleaseCommand, ExpectBusSpeedCommand, ExpectBusGearCommand,
                 ExpectBusDirectionCommand, ExpectBusDentCommand, ExpectBusSparksCommand>;

// A command with the game time at which it runs: the sum of the waits before it. Commands at 0
// run before the first frame; a wait's own `at` is when it starts.
struct TimedCommand {
    double at = 0.0;
    Command command;
    bool operator==(const TimedCommand&) const = default;
};

struct Script {
    std::string file;
    std::vector<TimedCommand> commands;  // in script order
    double duration = 0.0;               // sum of every wait, seconds
};

// A refused script. line is 0 when the problem is the whole file (unreadable, too large).
struct ScriptError {
    std::string file;
    int line = 0;
    std::string reason;
    // "FILE:LINE: REASON", or "FILE: REASON" when line is 0.
    std::string Message() const;
    bool operator==(const ScriptError&) const = default;
};

struct ParseOptions {
    // Accepts the engine's key names; when empty, any identifier (letters, digits, _) is taken.
    std::function<bool(std::string_view)> isKeyName;
    // Checks the words of an `ads` command: an empty string accepts them, else the reason.
    // When empty, any words are taken.
    std::function<std::string(const std::vector<std::string>&)> checkAds;
    // The names `hold`, `touch` and `expect ads` take, from the layers that own them: the
    // scripted driver's axes, the on-screen controls, the ad networks. When a list is empty, any
    // identifier is taken there, and the executor refuses a name its layer does not know.
    std::vector<std::string> pedals;
    std::vector<std::string> touchControls;
    std::vector<std::string> networks;
};

// Longest line accepted, in bytes without the line break.
inline constexpr std::size_t kMaxLineLength = 4096;
// Largest script file LoadScriptFile reads, in bytes.
inline constexpr std::size_t kMaxScriptFileSize = 4 * 1024 * 1024;

using ScriptResult = std::variant<Script, ScriptError>;

// Parses a whole script; stops at the first bad line. fileName only labels the result and errors.
// Lines end with \n or \r\n.
ScriptResult ParseScript(std::string_view text, std::string_view fileName,
                         const ParseOptions& options = {});

// Reads and parses a script file; an unreadable or oversized file is an error naming the file.
ScriptResult LoadScriptFile(const std::string& path, const ParseOptions& options = {});

// The line number a command came from.
int CommandLine(const Command& command);

// Canonical script text for a command (no line break): parsing it gives the same command back.
// For progress output and failure messages.
std::string FormatCommand(const Command& command);

// Every command's name, in the grammar's order: "wait", "click", ..., "expect bus sparks".
std::vector<std::string> CommandNames();

// Whether the command checks the game (`expect ...`) rather than acting on it: expectations are
// counted, and a failed one stops the run.
bool IsExpectation(const Command& command);

}  // namespace runner
