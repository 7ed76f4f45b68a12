/*
 * Turns scenario text into a Script of timed commands, and commands back into canonical text.
 * ParseScript cuts the text into lines, and ParseLine splits a line into words, finds the grammar
 * row whose name they begin with and lets that row's argument kinds consume the rest through a
 * LineReader. One table, built by Grammar, drives parsing, formatting, usage text and the split
 * into actions and expectations. Parsing stops at the first error, which carries the file name and
 * a line number. Waits add up to the start times of the commands after them.
 */
#include "runner/Script.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>
#include <tuple>
#include <utility>

namespace runner {
namespace {

// ---------------------------------------------------------------------------------------------
// Characters and literals. ASCII only and locale-free, so every machine reads a script alike.

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsIdentifierChar(char c) {
    return IsLetter(c) || IsDigit(c) || c == '_';
}
bool IsNameChar(char c) {
    return IsIdentifierChar(c) || c == '-' || c == '.';
}

// An empty string fails although no character breaks the predicate, so an empty text counts
// neither as a name word nor as an identifier.
bool AllOf(std::string_view s, bool (*pred)(char)) {
    if (s.empty()) return false;
    for (char c : s) {
        if (!pred(c)) return false;
    }
    return true;
}

bool IsNameWord(std::string_view s) {
    return AllOf(s, IsNameChar);
}
bool IsIdentifier(std::string_view s) {
    return AllOf(s, IsIdentifierChar);
}

// Skips a run of digits at pos; false when there is none.
bool SkipDigits(std::string_view s, std::size_t& pos) {
    // pos moves past the digits even when the caller later rejects the text, so callers treat pos
    // as meaningful only while every step succeeds.
    const std::size_t start = pos;
    while (pos < s.size() && IsDigit(s[pos])) ++pos;
    return pos > start;
}

// DIGITS [. DIGITS]: the spelling of a number of seconds.
bool IsDecimal(std::string_view s) {
    // Digits are required on both sides of the point and nothing may follow: `2` and `0.25` pass,
    // while `.5`, `5.`, `-1` and `1e3` do not.
    std::size_t pos = 0;
    if (!SkipDigits(s, pos)) return false;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        if (!SkipDigits(s, pos)) return false;
    }
    return pos == s.size();
}

// Int and Float stay apart because a preference value or expectation takes its type from the
// spelling: `3` is an Int, `3.0` and `3e0` are Floats.
enum class NumberSpelling { NotANumber, Int, Float };

// [+-] DIGITS is an int; [+-] DIGITS [. DIGITS] [e|E [+-] DIGITS] with a fraction or an exponent
// is a float. No inf, nan or hexadecimal: they are not numbers a scenario means.
NumberSpelling SpellingOf(std::string_view s) {
    // Walks sign, digits, fraction and exponent once from left to right. `-12` ends as Int and
    // `+1.5e-3` as Float; `5.`, `1e` and `1.2.3` are NotANumber, the last because text is left
    // over at the final check.
    std::size_t pos = 0;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) ++pos;
    if (!SkipDigits(s, pos)) return NumberSpelling::NotANumber;
    bool isFloat = false;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        if (!SkipDigits(s, pos)) return NumberSpelling::NotANumber;
        isFloat = true;
    }
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
        ++pos;
        if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) ++pos;
        if (!SkipDigits(s, pos)) return NumberSpelling::NotANumber;
        isFloat = true;
    }
    if (pos != s.size()) return NumberSpelling::NotANumber;
    return isFloat ? NumberSpelling::Float : NumberSpelling::Int;
}

// std::from_chars takes no leading '+'.
std::string_view WithoutPlus(std::string_view s) {
    return !s.empty() && s.front() == '+' ? s.substr(1) : s;
}

// Converts a checked spelling; false when the value does not fit the type.
template <class T>
bool Convert(std::string_view s, T& value) {
    s = WithoutPlus(s);
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Fixing the spelling beforehand does not bound the value: `3000000000` is a well-formed int
    // but overflows 32 bits, which from_chars reports as an error. The finite check guards the
    // floating types as well, so no caller receives an infinity.
    if constexpr (std::is_floating_point_v<T>) {
        if (error == std::errc() && !std::isfinite(value)) return false;
    }
    return error == std::errc() && end == s.data() + s.size();
}

// ---------------------------------------------------------------------------------------------
// Messages.

// Words are echoed in quotes; a long one is cut so the message stays one readable line.
std::string Shown(std::string_view raw) {
    constexpr std::size_t kMaxShown = 60;
    std::string shown = "'";
    if (raw.size() > kMaxShown) {
        shown.append(raw.substr(0, kMaxShown));
        shown += "...";
    } else {
        shown.append(raw);
    }
    shown += '\'';
    return shown;
}

// Taking an unsigned char keeps both table indexes in 0..15. Byte 0x1b splits into 1 and 11 and
// gives `0x1b`.
std::string Hex(unsigned char c) {
    static constexpr char kDigits[] = "0123456789abcdef";
    return std::string("0x") + kDigits[c >> 4] + kDigits[c & 0xf];
}

// "a|b|c"
std::string Joined(const std::vector<std::string>& words, std::string_view separator) {
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty()) text.append(separator);
        text += word;
    }
    return text;
}

