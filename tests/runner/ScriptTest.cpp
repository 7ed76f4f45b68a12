/*
 * Checks the script parser from text to commands and back, and from text to error message. ParseOk
 * and ParseError wrap ParseScript for the two outcomes; each turns the wrong outcome into a test
 * failure and returns an empty value, so the calling test goes on. Two tables carry most of the
 * grammar: the good lines feed three tests (parsing, formatting, telling expectations apart), and
 * the bad lines pin the messages word for word. The tests after them cover what a single line
 * cannot show: offsets summed over waits, line counting, size limits, line endings and reading
 * from disk.
 */
#include "runner/Script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "runner/Session.h"

namespace runner {

// Readable failures: gtest finds these through the variant's alternatives.
void PrintTo(const Command& command, std::ostream* os) {
    *os << "line " << CommandLine(command) << ": " << FormatCommand(command);
}
// Has to stay outside the unnamed namespace below: gtest finds PrintTo by argument-dependent
// lookup, which searches the namespace of ScriptError itself and does not follow it into an
// unnamed one.
void PrintTo(const ScriptError& error, std::ostream* os) {
    *os << error.Message();
}

namespace {

// Only a label: ParseScript gets the text itself, and this name comes back in Script::file and at
// the front of messages, as in "t.script:1: ...".
constexpr std::string_view kFile = "t.script";

// The script, or a test failure naming the error. The names of pedals, on-screen controls and ad
// networks are the ones their layers know the game's by.
Script ParseOk(std::string_view text, const ParseOptions& options = ScriptNames()) {
    ScriptResult result = ParseScript(text, kFile, options);
    if (const auto* error = std::get_if<ScriptError>(&result)) {
        ADD_FAILURE() << "unexpected error: " << error->Message();
        // ADD_FAILURE does not stop the test, so the caller goes on with a script of no commands.
        // Callers that index into commands must therefore ASSERT the size first.
        return {};
    }
    return std::get<Script>(std::move(result));
}

// The error message, or "" with a test failure when the script parses.
std::string ParseError(std::string_view text, const ParseOptions& options = ScriptNames()) {
    ScriptResult result = ParseScript(text, kFile, options);
    if (const auto* error = std::get_if<ScriptError>(&result)) return error->Message();
    // Reached only when the text parsed. The "" returned next also differs from the message the
    // caller expects, so such a case reports two failures, and this one shows the text.
    ADD_FAILURE() << "expected an error for: " << text;
    return "";
}

// ---------------------------------------------------------------------------------------------

struct GoodLine {
    std::string_view line;
    Command expected;  // line 1
};

// Three tests walk this table, so a new row is parsed, formatted and classified without further
// code. The rows also settle how a bare value gets its type: after "expect pref", 100 is an int,
// 0.5 and 1e3 are floats, and 1.2.3 is a string because it is no number, while "pref set" names
// the type, so 42 can be a string there. A # starts a comment only after a space or tab, which
// keeps a#b whole. The lowest int is written as -2147483647 - 1 because C++ reads 2147483648
// first, and that does not fit an int.
const GoodLine kGoodLines[] = {
    {"wait 1", WaitCommand{1, 1.0}},
    {"wait 0", WaitCommand{1, 0.0}},
    {"wait 0.25", WaitCommand{1, 0.25}},
    {"wait 007.50", WaitCommand{1, 7.5}},
    {"click PlayButton", ClickCommand{1, "PlayButton"}},
    {"click btn_play-2.0", ClickCommand{1, "btn_play-2.0"}},
    {"click \"Play Button\"", ClickCommand{1, "Play Button"}},
    {R"(click "say \"hi\" \\o/")", ClickCommand{1, R"(say "hi" \o/)"}},
    {"key down W", KeyCommand{1, KeyAction::Down, "W"}},
    {"key up Space", KeyCommand{1, KeyAction::Up, "Space"}},
    {"key down Alpha_1", KeyCommand{1, KeyAction::Down, "Alpha_1"}},
    {"pref set hiscore int 42", PrefSetCommand{1, "hiscore", std::int32_t{42}}},
    {"pref set k int -2147483648", PrefSetCommand{1, "k", std::int32_t{-2147483647 - 1}}},
    {"pref set k int 2147483647", PrefSetCommand{1, "k", std::int32_t{2147483647}}},
    {"pref set k int +7", PrefSetCommand{1, "k", std::int32_t{7}}},
    {"pref set volume float 0.5", PrefSetCommand{1, "volume", 0.5f}},
    {"pref set volume float 1", PrefSetCommand{1, "volume", 1.0f}},
    {"pref set volume float -1.5e3", PrefSetCommand{1, "volume", -1500.0f}},
    {"pref set volume float 3E-2", PrefSetCommand{1, "volume", 0.03f}},
    {"pref set \"player name\" string Bob", PrefSetCommand{1, "player name", std::string("Bob")}},
    {"pref set name string \"Bob Smith\"", PrefSetCommand{1, "name", std::string("Bob Smith")}},
    {"pref set name string \"\"", PrefSetCommand{1, "name", std::string()}},
    {"pref set name string 42", PrefSetCommand{1, "name", std::string("42")}},
    {"pref set name string a#b", PrefSetCommand{1, "name", std::string("a#b")}},
    {"expect log \"Level 1 started\"", ExpectLogCommand{1, "Level 1 started"}},
    {"expect log \"\"", ExpectLogCommand{1, ""}},
    {"expect log \"a # b\"", ExpectLogCommand{1, "a # b"}},
    {"expect log \"tab\there\"", ExpectLogCommand{1, "tab\there"}},
    {"expect log \"caf\xC3\xA9\"", ExpectLogCommand{1, "caf\xC3\xA9"}},
    {"expect no-log \"Ad failed\"", ExpectNoLogCommand{1, "Ad failed"}},
    {"expect pref coins 100", ExpectPrefCommand{1, "coins", std::int32_t{100}}},
    {"expect pref coins -3", ExpectPrefCommand{1, "coins", std::int32_t{-3}}},
    {"expect pref volume 0.5", ExpectPrefCommand{1, "volume", 0.5f}},
    {"expect pref volume 1e3", ExpectPrefCommand{1, "volume", 1000.0f}},
    {"expect pref name Bob", ExpectPrefCommand{1, "name", std::string("Bob")}},
    {"expect pref name \"42\"", ExpectPrefCommand{1, "name", std::string("42")}},
    {"expect pref version 1.2.3", ExpectPrefCommand{1, "version", std::string("1.2.3")}},
    {"expect pref name \"a..b\"", ExpectPrefCommand{1, "name", std::string("a..b")}},
    {"expect pref coins 10..20", ExpectPrefCommand{1, "coins", IntRange{10, 20}}},
    {"expect pref coins 5..5", ExpectPrefCommand{1, "coins", IntRange{5, 5}}},
    {"expect pref t -5..-1", ExpectPrefCommand{1, "t", IntRange{-5, -1}}},
    {"expect pref volume 0.25..1", ExpectPrefCommand{1, "volume", FloatRange{0.25f, 1.0f}}},
    {"expect pref volume 0.1..0.2", ExpectPrefCommand{1, "volume", FloatRange{0.1f, 0.2f}}},
    {"expect scene MainMenu", ExpectSceneCommand{1, "MainMenu"}},
    {"expect scene \"Level 01\"", ExpectSceneCommand{1, "Level 01"}},
    {"expect shown Canvas.Panel", ExpectShownCommand{1, "Canvas.Panel"}},
    {"expect hidden LoadingScreen", ExpectHiddenCommand{1, "LoadingScreen"}},
    {"expect text ScoreLabel \"Score: 10\"", ExpectTextCommand{1, "ScoreLabel", "Score: 10"}},
    {"expect text \"Coins Label\" \"\"", ExpectTextCommand{1, "Coins Label", ""}},
    {"place Bus1 0 -3.5 1e2", PlaceCommand{1, "Bus1", 0.0f, -3.5f, 100.0f}},
    {"ads admob interstitial fill 0.5", AdsCommand{1, {"admob", "interstitial", "fill", "0.5"}}},
    {"expect ads luma shows 2", ExpectAdsShowsCommand{1, "luma", 2}},
    {"hold throttle 0.8", HoldCommand{1, "throttle", 0.8f}},
    {"hold steer -1", HoldCommand{1, "steer", -1.0f}},
    {"release", ReleaseCommand{1}},
    {"touch down gas", TouchCommand{1, KeyAction::Down, "gas"}},
    {"touch up left", TouchCommand{1, KeyAction::Up, "left"}},
    {"expect bus speed 40..55.5", ExpectBusSpeedCommand{1, FloatRange{40.0f, 55.5f}}},
    {"expect bus dent 0.05..0.5", ExpectBusDentCommand{1, FloatRange{0.05f, 0.5f}}},
    {"expect bus sparks 1..5", ExpectBusSparksCommand{1, FloatRange{1.0f, 5.0f}}},
    {"expect bus gear 2", ExpectBusGearCommand{1, 2}},
    {"expect bus direction -1", ExpectBusDirectionCommand{1, -1}},
    {"expect coins 350", ExpectCoinsCommand{1, 350}},
    {"expect unlocked 10", ExpectUnlockedCommand{1, 10}},
    // Spacing and trailing comments.
    {"\t wait \t 2  ", WaitCommand{1, 2.0}},
    {"wait 1 # one second", WaitCommand{1, 1.0}},
    {"wait 1\t#tabbed comment \"unclosed", WaitCommand{1, 1.0}},
    {"expect log \"x\" # \"y\"", ExpectLogCommand{1, "x"}},
    {"wait 3\r", WaitCommand{1, 3.0}},
};

TEST(ScriptTest, GoodLinesParse) {
    for (const GoodLine& good : kGoodLines) {
        SCOPED_TRACE(good.line);
        const Script script = ParseOk(good.line);
        // Fatal, since the next lines index element 0. It leaves the whole test, so rows after the
        // failing one are not tried.
        ASSERT_EQ(script.commands.size(), 1u);
        EXPECT_EQ(script.commands[0].command, good.expected);
        // A wait delays what follows it and not itself, so even "wait 1" is due at 0.
        EXPECT_EQ(script.commands[0].at, 0.0);
    }
}

// Compares commands and not text, because a command does not keep its spelling: "wait 007.50" is
// held as 7.5 seconds, and only that number has to survive the round trip.
TEST(ScriptTest, FormattedCommandsParseBackToThemselves) {
    for (const GoodLine& good : kGoodLines) {
        SCOPED_TRACE(good.line);
        // Starts from the expected command rather than from a parsed one, so a fault in parsing
        // the row cannot hide one in formatting.
        const std::string text = FormatCommand(good.expected);
        const Script script = ParseOk(text);
        ASSERT_EQ(script.commands.size(), 1u) << text;
        EXPECT_EQ(script.commands[0].command, good.expected) << text;
    }
}

TEST(ScriptTest, TheExpectCommandsAreTheExpectations) {
    for (const GoodLine& good : kGoodLines) {
        SCOPED_TRACE(good.line);
        // The canonical text is the measure here: a command whose text begins with "expect " must
        // count as an expectation, and one such as "pref set" must not. A new expect command that
        // IsExpectation misses fails once it has a row in the table.
        EXPECT_EQ(IsExpectation(good.expected),
                  FormatCommand(good.expected).starts_with("expect "));
    }
}

struct FormatCase {
    Command command;
    std::string_view text;
};

// Pins the exact spelling, which the round trip leaves open. A float keeps its ".0" because
// "expect pref k 2" would read back as the int 2, and the string 7 is quoted for the same reason.
// Seconds have only one type, so 5.0 is written as plain "wait 5". Names get quotes only when they
// need them ("Play Button" but Play), while the text of a label is quoted even when it is the
// single word x.
TEST(ScriptTest, FormatIsCanonical) {
    const FormatCase cases[] = {
        {WaitCommand{1, 0.25}, "wait 0.25"},
        {WaitCommand{1, 5.0}, "wait 5"},
        {ClickCommand{1, "Play Button"}, "click \"Play Button\""},
        {ClickCommand{1, "Play"}, "click Play"},
        {KeyCommand{1, KeyAction::Up, "W"}, "key up W"},
        {PrefSetCommand{1, "k", 1.0f}, "pref set k float 1.0"},
        {PrefSetCommand{1, "k", std::string("a\"b\\")}, R"(pref set k string "a\"b\\")"},
        {ExpectPrefCommand{1, "k", 2.0f}, "expect pref k 2.0"},
        {ExpectPrefCommand{1, "k", std::string("7")}, "expect pref k \"7\""},
        {ExpectPrefCommand{1, "k", FloatRange{1.0f, 2.5f}}, "expect pref k 1.0..2.5"},
        {ExpectPrefCommand{1, "k", IntRange{-1, 3}}, "expect pref k -1..3"},
        {ExpectTextCommand{1, "Label", "x"}, "expect text Label \"x\""},
        {PlaceCommand{1, "Bus1", 1.0f, -2.5f, 30.0f}, "place Bus1 1.0 -2.5 30.0"},
    };
    for (const FormatCase& c : cases) EXPECT_EQ(FormatCommand(c.command), c.text);
}

// ---------------------------------------------------------------------------------------------

struct BadLine {
    // May hold bytes that are not text, even a NUL, which is why it is a view with a length of its
    // own.
    std::string_view line;
    // The whole message, file and line included, compared for equality: rewording a message in the
    // parser means changing its rows here.
    std::string_view message;
};

// Most rows follow one pattern: what was expected, after which accepted words, and what stood
// there instead, with its quotes if it had them. So '"1"' differs from '1', and a quoted "wait" is
// no command. Control characters are refused even inside a comment, and the column counts from 1:
// in "wait\x01 1" the byte follows four letters, hence column 5. Of two trailing carriage returns
// one belongs to the line ending and the other is refused at column 7. The row with \0 gives its
// length, 7, because a view made from the bare literal would end before the NUL.
const BadLine kBadLines[] = {
    {"ads admob \"fill\" never",
     "t.script:1: expected an ad network setting after 'ads admob', got '\"fill\"'"},
    {"hold throttle 2", "t.script:1: a pedal value lies in -1..1, got '2'"},
    {"hold gas 1",
     "t.script:1: expected throttle|brake|steer|clutch|handbrake|boost after 'hold', got 'gas'"},
    {"touch down throttle",
     "t.script:1: expected 'left', 'right', 'gas', 'brake', 'handbrake' or 'wheel' after 'touch "
     "down', "
     "got 'throttle'"},
    {"touch press gas", "t.script:1: expected 'down' or 'up' after 'touch', got 'press'"},
    {"expect bus speed fast",
     "t.script:1: expected a range A..B after 'expect bus speed', got 'fast'"},
    {"expect bus dent deep",
     "t.script:1: expected a range A..B after 'expect bus dent', got 'deep'"},
    {"ads", "t.script:1: expected an ad network setting after 'ads', got end of line"},
    {"expect ads luma shows -1", "t.script:1: a count must not be negative, got '-1'"},
    {"expect coins -5", "t.script:1: a count must not be negative, got '-5'"},
    {"expect unlocked", "t.script:1: expected a count after 'expect unlocked', got end of line"},
    {"expect ads yahoo shows 1",
     "t.script:1: expected admob|ironsource|facebook|luma after 'expect ads', got 'yahoo'"},
    {"expect ads luma show 1", "t.script:1: expected 'shows' after 'expect ads luma', got 'show'"},
    {"place Bus1 1 2",
     "t.script:1: expected a number for Z after 'place Bus1 1 2', got end of line"},
    {"place Bus1 1 up 3", "t.script:1: expected a number for Y after 'place Bus1 1', got 'up'"},
    {"jump 3", "t.script:1: unknown command 'jump'"},
    {"Wait 1", "t.script:1: unknown command 'Wait'"},
    {"\"wait\" 1", "t.script:1: unknown command '\"wait\"'"},
    {"wait", "t.script:1: expected a number of seconds after 'wait', got end of line"},
    {"wait abc", "t.script:1: expected a number of seconds after 'wait', got 'abc'"},
    {"wait \"1\"", "t.script:1: expected a number of seconds after 'wait', got '\"1\"'"},
    {"wait -1", "t.script:1: seconds must not be negative, got '-1'"},
    {"wait -0.5", "t.script:1: seconds must not be negative, got '-0.5'"},
    {"wait 1e3", "t.script:1: expected a number of seconds after 'wait', got '1e3'"},
    {"wait .5", "t.script:1: expected a number of seconds after 'wait', got '.5'"},
    {"wait 1.", "t.script:1: expected a number of seconds after 'wait', got '1.'"},
    {"wait inf", "t.script:1: expected a number of seconds after 'wait', got 'inf'"},
    {"wait nan", "t.script:1: expected a number of seconds after 'wait', got 'nan'"},
    {"wait 1 2", "t.script:1: unexpected '2' after 'wait 1' (usage: wait SECONDS)"},
    {"wait 1#x", "t.script:1: expected a number of seconds after 'wait', got '1#x'"},
    {"click", "t.script:1: expected a button name after 'click', got end of line"},
    {"click a/b",
     "t.script:1: expected a button name after 'click', got 'a/b' (names are letters, digits, _ "
     "- . or a quoted string)"},
    {"click \"\"",
     "t.script:1: expected a button name after 'click', got '\"\"' (names are letters, digits, _ "
     "- . or a quoted string)"},
    {"click A B", "t.script:1: unexpected 'B' after 'click A' (usage: click BUTTON_OBJECT_NAME)"},
    {"key", "t.script:1: expected 'down' or 'up' after 'key', got end of line"},
    {"key left W", "t.script:1: expected 'down' or 'up' after 'key', got 'left'"},
    {"key down", "t.script:1: expected a key name after 'key down', got end of line"},
    {"key down W-1", "t.script:1: expected a key name after 'key down', got 'W-1'"},
    {"key down \"W\"", "t.script:1: expected a key name after 'key down', got '\"W\"'"},
    {"key up W X", "t.script:1: unexpected 'X' after 'key up W' (usage: key down|up KEYNAME)"},
    {"pref", "t.script:1: expected 'set' after 'pref', got end of line"},
    {"pref get x", "t.script:1: expected 'set' after 'pref', got 'get'"},
    {"pref \"set\" x", "t.script:1: expected 'set' after 'pref', got '\"set\"'"},
    {"pref set", "t.script:1: expected a preference key after 'pref set', got end of line"},
    {"pref set k",
     "t.script:1: expected 'int', 'float' or 'string' after 'pref set k', got end of line"},
    {"pref set k bool 1",
     "t.script:1: expected 'int', 'float' or 'string' after 'pref set k', got 'bool'"},
    {"pref set k int", "t.script:1: expected an int value after 'pref set k int', got end of line"},
    {"pref set k int 1.5", "t.script:1: expected an int value after 'pref set k int', got '1.5'"},
    {"pref set k int \"5\"",
     "t.script:1: expected an int value after 'pref set k int', got '\"5\"'"},
    {"pref set k int 2147483648", "t.script:1: int value out of range: '2147483648'"},
    {"pref set k int -2147483649", "t.script:1: int value out of range: '-2147483649'"},
    {"pref set k float abc",
     "t.script:1: expected a float value after 'pref set k float', got 'abc'"},
    {"pref set k float inf",
     "t.script:1: expected a float value after 'pref set k float', got 'inf'"},
    {"pref set k float nan",
     "t.script:1: expected a float value after 'pref set k float', got 'nan'"},
    {"pref set k float 0x10",
     "t.script:1: expected a float value after 'pref set k float', got '0x10'"},
    {"pref set k float 1e39", "t.script:1: float value out of range: '1e39'"},
    {"pref set k string",
     "t.script:1: expected a string value after 'pref set k string', got end of line"},
    {"pref set k string a b",
     "t.script:1: unexpected 'b' after 'pref set k string a' (usage: pref set KEY "
     "int|float|string VALUE)"},
    {"expect",
     "t.script:1: expected 'log', 'no-log', 'pref', 'scene', 'shown', 'hidden', 'text', 'ads', "
     "'coins', 'unlocked' or 'bus' after 'expect', got end of line"},
    {"expect sound x",
     "t.script:1: expected 'log', 'no-log', 'pref', 'scene', 'shown', 'hidden', 'text', 'ads', "
     "'coins', 'unlocked' or 'bus' after 'expect', got 'sound'"},
    {"expect log", "t.script:1: expected a quoted string after 'expect log', got end of line"},
    {"expect log hello", "t.script:1: expected a quoted string after 'expect log', got 'hello'"},
    {"expect log \"a\" \"b\"",
     "t.script:1: unexpected '\"b\"' after 'expect log \"a\"' (usage: expect log \"TEXT\")"},
    {"expect no-log",
     "t.script:1: expected a quoted string after 'expect no-log', got end of line"},
    {"expect log \"abc", "t.script:1: unterminated string"},
    {"expect log \"abc\\", "t.script:1: unterminated string"},
    {"expect log \"abc\\\"", "t.script:1: unterminated string"},
    {R"(expect log "a\nb")",
     R"(t.script:1: unknown escape '\n' in string (only \" and \\ are allowed))"},
    {"expect log \"abc\"def", "t.script:1: expected a space after the closing quote of '\"abc\"'"},
    {"expect log \"abc\"#x", "t.script:1: expected a space after the closing quote of '\"abc\"'"},
    {"expect log abc\"def\" x",
     "t.script:1: unexpected '\"' inside the word 'abc\"def\"' (quote the whole word)"},
    {"expect pref k",
     "t.script:1: expected a value or a range A..B after 'expect pref k', got end of line"},
    {"expect pref k 5..3", "t.script:1: empty range '5..3': the low bound comes first"},
    {"expect pref k 1.5..-1", "t.script:1: empty range '1.5..-1': the low bound comes first"},
    {"expect pref k a..b",
     "t.script:1: expected a numeric range A..B after 'expect pref k', got 'a..b' (quote a string "
     "value)"},
    {"expect pref k 1..",
     "t.script:1: expected a numeric range A..B after 'expect pref k', got '1..' (quote a string "
     "value)"},
    {"expect pref k 1...2",
     "t.script:1: expected a numeric range A..B after 'expect pref k', got '1...2' (quote a "
     "string value)"},
    {"expect pref k 1..99999999999", "t.script:1: int value out of range: '99999999999'"},
    {"expect pref k 99999999999", "t.script:1: int value out of range: '99999999999'"},
    {"expect pref k 1e39", "t.script:1: float value out of range: '1e39'"},
    {"expect pref k 1 2",
     "t.script:1: unexpected '2' after 'expect pref k 1' (usage: expect pref KEY VALUE|A..B)"},
    {"expect scene", "t.script:1: expected a scene name after 'expect scene', got end of line"},
    {"expect shown", "t.script:1: expected an object name after 'expect shown', got end of line"},
    {"expect hidden a:b",
     "t.script:1: expected an object name after 'expect hidden', got 'a:b' (names are letters, "
     "digits, _ - . or a quoted string)"},
    {"expect text Label",
     "t.script:1: expected a quoted string after 'expect text Label', got end of line"},
    {"expect text Label hi",
     "t.script:1: expected a quoted string after 'expect text Label', got 'hi'"},
    {"expect  text\t\"My Label\"  hi",
     "t.script:1: expected a quoted string after 'expect text \"My Label\"', got 'hi'"},
    {std::string_view("wait\x01 1"), "t.script:1: control character 0x01 at column 5"},
    {std::string_view("wait 1\x7f"), "t.script:1: control character 0x7f at column 7"},
    {std::string_view("wait 1\0", 7), "t.script:1: control character 0x00 at column 7"},
    {std::string_view("wait 1\r\r"), "t.script:1: control character 0x0d at column 7"},
    {std::string_view("# comment\x1b"), "t.script:1: control character 0x1b at column 10"},
};

TEST(ScriptTest, BadLinesAreRefusedWithAClearMessage) {
    for (const BadLine& bad : kBadLines) {
        SCOPED_TRACE(bad.line);
        // Uses the default options, so the names listed in the messages, such as
        // admob|ironsource|facebook|luma, are those ScriptNames() returns. A change to those lists
        // changes these rows too.
        EXPECT_EQ(ParseError(bad.line), bad.message);
    }
}

// The names of pedals, on-screen controls and ad networks are the lists the options hand in;
// without a list any identifier is taken and the usage shows a placeholder.
TEST(ScriptTest, ListedNamesComeFromTheOptions) {
    // Empty lists, so the form of the word is the only check: gas passes, but "gas" in quotes, a-b
    // and x.y do not.
    const ParseOptions none;
    ParseOptions oneEach;
    oneEach.pedals = {"pedal_a"};
    oneEach.touchControls = {"pad"};
    // Two names, to show how the message joins several: net1|net2.
    oneEach.networks = {"net1", "net2"};
    const struct {
        std::string_view line;
        // A reference, so the rows share the two sets above. A temporary bound here lives as long
        // as the array, because the array is an aggregate initialized with braces.
        const ParseOptions& options;
        std::string_view message;
    } refused[] = {
        {"hold \"gas\" 1", none, "t.script:1: expected a pedal after 'hold', got '\"gas\"'"},
        {"touch down a-b", none,
         "t.script:1: expected an on-screen control after 'touch down', got 'a-b'"},
        {"expect ads x.y shows 1", none,
         "t.script:1: expected an ad network after 'expect ads', got 'x.y'"},
        {"hold gas 1 2", none,
         "t.script:1: unexpected '2' after 'hold gas 1' (usage: hold PEDAL VALUE)"},
        {"expect ads x shows 1 2", none,
         "t.script:1: unexpected '2' after 'expect ads x shows 1' (usage: expect ads NETWORK "
         "shows N)"},
        {"hold throttle 1", oneEach, "t.script:1: expected pedal_a after 'hold', got 'throttle'"},
        {"touch up gas", oneEach, "t.script:1: expected 'pad' after 'touch up', got 'gas'"},
        {"expect ads luma shows 1", oneEach,
         "t.script:1: expected net1|net2 after 'expect ads', got 'luma'"},
        {"hold steer 1 2", ScriptNames(),
         "t.script:1: unexpected '2' after 'hold steer 1' (usage: hold "
         "throttle|brake|steer|clutch|handbrake|boost VALUE)"},
        {"touch up gas x", ScriptNames(),
         "t.script:1: unexpected 'x' after 'touch up gas' (usage: touch down|up "
         "left|right|gas|brake|handbrake|wheel)"},
        {"expect ads luma shows 1 2", ScriptNames(),
         "t.script:1: unexpected '2' after 'expect ads luma shows 1' (usage: expect ads "
         "admob|ironsource|facebook|luma shows N)"},
    };
    for (const auto& bad : refused) {
        SCOPED_TRACE(bad.line);
        EXPECT_EQ(ParseError(bad.line, bad.options), bad.message);
    }

    // Three of these four lines carry names that the default lists refuse (gas as a pedal,
    // throttle as an on-screen control, yahoo as a network), so they parse only because the lists
    // are empty.
    const Script script = ParseOk(
        "hold gas 1\ntouch down throttle\nexpect ads yahoo shows 0\n"
        "hold pedal_a 0.5\n",
        none);
    ASSERT_EQ(script.commands.size(), 4u);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces, which the preprocessor does not treat as grouping.
    EXPECT_EQ(script.commands[0].command, (Command{HoldCommand{1, "gas", 1.0f}}));
    EXPECT_EQ(script.commands[1].command, (Command{TouchCommand{2, KeyAction::Down, "throttle"}}));
    EXPECT_EQ(script.commands[2].command, (Command{ExpectAdsShowsCommand{3, "yahoo", 0}}));
    // The accepting side of the lists: each name used is listed, and net2 shows that the search
    // goes past the first entry.
    EXPECT_EQ(ParseOk("hold pedal_a 0.5\ntouch up pad\nexpect ads net2 shows 1\n", oneEach)
                  .commands.size(),
              3u);
}

TEST(ScriptTest, LongWordsAreCutInMessages) {
    // 400 nines are far above the largest double, about 1.8e308, so the number is well formed but
    // out of range. The message keeps the first 60 characters and puts "..." for the rest.
    const std::string digits(400, '9');
    EXPECT_EQ(ParseError("wait " + digits),
              "t.script:1: number of seconds out of range: '" + std::string(60, '9') + "...'");
}

TEST(ScriptTest, LineLengthIsLimited) {
    // Exactly kMaxLineLength bytes: two for "# " and the rest x. Being a comment it gives no
    // commands, so the length is all that is tested.
    const std::string longest = "# " + std::string(kMaxLineLength - 2, 'x');
    EXPECT_TRUE(ParseOk(longest).commands.empty());
    // The line ending is not counted; otherwise these two extra bytes would push the line over the
    // limit.
    EXPECT_TRUE(ParseOk(longest + "\r\n").commands.empty());
    EXPECT_EQ(ParseError("wait 1\n" + longest + "x\n"),
              "t.script:2: line is longer than 4096 bytes");
}

TEST(ScriptTest, ScriptSizeIsLimited) {
    // One byte over the limit, all newlines, so no single line is too long and only the total can
    // be at fault. The message has no line number because the text is refused as a whole.
    const std::string text(kMaxScriptFileSize + 1, '\n');
    EXPECT_EQ(ParseError(text), "t.script: script is larger than 4194304 bytes");
}

// ---------------------------------------------------------------------------------------------

TEST(ScriptTest, EachCommandRunsAtTheSumOfEarlierWaits) {
    const Script script = ParseOk(
        "pref set coins int 5\n"
        "click Play\n"
        "wait 1.5\n"
        "expect scene Level1\n"
        "wait 0\n"
        "key down W\n"
        "wait 2.25\n"
        "key up W\n");
    ASSERT_EQ(script.commands.size(), 8u);
    // One offset for each command, the waits included, and a wait carries the moment it begins. So
    // "wait 1.5" is still at 0 and the expect after it at 1.5; "wait 0" moves nothing; "wait 2.25"
    // begins at 1.5, which puts the last command at 1.5 + 2.25 = 3.75. These values are exact in
    // binary, so comparing doubles with == holds.
    const double expected[] = {0.0, 0.0, 0.0, 1.5, 1.5, 1.5, 1.5, 3.75};
    for (std::size_t i = 0; i < script.commands.size(); ++i) {
        EXPECT_EQ(script.commands[i].at, expected[i]) << "command " << i;
    }
    // The sum of the waits, which is also the offset that a further command at the end would get.
    EXPECT_EQ(script.duration, 3.75);
    EXPECT_EQ(script.file, kFile);
}

TEST(ScriptTest, TotalWaitMustStayFinite) {
    // Fits a double on its own, so the first wait is accepted. Twice this is 2e308, beyond the
    // largest double, so the sum would become infinite, and the error is put on the line that
    // causes it.
    const std::string huge = "1" + std::string(308, '0');  // 1e308
    EXPECT_EQ(ParseError("wait " + huge + "\nwait " + huge + "\n"),
              "t.script:2: total of the waits is out of range");
}

TEST(ScriptTest, CommentsAndBlankLinesKeepLineNumbers) {
    const Script script = ParseOk(
        "# A scenario\n"
        "\n"
        "   \t\n"
        "  # indented comment\n"
        "wait 1\n"
        "\n"
        "click Play # go\n");
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(CommandLine(script.commands[0].command), 5);
    EXPECT_EQ(CommandLine(script.commands[1].command), 7);
    EXPECT_EQ(ParseError("# one\n\nwait 1\n\njump\n"), "t.script:5: unknown command 'jump'");
}

TEST(ScriptTest, EmptyScriptHasNoCommands) {
    // An empty text is a valid script and not an error; it has nothing to run and lasts no time.
    const Script script = ParseOk("");
    EXPECT_TRUE(script.commands.empty());
    EXPECT_EQ(script.duration, 0.0);
}

TEST(ScriptTest, LineEndingsAndByteOrderMark) {
    // Covers three things at once: a byte order mark at the very start is skipped, \r\n ends a
    // line as \n does, and the last line counts without a line ending.
    const Script script = ParseOk("\xEF\xBB\xBFwait 1\r\nclick Play\r\nwait 2");
    ASSERT_EQ(script.commands.size(), 3u);
    EXPECT_EQ(script.commands[1].command, (Command{ClickCommand{2, "Play"}}));
    EXPECT_EQ(script.commands[2].command, (Command{WaitCommand{3, 2.0}}));
    // Anywhere but at the start of the text the same three bytes are ordinary ones and become part
    // of the word, so the command is unknown.
    EXPECT_EQ(ParseError("wait 1\n\xEF\xBB\xBFwait 1\n"),
              "t.script:2: unknown command '\xEF\xBB\xBFwait'");
}

TEST(ScriptTest, StopsAtTheFirstBadLine) {
    EXPECT_EQ(ParseError("wait 1\nwait x\njump\n"),
              "t.script:2: expected a number of seconds after 'wait', got 'x'");
}

TEST(ScriptTest, KeyNamesAreCheckedByTheEngineTable) {
    ParseOptions options;
    // With this function set, it decides which key names are taken, in place of the check on their
    // form. That lets "Keypad+" through, which is no identifier, and refuses "Foo", which is one.
    options.isKeyName = [](std::string_view name) {
        return name == "W" || name == "Space" || name == "Keypad+";
    };
    const Script script = ParseOk("key down W\nkey up Keypad+\n", options);
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[1].command, (Command{KeyCommand{2, KeyAction::Up, "Keypad+"}}));
    EXPECT_EQ(ParseError("key down Foo\n", options), "t.script:1: unknown key name 'Foo'");
    // The same name under the default options is judged by its form alone, and the + makes it fail
    // with the general message instead of "unknown key name".
    EXPECT_EQ(ParseError("key down Keypad+\n"),
              "t.script:1: expected a key name after 'key down', got 'Keypad+'");
}

// The scenario language's reference names each command of the grammar at the start of a line.
TEST(ScriptTest, TheReferenceListsEveryCommand) {
    // Three folders up from this source file is the root of the source tree, so the test reads the
    // documentation in place and needs the sources on disk.
    const auto readme = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                        "docs" / "scripts.md";
    std::ifstream in(readme);
    ASSERT_TRUE(in) << readme;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (const std::string& name : CommandNames()) {
        // The four spaces are how Markdown marks a code line, so a command mentioned only in
        // running text does not count as listed.
        const std::string start = "    " + name;
        const bool listed = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            // The name must end where the line does or be followed by a space; a bare prefix would
            // let a line starting with "waiting" pass for "wait". The comparison of sizes covers a
            // command without arguments, such as release.
            return line.starts_with(start) &&
                   (line.size() == start.size() || line[start.size()] == ' ');
        });
        EXPECT_TRUE(listed) << name;
    }
}

