#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

static_assert(sizeof(int) == 4 && sizeof(float) == 4, "preferences store 32-bit ints and floats");

// One stored preference; the alternative held is the value's type.
using PrefValue = std::variant<int, float, std::string>;

// A stored value read as type T: itself when it holds a T, else converted where the conversion
// is exact (the float 5000 or the text "5000" as the int 5000, the int 83 as the float 83, the
// text "83.5" as the float 83.5), else none. No number reads as a string.
template <class T>
std::optional<T> ReadAs(const PrefValue& value);
template <>
std::optional<int> ReadAs<int>(const PrefValue& value);
template <>
std::optional<float> ReadAs<float>(const PrefValue& value);
template <>
std::optional<std::string> ReadAs<std::string>(const PrefValue& value);

// "the int 5", "the float 0.25", "the text \"abc\"": a stored value, for messages.
std::string Describe(const PrefValue& value);

// The key to value map behind every Prefs implementation, with the read-with-default rules.
class PrefsValues {
public:
    using Map = std::map<std::string, PrefValue, std::less<>>;

    // Returns the stored value as a T (ReadAs), or the default when absent or not readable so.
    template <class T>
    T Get(std::string_view key, T defaultValue) const {
        const PrefValue* value = Find(key);
        if (!value) return defaultValue;
        if (const T* same = std::get_if<T>(value)) return *same;
        return ReadAs<T>(*value).value_or(std::move(defaultValue));
    }
    const PrefValue* Find(std::string_view key) const;
    bool Has(std::string_view key) const { return Find(key) != nullptr; }

    // Stores the value, replacing any value of any type. Returns false when the key already held
    // exactly this value (floats compare bit for bit, so -0 replaces 0 and NaN replaces NaN).
    bool Set(std::string_view key, PrefValue value);

    const Map& map() const { return map_; }
    void Clear() { map_.clear(); }

private:
    Map map_;
};

}  // namespace engine