// "'a', 'b' or 'c'"
std::string Alternatives(const std::vector<std::string_view>& options) {
    std::string text;
    for (std::size_t i = 0; i < options.size(); ++i) {
        // The last separator differs from the others: three options read 'a', 'b' or 'c', two read
        // 'a' or 'b', and a single option gets no separator at all.
        if (i > 0) text += i + 1 == options.size() ? " or " : ", ";
        text += Shown(options[i]);
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// Splitting a line into words.

struct Word {
    std::string value;     // with quotes and escapes resolved
    // A view into the line being parsed, quotes included, so the line's text has to outlive its
    // words.
    std::string_view raw;  // as written, for messages
    // Kept because the value has lost its quotes: argument kinds use the flag to tell the string
    // "3" from the number 3, and command words must be bare.
    bool quoted = false;
};

// Reads a quoted string starting at line[pos] == '"'; pos ends past the closing quote.
bool ReadQuoted(std::string_view line, std::size_t& pos, std::string& value, std::string& error) {
    // Steps over the opening quote, which the caller has already seen. From here value collects
    // the text without quotes, and with each escape replaced by the character it stands for.
    ++pos;
    while (pos < line.size()) {
        const char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\') {
            // A backslash as the last character has nothing to escape, so it leaves the loop and
            // is reported as an unterminated string; this test also keeps the read of the next
            // character inside the line.
            if (pos + 1 >= line.size()) break;
            const char escaped = line[pos + 1];
            if (escaped != '"' && escaped != '\\') {
                error = "unknown escape " + Shown(line.substr(pos, 2)) +
                        " in string (only \\\" and \\\\ are allowed)";
                return false;
            }
            value += escaped;
            pos += 2;
            continue;
        }
        value += c;
        ++pos;
    }
    error = "unterminated string";
    return false;
}

// Splits on spaces and tabs; '#' at the start of a word begins a comment to the end of the line.
bool SplitWords(std::string_view line, std::vector<Word>& words, std::string& error) {
    // The whole line is checked before any word is split, so a control character is refused inside
    // strings and comments too. Tab is the one exception. Columns in the message count bytes from
    // 1.
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Where char is signed, bytes of 0x80 and above would be negative and look like control
        // characters; the cast lets UTF-8 text through.
        const auto c = static_cast<unsigned char>(line[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7f) {
            error = "control character " + Hex(c) + " at column " + std::to_string(i + 1);
            return false;
        }
    }
    std::size_t pos = 0;
    while (true) {
        while (pos < line.size() && IsBlank(line[pos])) ++pos;
        // Only a '#' that starts a word opens a comment. `a#b` stays one word, and "#1" in quotes
        // is a string, because there the word starts with the quote.
        if (pos == line.size() || line[pos] == '#') return true;
        const std::size_t start = pos;
        Word word;
        if (line[pos] == '"') {
            word.quoted = true;
            if (!ReadQuoted(line, pos, word.value, error)) return false;
            // Without this check `"a"b` would be read as two words with no space between them. A
            // comment directly after a closing quote is refused for the same reason.
            if (pos < line.size() && !IsBlank(line[pos])) {
                error = "expected a space after the closing quote of " +
                        Shown(line.substr(start, pos - start));
                return false;
            }
        } else {
            while (pos < line.size() && !IsBlank(line[pos])) {
                if (line[pos] == '"') {
                    // Runs on to the end of the word only so the message can show all of it: for
                    // `ab"c` it names 'ab"c', not just the part before the quote.
                    std::size_t end = pos;
                    while (end < line.size() && !IsBlank(line[end])) ++end;
                    error = "unexpected '\"' inside the word " +
                            Shown(line.substr(start, end - start)) + " (quote the whole word)";
                    return false;
                }
                ++pos;
            }
            word.value = std::string(line.substr(start, pos - start));
        }
        word.raw = line.substr(start, pos - start);
        words.push_back(std::move(word));
    }
}

// ---------------------------------------------------------------------------------------------
// Canonical text: what the formatter writes, the parser reads back as the same value.

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        // Escapes exactly the two characters ReadQuoted accepts after a backslash. The two
        // functions have to change together, or formatted text would no longer parse.
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// Writes the name bare where the parser would take it bare, and in quotes otherwise: `Play_1`
// stays as it is, while `Play Button` becomes "Play Button".
std::string NameText(std::string_view name) {
    return IsNameWord(name) ? std::string(name) : Quoted(name);
}

std::string SecondsText(double seconds) {
    char buffer[512];  // the longest fixed-notation double, 5e-324, takes 326 characters
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// Always spelled as a float (with a '.' or an exponent), so `expect pref` reads it back as one.
std::string FloatText(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // to_chars writes 2.0f as `2`, which would read back as an int, so it becomes `2.0`. A result
    // such as `1e+20` already counts as a float and is left alone.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

// Puts the type word first, because `pref set` reads the type before the value. A new PrefValue
// alternative needs an overload here, or the visit does not compile.
std::string PrefValueText(const PrefValue& value) {
    struct Visitor {
        std::string operator()(std::int32_t v) const { return "int " + std::to_string(v); }
        std::string operator()(float v) const { return "float " + FloatText(v); }
        std::string operator()(const std::string& v) const { return "string " + Quoted(v); }
    };
    return std::visit(Visitor{}, value);
}

// No type word is written here, so the spelling alone carries the type: int 3 gives `3`, float 3
// gives `3.0`, the string gives "3" in quotes, and ranges give `1..5` or `1.0..5.0`.
std::string ExpectationText(const PrefExpectation& expected) {
    struct Visitor {
        std::string operator()(std::int32_t v) const { return std::to_string(v); }
        std::string operator()(float v) const { return FloatText(v); }
        std::string operator()(const std::string& v) const { return Quoted(v); }
        std::string operator()(const IntRange& r) const {
            return std::to_string(r.low) + ".." + std::to_string(r.high);
        }
        std::string operator()(const FloatRange& r) const {
            return FloatText(r.low) + ".." + FloatText(r.high);
        }
    };
    return std::visit(Visitor{}, expected);
}

// ---------------------------------------------------------------------------------------------
// Reading the arguments of one command.

class LineReader {
public:
    // `next` is the index of the first argument, just past the command's name. The name words stay
    // in the list so that Context can repeat them in messages.
    LineReader(const std::vector<Word>& words, std::size_t next, int line,
               const ParseOptions& options)
        : words_(words), next_(next), line_(line), options_(options) {}

    int line() const { return line_; }
    const ParseOptions& options() const { return options_; }
    bool AtEnd() const { return next_ >= words_.size(); }
    // Neither Peek nor Take checks the index, so callers test AtEnd first. Take hands back the
    // same word Peek showed and moves on.
    const Word& Peek() const { return words_[next_]; }
    const Word& Take() { return words_[next_++]; }
    const std::string& error() const { return error_; }

    // The words before the next one, as written: "after 'pref set volume'".
    std::string Context() const {
        std::string text;
        for (std::size_t i = 0; i < next_ && i < words_.size(); ++i) {
            if (i > 0) text += ' ';
            text.append(words_[i].raw);
        }
        return text;
    }

    // Records the error and returns false, so readers can `return reader.Fail(...)`.
    bool Fail(std::string reason) {
        error_ = std::move(reason);
        return false;
    }

    // "expected WHAT after 'CONTEXT', got 'WORD'" about the next word (or the end of the line).
    bool Expected(std::string_view what, std::string_view hint = {}) {
        // Context ends just before the next word and the "got" part names that word, so a reader
        // must report a bad word before taking it. With `wait soon` the result is: expected a
        // number of seconds after 'wait', got 'soon'.
        std::string reason = "expected ";
        reason.append(what);
        reason += " after " + Shown(Context()) + ", got ";
        reason += AtEnd() ? std::string("end of line") : Shown(Peek().raw);
        if (!hint.empty()) {
            reason += " (";
            reason.append(hint);
            reason += ')';
        }
        return Fail(std::move(reason));
    }

private:
    // The words and options are borrowed, not copied, so both have to outlive the reader.
    // ParseLine keeps the words on its own stack for exactly as long as it uses the reader.
    const std::vector<Word>& words_;
    std::size_t next_;
    int line_;
    const ParseOptions& options_;
    std::string error_;
};

// Argument kinds. Each has the Value it produces, a placeholder for usage text, Read, which
// consumes its words or fails with a message, and Format, the canonical text Read takes back.

struct Seconds {
    using Value = double;
    std::string_view placeholder = "SECONDS";

    bool Read(LineReader& reader, Value& value) const {
        if (reader.AtEnd() || reader.Peek().quoted) return reader.Expected("a number of seconds");
        const std::string_view word = reader.Peek().value;
        if (!IsDecimal(word)) {
            // A well-formed negative number gets its own reason instead of the general one: `-1.5`
            // is told that seconds must not be negative, `-x` that a number was expected. Reading
            // the first character is fine because a bare word has at least one.
            if (word.front() == '-' && SpellingOf(word) != NumberSpelling::NotANumber) {
                return reader.Fail("seconds must not be negative, got " + Shown(word));
            }
            return reader.Expected("a number of seconds");
        }
        // The spelling is already right, so a failure here means the value does not fit a double.
        if (!Convert(word, value)) {
            return reader.Fail("number of seconds out of range: " + Shown(word));
        }
        reader.Take();
        return true;
    }
    static std::string Format(Value value) { return SecondsText(value); }
};

// An object, scene or preference key name: letters, digits, _ - . or any non-empty quoted string.
struct Name {
    using Value = std::string;
    // `what` completes "expected ..." in errors, while `placeholder` stands for the argument in
    // usage text.
    std::string_view what;
    std::string_view placeholder;

    bool Read(LineReader& reader, Value& value) const {
        if (reader.AtEnd()) return reader.Expected(what);
        const Word& word = reader.Peek();
        // The two forms have different rules: a quoted name may hold any characters but not be
        // empty, while a bare one is limited to name characters. A bare `a/b` fails with the hint,
        // and "a/b" in quotes passes.
        if (word.quoted ? word.value.empty() : !IsNameWord(word.value)) {
            return reader.Expected(what, "names are letters, digits, _ - . or a quoted string");
        }
        value = reader.Take().value;
        return true;
    }
    static std::string Format(const Value& value) { return NameText(value); }
};

// Only a bare word is taken, so Format can write the stored name without quotes.
struct KeyName {
    using Value = std::string;
    std::string_view placeholder = "KEYNAME";

    bool Read(LineReader& reader, Value& value) const {
        if (reader.AtEnd() || reader.Peek().quoted) return reader.Expected("a key name");
        const std::string& word = reader.Peek().value;
        // When the caller supplies a predicate, it alone decides what a key name is. Without one,
        // any identifier passes the parser, whether or not such a key exists.
        if (reader.options().isKeyName) {
            if (!reader.options().isKeyName(word)) {
                return reader.Fail("unknown key name " + Shown(word));
            }
        } else if (!IsIdentifier(word)) {
            return reader.Expected("a key name");
        }
        value = reader.Take().value;
        return true;
    }
    static std::string Format(const Value& value) { return value; }
};

// One of a few fixed bare words.
template <class E>
struct Choice {
    using Value = E;
    // Searched in order for reading and for formatting, and listed in the same order in the error
    // message.
    std::vector<std::pair<std::string_view, E>> options;
    std::string_view placeholder;

    bool Read(LineReader& reader, Value& value) const {
        if (!reader.AtEnd() && !reader.Peek().quoted) {
            for (const auto& [spelling, option] : options) {
                if (reader.Peek().value == spelling) {
                    value = option;
                    reader.Take();
                    return true;
                }
            }
        }
        // Reached at the end of the line, on a quoted word and on an unknown word alike; nothing
        // has been taken yet, so the message can still name the word that was found.
        std::vector<std::string_view> spellings;
        for (const auto& option : options) spellings.push_back(option.first);
        return reader.Expected(Alternatives(spellings));
    }
    std::string Format(Value value) const {
        for (const auto& [spelling, option] : options) {
            if (option == value) return std::string(spelling);
        }
        // Reached only for a value that has no spelling in the options. Builds without assertions
        // return an empty text here.
        assert(false && "a choice formats only the options it reads");
        return {};
    }
};

// A quoted string, possibly empty: log lines and UI texts.
struct Text {
    using Value = std::string;
    std::string_view placeholder = "\"TEXT\"";

    bool Read(LineReader& reader, Value& value) const {
        // The quotes are required even for a single word, so `expect log Ready` is refused and
        // `expect log "Ready"` is taken. An empty string passes.
        if (reader.AtEnd() || !reader.Peek().quoted) return reader.Expected("a quoted string");
        value = reader.Take().value;
        return true;
    }
    static std::string Format(const Value& value) { return Quoted(value); }
};

// Expects a word whose spelling was already found to be an Int, so the one failure left to report
// is the range. The word is not taken here; that is the caller's step after its own checks.
bool ReadInt(LineReader& reader, std::string_view word, std::int32_t& value) {
    if (!Convert(word, value)) return reader.Fail("int value out of range: " + Shown(word));
    return true;
}

bool ReadFloat(LineReader& reader, std::string_view word, float& value) {
    if (!Convert(word, value)) return reader.Fail("float value out of range: " + Shown(word));
    return true;
}

// Every remaining bare word of the line, checked as a whole by ParseOptions::checkAds.
struct AdsWords {
    using Value = std::vector<std::string>;
    std::string_view placeholder = "SETTING...";

    bool Read(LineReader& reader, Value& value) const {
        if (reader.AtEnd()) return reader.Expected("an ad network setting");
        while (!reader.AtEnd()) {
            // Settings are bare words, so the command's text stays one word per setting.
            if (reader.Peek().quoted) return reader.Expected("an ad network setting");
            value.push_back(reader.Take().value);
        }
        // The check needs the complete list, so it runs after the last word. Without a checkAds
        // function any non-empty list of bare words is accepted.
        if (!reader.options().checkAds) return true;
        const std::string problem = reader.options().checkAds(value);
        // An empty problem means the settings are fine. Otherwise Fail stores the text and returns
        // false, which becomes the result of the read.
        return problem.empty() || reader.Fail(problem);
    }
    static std::string Format(const Value& value) {
        std::string text;
        for (const std::string& word : value) text += (text.empty() ? "" : " ") + word;
        return text;
    }
};

// A count: a non-negative 32-bit integer.
struct Count {
    using Value = std::int32_t;
    std::string_view placeholder = "N";

    bool Read(LineReader& reader, Value& value) const {
        if (reader.AtEnd() || reader.Peek().quoted ||
            SpellingOf(reader.Peek().value) != NumberSpelling::Int) {
            return reader.Expected("a count");
        }
        if (!ReadInt(reader, reader.Peek().value, value)) return false;
        // `-5` is a valid Int spelling and gets this far, so it is told why it is refused instead
        // of just "expected a count". The word is still unread, which lets the message quote it.
        if (value < 0)
            return reader.Fail("a count must not be negative, got " + Shown(reader.Peek().value));
        reader.Take();
        return true;
    }
    static std::string Format(Value value) { return std::to_string(value); }
};

// A word from a list of names the layer that owns them hands in through ParseOptions: the
// pedals, the on-screen controls, the ad networks. Without a list any bare identifier is taken,
// and the executor refuses a name its layer does not know.
struct ListedName {
    using Value = std::string;
    // Points at the member of ParseOptions that holds the list, so one kind serves pedals,
    // on-screen controls and ad networks. The list is looked up at each read, because the grammar
    // table is built once while the options come with each parse.
    const std::vector<std::string> ParseOptions::*names;
    std::string_view what;         // without a list: "a pedal"
    std::string_view placeholder;  // without a list: "PEDAL"
    bool quoteEach = false;        // name them as 'a', 'b' or 'c' in messages, else as a|b|c

    std::string Placeholder(const ParseOptions& options) const {
        const std::vector<std::string>& list = options.*names;
        return list.empty() ? std::string(placeholder) : Joined(list, "|");
    }

    bool Read(LineReader& reader, Value& value) const {
        const std::vector<std::string>& list = reader.options().*names;
        // The end of the line and quoting are tested first, since Peek is valid only when a word
        // is left. A non-empty list must contain the exact word; an empty list lowers the test to
        // the form of an identifier.
        const bool known =
            !reader.AtEnd() && !reader.Peek().quoted &&
            (list.empty() ? IsIdentifier(reader.Peek().value)
                          : std::find(list.begin(), list.end(), reader.Peek().value) != list.end());
        if (!known) return reader.Expected(Wanted(list));
        value = reader.Take().value;
        return true;
    }

    // What the error asks for: the general wording when there is no list, otherwise the names
    // themselves, as 'a', 'b' or 'c' or as a|b|c depending on quoteEach.
    std::string Wanted(const std::vector<std::string>& list) const {
        if (list.empty()) return std::string(what);
        if (quoteEach) return Alternatives({list.begin(), list.end()});
        return Joined(list, "|");
    }

    static std::string Format(const Value& value) { return value; }
};

// An ad network's name followed by the word "shows": `admob shows`.
struct NetworkShows {
    using Value = std::string;
    ListedName network{&ParseOptions::networks, "an ad network", "NETWORK"};

    std::string Placeholder(const ParseOptions& options) const {
        return network.Placeholder(options) + " shows";
    }

    bool Read(LineReader& reader, Value& value) const {
        if (!network.Read(reader, value)) return false;
        // The network name has been taken by now, so the error's context includes it: `expect ads
        // admob 2` reports 'shows' as expected after 'expect ads admob'.
        if (reader.AtEnd() || reader.Peek().quoted || reader.Peek().value != "shows") {
            return reader.Expected("'shows'");
        }
        reader.Take();
        return true;
    }

    static std::string Format(const Value& value) { return value + " shows"; }
};

// A pedal position in -1..1: the steering's whole travel; the pedals use 0..1 of it.
struct PedalValue {
    using Value = float;
    std::string_view placeholder = "VALUE";

    bool Read(LineReader& reader, Value& value) const {
        if (reader.AtEnd() || reader.Peek().quoted ||
            SpellingOf(reader.Peek().value) == NumberSpelling::NotANumber) {
            return reader.Expected("a pedal value");
        }
        if (!ReadFloat(reader, reader.Peek().value, value)) return false;
        // Both ends are allowed. Whole numbers are accepted as well, so `1` is read as 1.0f and
        // formatted back as `1.0`.
        if (value < -1.0f || value > 1.0f) {
            return reader.Fail("a pedal value lies in -1..1, got " + Shown(reader.Peek().value));
        }
        reader.Take();
        return true;
    }
    static std::string Format(Value value) { return FloatText(value); }
};

// A whole number that may be negative: `-1`.
struct SignedInt {
    using Value = std::int32_t;
    std::string_view placeholder = "N";

    bool Read(LineReader& reader, Value& value) const {
        if (reader.AtEnd() || reader.Peek().quoted ||
            SpellingOf(reader.Peek().value) != NumberSpelling::Int) {
            return reader.Expected("a whole number");
        }
        if (!ReadInt(reader, reader.Peek().value, value)) return false;
        reader.Take();
        return true;
    }
    static std::string Format(Value value) { return std::to_string(value); }
};

// A signed finite number: a coordinate.
struct Coordinate {
    using Value = float;
    std::string_view placeholder;

    bool Read(LineReader& reader, Value& value) const {
        if (reader.AtEnd() || reader.Peek().quoted ||
            SpellingOf(reader.Peek().value) == NumberSpelling::NotANumber) {
            // The placeholder doubles as the axis name in the message, so a bad second argument of
            // `place` asks for "a number for Y".
            return reader.Expected("a number for " + std::string(placeholder));
        }
        if (!ReadFloat(reader, reader.Peek().value, value)) return false;
        reader.Take();
        return true;
    }
    static std::string Format(Value value) { return FloatText(value); }
};

// `int|float|string VALUE`: two words, the type naming how to read the value.
struct TypedPrefValue {
    using Value = PrefValue;
    std::string_view placeholder = "int|float|string VALUE";

    enum class Type { Int, Float, String };

    bool Read(LineReader& reader, Value& value) const {
        Type type = Type::Int;
        const Choice<Type> types{
            {{"int", Type::Int}, {"float", Type::Float}, {"string", Type::String}},
            "int|float|string"};
        // Takes the type word, so every later message has it in its context, as in: expected an
        // int value after 'pref set volume int'.
        if (!types.Read(reader, type)) return false;
        if (reader.AtEnd()) return reader.Expected(Description(type));
        const Word& word = reader.Peek();
        switch (type) {
            case Type::Int: {
                std::int32_t number = 0;
                if (word.quoted || SpellingOf(word.value) != NumberSpelling::Int) {
                    return reader.Expected(Description(type));
                }
                if (!ReadInt(reader, word.value, number)) return false;
                value = number;
                break;
            }
            case Type::Float: {
                float number = 0.0f;
                // Only NotANumber is refused, so `float 3` is valid and stores the float 3,
                // whereas `int 3.0` is an error.
                if (word.quoted || SpellingOf(word.value) == NumberSpelling::NotANumber) {
                    return reader.Expected(Description(type));
                }
                if (!ReadFloat(reader, word.value, number)) return false;
                value = number;
                break;
            }
            case Type::String:
                // A string may be bare or quoted, and after the type word `string` even `12` is
                // stored as text. Format always adds quotes.
                value = word.value;
                break;
        }
        reader.Take();
        return true;
    }

    static std::string_view Description(Type type) {
        switch (type) {
            case Type::Int:
                return "an int value";
            case Type::Float:
                return "a float value";
            case Type::String:
                break;
        }
        return "a string value";
    }

    static std::string Format(const Value& value) { return PrefValueText(value); }
};

// `VALUE` or `A..B`; see PrefExpectation for how the spelling picks the type.
struct PrefExpected {
    using Value = PrefExpectation;
    std::string_view placeholder = "VALUE|A..B";

    bool Read(LineReader& reader, Value& value) const {
        if (reader.AtEnd()) return reader.Expected("a value or a range A..B");
        const Word& word = reader.Peek();
        const std::string_view text = word.value;
        // Quotes are looked at first, so "1..5" and "3" in quotes are strings to compare with, not
        // a range or a number.
        if (word.quoted) {
            value = word.value;
        } else if (const std::size_t dots = text.find(".."); dots != std::string_view::npos) {
            if (!ReadRange(reader, text.substr(0, dots), text.substr(dots + 2), value)) {
                return false;
            }
        } else if (SpellingOf(text) == NumberSpelling::Int) {
            std::int32_t number = 0;
            if (!ReadInt(reader, text, number)) return false;
            value = number;
        } else if (SpellingOf(text) == NumberSpelling::Float) {
            float number = 0.0f;
            if (!ReadFloat(reader, text, number)) return false;
            value = number;
        } else {
            // Whatever is neither a range nor a number is a bare string, such as `easy`, and also
            // `1.2.3`, which SpellingOf rejects.
            value = word.value;
        }
        reader.Take();
        return true;
    }

    static bool ReadRange(LineReader& reader, std::string_view low, std::string_view high,
                          Value& value) {
        const NumberSpelling lowSpelling = SpellingOf(low);
        const NumberSpelling highSpelling = SpellingOf(high);
        // Any bare word containing two points in a row lands here, `a..b` included, so the hint
        // tells how to write it as a string.
        if (lowSpelling == NumberSpelling::NotANumber ||
            highSpelling == NumberSpelling::NotANumber) {
            return reader.Expected("a numeric range A..B", "quote a string value");
        }
        // Built while the range is still the next word. ReadRange leaves taking the word to its
        // callers, which do so only after success.
        const std::string emptyRange =
            "empty range " + Shown(reader.Peek().raw) + ": the low bound comes first";
        // Only two Int spellings make an IntRange; one float bound turns both into floats, so
        // `1..2.5` becomes 1.0..2.5. Equal bounds are allowed, which makes `3..3` a range holding
        // one value.
        if (lowSpelling == NumberSpelling::Int && highSpelling == NumberSpelling::Int) {
            IntRange range;
            if (!ReadInt(reader, low, range.low) || !ReadInt(reader, high, range.high)) {
                return false;
            }
            if (range.low > range.high) return reader.Fail(emptyRange);
            value = range;
        } else {
            FloatRange range;
            if (!ReadFloat(reader, low, range.low) || !ReadFloat(reader, high, range.high)) {
                return false;
            }
            if (range.low > range.high) return reader.Fail(emptyRange);
            value = range;
        }
        return true;
    }

    static std::string Format(const Value& value) { return ExpectationText(value); }
};

// `A..B` of two numbers.
struct NumberRange {
    using Value = FloatRange;
    std::string_view placeholder = "A..B";

    bool Read(LineReader& reader, Value& value) const {
        if (reader.AtEnd() || reader.Peek().quoted) return reader.Expected("a range A..B");
        const std::string_view text = reader.Peek().value;
        const std::size_t dots = text.find("..");
        if (dots == std::string_view::npos) return reader.Expected("a range A..B");
        // Borrows the preference range reader, which can yield either range type, and then reduces
        // the result to the FloatRange this kind stores.
        PrefExpectation range;
        if (!PrefExpected::ReadRange(reader, text.substr(0, dots), text.substr(dots + 2), range))
            return false;
        // `2..4` arrives as an IntRange and is stored as 2.0 and 4.0, so it is formatted as
        // `2.0..4.0`.
        if (const auto* ints = std::get_if<IntRange>(&range))
            value = {static_cast<float>(ints->low), static_cast<float>(ints->high)};
        else
            value = std::get<FloatRange>(range);
        reader.Take();
        return true;
    }
    static std::string Format(Value value) {
        return FloatText(value.low) + ".." + FloatText(value.high);
    }
};

// ---------------------------------------------------------------------------------------------
// The grammar: one row per command.

using RowReader = std::function<std::optional<Command>(LineReader&)>;
using RowFormatter = std::function<std::string(const Command&)>;
using RowUsage = std::function<std::string(const ParseOptions&)>;

// Expectations are counted and stop the run when they fail; actions only stop it when they
// cannot be carried out.
enum class RowRole { Action, Expectation };

// All that is known about one command. The three functions come from the same list of argument
// kinds, which keeps reading, formatting and usage in step.
struct CommandRow {
    std::vector<std::string_view> name;  // the command's words: {"expect", "log"}
    RowRole role = RowRole::Action;
    std::size_t kind = 0;  // the Command alternative it reads and formats
    RowUsage usage;        // "expect log \"TEXT\""
    RowReader read;
    RowFormatter format;  // the canonical line, which `read` takes back as the same command
};

// Cuts at single spaces, so "expect bus speed" gives three words. The words are views into `name`,
// whose characters must last as long as the row; the grammar passes string literals.
std::vector<std::string_view> SplitName(std::string_view name) {
    std::vector<std::string_view> words;
    while (!name.empty()) {
        const std::size_t space = name.find(' ');
        words.push_back(name.substr(0, space));
        name = space == std::string_view::npos ? std::string_view() : name.substr(space + 1);
    }
    return words;
}

// A kind's placeholder: fixed, or made from the names ParseOptions hands in.
template <class Kind>
std::string PlaceholderOf(const Kind& kind, const ParseOptions& options) {
    // Detected at compile time: a kind with a Placeholder(options) method is asked for its text,
    // any other just supplies its placeholder field.
    if constexpr (requires { kind.Placeholder(options); }) {
        return kind.Placeholder(options);
    } else {
        return std::string(kind.placeholder);
    }
}

// A command's argument fields, after its line: Cmd is {line, one field per argument}.
template <std::size_t N, class Cmd>
auto Arguments(const Cmd& c) {
    // The structured bindings below must name every field of Cmd, so a command whose field count
    // differs from its kinds plus the line does not compile. The tuples hold references into the
    // command and are valid only while it lives.
    static_assert(N <= 4, "a command takes at most four arguments");
    if constexpr (N == 0) {
        return std::tuple<>();
    } else if constexpr (N == 1) {
        const auto& [line, a] = c;
        return std::tie(a);
    } else if constexpr (N == 2) {
        const auto& [line, a, b] = c;
        return std::tie(a, b);
    } else if constexpr (N == 3) {
        const auto& [line, a, b, d] = c;
        return std::tie(a, b, d);
    } else {
        const auto& [line, a, b, d, e] = c;
        return std::tie(a, b, d, e);
    }
}

// A row whose reader fills Cmd{line, argument values...} in argument order, and whose formatter
// writes the name and each argument's canonical text in the same order.
template <class Cmd, class... Kinds>
CommandRow Row(RowRole role, std::string_view name, Kinds... kinds) {
    RowUsage usage = [name, kinds...](const ParseOptions& options) {
        std::string text(name);
        ((text += ' ', text += PlaceholderOf(kinds, options)), ...);
        return text;
    };
    // Reads left to right into one default value per kind. The && fold stops at the first failure,
    // so the reader keeps that argument's error and later arguments are not touched.
    RowReader read = [kinds...](LineReader& reader) -> std::optional<Command> {
        std::tuple<typename Kinds::Value...> values;
        const bool ok =
            std::apply([&](auto&... value) { return (kinds.Read(reader, value) && ...); }, values);
        if (!ok) return std::nullopt;
        return std::apply(
            [&](auto&... value) {
                // The values fill Cmd by position after the line number, so the order of the kinds
                // in a row must match the order of the fields in the struct.
                return Command(Cmd{reader.line(), std::move(value)...});
            },
            values);
    };
    RowFormatter format = [name, kinds...](const Command& command) {
        std::string text(name);
        std::apply([&](const auto&... value) { ((text += ' ', text += kinds.Format(value)), ...); },
                   Arguments<sizeof...(Kinds)>(std::get<Cmd>(command)));
        return text;
    };
    // An empty Cmd is built only to learn its index in the Command variant, which ties the row to
    // its alternative without a number kept by hand.
    return CommandRow{SplitName(name),        role,
                      Command(Cmd{}).index(), std::move(usage),
                      std::move(read),        std::move(format)};
}

// Cmd is named by the caller and the kinds are deduced from the arguments, so a row in the table
// reads like the command's own syntax.
template <class Cmd, class... Kinds>
CommandRow Action(std::string_view name, Kinds... kinds) {
    return Row<Cmd>(RowRole::Action, name, kinds...);
}

template <class Cmd, class... Kinds>
CommandRow Expectation(std::string_view name, Kinds... kinds) {
    return Row<Cmd>(RowRole::Expectation, name, kinds...);
}

// Built on first use and constant from then on, which is why RowOf and MatchRow may keep pointers
// to its rows.
const std::vector<CommandRow>& Grammar() {
    static const std::vector<CommandRow> rows = [] {
        const Name object{"an object name", "OBJECT_NAME"};
        const Name button{"a button name", "BUTTON_OBJECT_NAME"};
        const Name scene{"a scene name", "NAME"};
        const Name prefKey{"a preference key", "KEY"};
        const Choice<KeyAction> keyAction{{{"down", KeyAction::Down}, {"up", KeyAction::Up}},
                                          "down|up"};
        const ListedName pedal{&ParseOptions::pedals, "a pedal", "PEDAL"};
        // The final `true` sets quoteEach, so a wrong control name is answered with a list like
        // 'a', 'b' or 'c'.
        const ListedName touchControl{&ParseOptions::touchControls, "an on-screen control",
                                      "CONTROL", true};
        // A new Command alternative needs a row here, and no name may be the beginning of another,
        // because matching stops at the first complete name. The row order is also the order of
        // the names in error messages and in CommandNames.
        return std::vector<CommandRow>{
            Action<WaitCommand>("wait", Seconds{}),
            Action<ClickCommand>("click", button),
            Action<KeyCommand>("key", keyAction, KeyName{}),
            Action<PrefSetCommand>("pref set", prefKey, TypedPrefValue{}),
            Expectation<ExpectLogCommand>("expect log", Text{}),
            Expectation<ExpectNoLogCommand>("expect no-log", Text{}),
            Expectation<ExpectPrefCommand>("expect pref", prefKey, PrefExpected{}),
            Expectation<ExpectSceneCommand>("expect scene", scene),
            Expectation<ExpectShownCommand>("expect shown", object),
            Expectation<ExpectHiddenCommand>("expect hidden", object),
            Expectation<ExpectTextCommand>("expect text", object, Text{}),
            Action<PlaceCommand>("place", object, Coordinate{"X"}, Coordinate{"Y"},
                                 Coordinate{"Z"}),
            Action<AdsCommand>("ads", AdsWords{}),
            Expectation<ExpectAdsShowsCommand>("expect ads", NetworkShows{}, Count{}),
            Expectation<ExpectCoinsCommand>("expect coins", Count{}),
            Expectation<ExpectUnlockedCommand>("expect unlocked", Count{}),
            Action<HoldCommand>("hold", pedal, PedalValue{}),
            Action<TouchCommand>("touch", keyAction, touchControl),
            Action<ReleaseCommand>("release"),
            Expectation<ExpectBusSpeedCommand>("expect bus speed", NumberRange{}),
            Expectation<ExpectBusGearCommand>("expect bus gear", Count{}),
            Expectation<ExpectBusDirectionCommand>("expect bus direction", SignedInt{}),
            Expectation<ExpectBusDentCommand>("expect bus dent", NumberRange{}),
            Expectation<ExpectBusSparksCommand>("expect bus sparks", NumberRange{}),
        };
    }();
    return rows;
}

// The row of each Command alternative, found by the alternative's index.
const CommandRow& RowOf(const Command& command) {
    // Filled once from the grammar. A slot stays null if its alternative has no row, and the
    // return below dereferences it unchecked; CheckGrammar asserts that each alternative has one.
    static const std::vector<const CommandRow*> byKind = [] {
        std::vector<const CommandRow*> rows(std::variant_size_v<Command>, nullptr);
        for (const CommandRow& row : Grammar()) rows[row.kind] = &row;
        return rows;
    }();
    return *byKind[command.index()];
}

// Compares whole words, so `expect log` is not a prefix of `expect logs`. Equal names count as
// prefixes too, which lets the same check catch duplicates. Its one use is inside an assert, hence
// the attribute.
[[maybe_unused]] bool IsPrefix(const std::vector<std::string_view>& a,
                               const std::vector<std::string_view>& b) {
    if (a.size() > b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// Finds the row named by the first words, word by word, so a wrong second word gets the list of
// what may follow the first.
const CommandRow* MatchRow(const std::vector<Word>& words, std::size_t& matched,
                           std::string& error) {
    // Starts with all rows and keeps those that agree with one more word per round. For `expect
    // bus gear 3`, "expect" leaves the expectations, "bus" the five bus rows and "gear" one
    // complete name, so matched becomes 3 and the `3` is left as an argument.
    std::vector<const CommandRow*> candidates;
    for (const CommandRow& row : Grammar()) candidates.push_back(&row);
    for (std::size_t depth = 0;; ++depth) {
        std::vector<const CommandRow*> next;
        // A quoted word does not match a command word, and a missing word matches nothing; both go
        // to the error branch below.
        const bool hasWord = depth < words.size() && !words[depth].quoted;
        for (const CommandRow* row : candidates) {
            if (hasWord && row->name[depth] == words[depth].value) next.push_back(row);
        }
        if (next.empty()) {
            if (depth == 0) {
                error = "unknown command " + Shown(words[0].raw);
                return nullptr;
            }
            // Several rows can share their next word, so repeats are dropped: after `expect`,
            // "bus" is offered once although five rows have it. Indexing name[depth] stays in
            // range because a row whose name was complete would have been returned a round
            // earlier.
            std::vector<std::string_view> options;
            for (const CommandRow* row : candidates) {
                if (std::find(options.begin(), options.end(), row->name[depth]) == options.end()) {
                    options.push_back(row->name[depth]);
                }
            }
            std::string context;
            for (std::size_t i = 0; i < depth; ++i) {
                if (i > 0) context += ' ';
                context.append(words[i].raw);
            }
            error = "expected " + Alternatives(options) + " after " + Shown(context) + ", got " +
                    (depth < words.size() ? Shown(words[depth].raw) : std::string("end of line"));
            return nullptr;
        }
        // The first row whose name ends at this word wins at once, without looking at longer
        // names. That is enough only because no name is the start of another.
        for (const CommandRow* row : next) {
            if (row->name.size() == depth + 1) {
                matched = depth + 1;
                return row;
            }
        }
        candidates = std::move(next);
    }
}

// Checks the table's rules in builds with assertions and does nothing in others. Distinct kinds
// together with a row count equal to the number of alternatives mean that RowOf finds a row for
// every command.
void CheckGrammar() {
#ifndef NDEBUG
    const auto& rows = Grammar();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = 0; j < rows.size(); ++j) {
            assert((i == j || !IsPrefix(rows[i].name, rows[j].name)) &&
                   "a command name must not be the start of another's");
            assert((i == j || rows[i].kind != rows[j].kind) && "one row per Command alternative");
        }
    }
    assert(rows.size() == std::variant_size_v<Command> && "a row for every Command alternative");
#endif
}

// Parses one non-blank line into a command, or sets error.
std::optional<Command> ParseLine(std::string_view line, int lineNumber, const ParseOptions& options,
                                 std::string& error) {
    // The words hold views into `line`, and the reader below refers to this vector, so both live
    // until the function returns.
    std::vector<Word> words;
    if (!SplitWords(line, words, error)) return std::nullopt;
    // No command and no error is how a blank or comment line is reported. Every real failure must
    // therefore set a non-empty error, or the caller would skip the line in silence.
    if (words.empty()) return std::nullopt;
    std::size_t matched = 0;
    const CommandRow* row = MatchRow(words, matched, error);
    if (row == nullptr) return std::nullopt;
    LineReader reader(words, matched, lineNumber, options);
    std::optional<Command> command = row->read(reader);
    if (!command) {
        error = reader.error();
        return std::nullopt;
    }
    // The row took its arguments but words remain. `release now` gives: unexpected 'now' after
    // 'release' (usage: release).
    if (!reader.AtEnd()) {
        error = "unexpected " + Shown(reader.Peek().raw) + " after " + Shown(reader.Context()) +
                " (usage: " + row->usage(options) + ")";
        return std::nullopt;
    }
    return command;
}

}  // namespace

std::string ScriptError::Message() const {
    if (line <= 0) return file + ": " + reason;
    return file + ":" + std::to_string(line) + ": " + reason;
}

ScriptResult ParseScript(std::string_view text, std::string_view fileName,
                         const ParseOptions& options) {
    CheckGrammar();
    const std::string file(fileName);
    // Tested here as well as in LoadScriptFile, because text can be passed in directly without
    // coming from a file.
    if (text.size() > kMaxScriptFileSize) {
        return ScriptError{
            file, 0, "script is larger than " + std::to_string(kMaxScriptFileSize) + " bytes"};
    }
    // The UTF-8 mark is removed before splitting; left in place it would become part of the first
    // word, and the first command would be unknown.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }

    Script script;
    script.file = file;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        // Lines end at '\n' and the last one may lack it. Text that ends in a newline leaves
        // nothing behind, so no extra empty line is counted.
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Drops the '\r' of a Windows line ending before the length check. SplitWords would
        // otherwise refuse it as a control character.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > kMaxLineLength) {
            return ScriptError{file, lineNumber,
                               "line is longer than " + std::to_string(kMaxLineLength) + " bytes"};
        }
        std::string error;
        std::optional<Command> command = ParseLine(line, lineNumber, options, error);
        if (!command) {
            if (error.empty()) continue;  // blank or comment
            return ScriptError{file, lineNumber, std::move(error)};
        }
        // Taken before a wait adds to the total, so a wait carries its own start time. In `wait
        // 1.5`, `click Play`, `wait 2`, `expect scene Menu` the commands start at 0, 1.5, 1.5 and
        // 3.5, and the duration ends at 3.5.
        const double at = script.duration;
        if (const auto* wait = std::get_if<WaitCommand>(&*command)) {
            script.duration += wait->seconds;
            // Each wait is finite by itself, but the sum of very large ones can still overflow to
            // infinity.
            if (!std::isfinite(script.duration)) {
                return ScriptError{file, lineNumber, "total of the waits is out of range"};
            }
        }
        // `wait` points into the command, so the move has to come after its last use. Start times
        // never decrease, since seconds cannot be negative.
        script.commands.push_back(TimedCommand{at, std::move(*command)});
    }
    return script;
}