TEST(ScriptTest, ErrorMessageNamesFileAndLine) {
    EXPECT_EQ((ScriptError{"a.script", 3, "bad"}).Message(), "a.script:3: bad");
    EXPECT_EQ((ScriptError{"a.script", 0, "unreadable"}).Message(), "a.script: unreadable");
}

// ---------------------------------------------------------------------------------------------

std::filesystem::path TempDir() {
    // The environment can choose the folder; when the variable is not set, the system's temporary
    // folder is used.
    const char* fromCmake = std::getenv("BUSGAME_TEST_TMP");
    std::filesystem::path dir = fromCmake != nullptr ? std::filesystem::path(fromCmake)
                                                     : std::filesystem::temp_directory_path();
    dir /= "ScriptTest";
    // Does nothing when the folder is already there, so repeated calls are fine. The files are not
    // removed afterwards, and the tests keep apart by using different names in it.
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(ScriptTest, LoadScriptFileReadsAndNamesTheFile) {
    const std::string path = (TempDir() / "good.script").string();
    // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
    // the file before LoadScriptFile opens it. Binary mode writes the bytes as they stand.
    std::ofstream(path, std::ios::binary) << "wait 1\nclick Play\n";
    ScriptResult result = LoadScriptFile(path);
    ASSERT_TRUE(std::holds_alternative<Script>(result));
    EXPECT_EQ(std::get<Script>(result).file, path);
    EXPECT_EQ(std::get<Script>(result).commands.size(), 2u);

    // A parse error in a file carries the path as it was given, where the tests above see the
    // label handed to ParseScript.
    const std::string bad = (TempDir() / "bad.script").string();
    std::ofstream(bad, std::ios::binary) << "wait 1\njump\n";
    result = LoadScriptFile(bad);
    ASSERT_TRUE(std::holds_alternative<ScriptError>(result));
    EXPECT_EQ(std::get<ScriptError>(result).Message(), bad + ":2: unknown command 'jump'");
}

TEST(ScriptTest, LoadScriptFileReportsAnUnreadableFile) {
    // This name is not written by the tests here, so the file is absent even when the folder
    // remains from an earlier run. The text in parentheses is the system's own description of the
    // error.
    const std::string missing = (TempDir() / "missing.script").string();
    ScriptResult result = LoadScriptFile(missing);
    ASSERT_TRUE(std::holds_alternative<ScriptError>(result));
    EXPECT_EQ(std::get<ScriptError>(result).Message(),
              missing + ": cannot read the file (No such file or directory)");

    // On Linux a folder can be opened for reading and fails only when it is read, so this case
    // needs the error of the read itself to be reported, not just that of the open.
    const std::string dir = TempDir().string();
    result = LoadScriptFile(dir);
    ASSERT_TRUE(std::holds_alternative<ScriptError>(result));
    EXPECT_EQ(std::get<ScriptError>(result).Message(),
              dir + ": cannot read the file (Is a directory)");
}

TEST(ScriptTest, LoadScriptFileRefusesAnOversizedFile) {
    const std::string path = (TempDir() / "huge.script").string();
    // One byte past the limit, as in the test on text. The message says "file" where ParseScript
    // says "script", which shows that LoadScriptFile applies the limit itself.
    std::ofstream(path, std::ios::binary) << std::string(kMaxScriptFileSize + 1, '\n');
    ScriptResult result = LoadScriptFile(path);
    ASSERT_TRUE(std::holds_alternative<ScriptError>(result));
    EXPECT_EQ(std::get<ScriptError>(result).Message(),
              path + ": file is larger than 4194304 bytes");
}

}  // namespace
}  // namespace runner
