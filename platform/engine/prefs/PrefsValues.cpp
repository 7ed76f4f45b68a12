/*
 * Turns stored preference values from one type to another without guessing, and keeps them in an
 * ordered map. A read takes the value as it is when the types match; otherwise text is parsed to a
 * double, and the range and wholeness checks decide whether that number may become an int or a
 * float. An empty optional means no conversion, which Get turns into the caller's default.
 */
#include "engine/prefs/PrefsValues.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace engine {

namespace {

// With plain ==, NaN would differ from itself, so storing the same NaN again would count as a
// change each time.
bool SameValue(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        // Bit for bit (std::memcmp rather than std::bit_cast, which the web toolchain lacks).
        return std::memcmp(fa, &std::get<float>(b), sizeof(float)) == 0;
    }
    return a == b;
}

// The number a text spells, whole and nothing else: no space, sign "+", hex or "nan" around it.
std::optional<double> NumberIn(const std::string& text) {
    // strtod would skip leading spaces and accept a "+", so the first character is checked here.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-'))
        return std::nullopt;
    // Stops "0x10" and "-inf", which strtod would accept.
    if (text.find_first_not_of("0123456789-.eE") != std::string::npos) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double number = std::strtod(text.c_str(), &end);
    // A partial parse such as "1-2" stops before the end, and "1e999" sets ERANGE; both give none.
    if (end != text.c_str() + text.size() || errno == ERANGE) return std::nullopt;
    return number;
}

std::optional<int> IntFrom(double number) {
    constexpr double kMin = std::numeric_limits<int>::min();
    constexpr double kMax = std::numeric_limits<int>::max();
    // The negated test also refuses NaN, and the range must hold before the cast, which is
    // undefined outside it.
    if (!(number >= kMin && number <= kMax) || std::trunc(number) != number) return std::nullopt;
    return static_cast<int>(number);
}

// As a float row of the file reads: any finite number within a float's range, to the nearest
// float, and the infinities.
std::optional<float> FloatFrom(double number) {
    if (std::isnan(number) || (std::isfinite(number) && std::fabs(number) > FLT_MAX))
        return std::nullopt;
    return static_cast<float>(number);
}

}  // namespace

template <>
std::optional<int> ReadAs<int>(const PrefValue& value) {
    if (const int* i = std::get_if<int>(&value)) return *i;
    if (const float* f = std::get_if<float>(&value)) return IntFrom(*f);
    const std::optional<double> number = NumberIn(std::get<std::string>(value));
    return number ? IntFrom(*number) : std::nullopt;
}

template <>
std::optional<float> ReadAs<float>(const PrefValue& value) {
    if (const float* f = std::get_if<float>(&value)) return *f;
    if (const int* i = std::get_if<int>(&value)) {
        const auto f = static_cast<float>(*i);
        // 16777217 becomes the float 16777216, which converts back to a different int, so it is
        // refused.
        if (IntFrom(f) != *i) return std::nullopt;  // past 2^24 not every int has its float
        return f;
    }
    const std::optional<double> number = NumberIn(std::get<std::string>(value));
    return number ? FloatFrom(*number) : std::nullopt;
}

template <>
std::optional<std::string> ReadAs<std::string>(const PrefValue& value) {
    if (const std::string* s = std::get_if<std::string>(&value)) return *s;
    return std::nullopt;
}

std::string Describe(const PrefValue& value) {
    if (const int* i = std::get_if<int>(&value)) return "the int " + std::to_string(*i);
    if (const float* f = std::get_if<float>(&value)) {
        char text[48];
        // Nine significant digits tell any two different finite floats apart.
        std::snprintf(text, sizeof text, "the float %.9g", static_cast<double>(*f));
        return text;
    }
    constexpr std::size_t kShown = 40;
    const std::string& text = std::get<std::string>(value);
    return "the text \"" + text.substr(0, kShown) + (text.size() > kShown ? "...\"" : "\"");
}

// The pointer refers into the map: a later Set of the key changes what it points to, and Clear
// leaves it dangling.
const PrefValue* PrefsValues::Find(std::string_view key) const {
    const auto it = map_.find(key);
    return it == map_.end() ? nullptr : &it->second;
}

// SqlitePrefs queues a key for writing only on true, so an unchanged value costs no write.
bool PrefsValues::Set(std::string_view key, PrefValue value) {
    const auto it = map_.find(key);
    if (it == map_.end()) {
        map_.emplace(std::string(key), std::move(value));
        return true;
    }
    if (SameValue(it->second, value)) return false;
    it->second = std::move(value);
    return true;
}

}  // namespace engine