// Binary mode passes the bytes on unchanged, which leaves line endings to ParseScript. The path
// becomes the file name in every error.
ScriptResult LoadScriptFile(const std::string& path, const ParseOptions& options) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return ScriptError{path, 0,
                           std::string("cannot read the file (") + std::strerror(errno) + ")"};
    }
    std::string text;
    char buffer[65536];
    bool tooLarge = false;
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // Compared before appending, so the text in memory does not grow past the limit however
        // large the file is.
        if (text.size() + got > kMaxScriptFileSize) {
            tooLarge = true;
            break;
        }
        text.append(buffer, got);
    }
    // fread returns 0 both at the end of the file and on an error, and ferror tells the two apart.
    const bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may itself change errno.
    const int readErrno = errno;
    std::fclose(file);
    if (failed) {
        return ScriptError{path, 0,
                           std::string("cannot read the file (") + std::strerror(readErrno) + ")"};
    }
    if (tooLarge) {
        return ScriptError{path, 0,
                           "file is larger than " + std::to_string(kMaxScriptFileSize) + " bytes"};
    }
    return ParseScript(text, path, options);
}

// Works on any alternative without naming it, which requires every command struct to have a field
// called `line`.
int CommandLine(const Command& command) {
    return std::visit([](const auto& c) { return c.line; }, command);
}

// The result is the canonical spelling, not the original one: spacing, comments and the line
// number are gone, and a count written `+3` comes back as `3`.
std::string FormatCommand(const Command& command) {
    return RowOf(command).format(command);
}

// Joins each row's words with single spaces again, giving entries such as "expect bus speed" in
// grammar order.
std::vector<std::string> CommandNames() {
    std::vector<std::string> names;
    for (const CommandRow& row : Grammar()) {
        std::string name;
        for (std::string_view word : row.name)
            name += (name.empty() ? "" : " ") + std::string(word);
        names.push_back(std::move(name));
    }
    return names;
}

// The answer comes from the role stored in the grammar row, so a new command is classed by whether
// its row uses Action or Expectation.
bool IsExpectation(const Command& command) {
    return RowOf(command).role == RowRole::Expectation;
}

}  // namespace runner
