#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

static_assert(sizeof(int) == 4 && sizeof(float) == 4, "preferences store 32-bit ints and floats");

// One stored preference; the alternative held is the value's type.
using PrefValue = std::variant<int, float, std::string>;

// The key to value map behind every Prefs implementation, with the read-with-default rules.
class PrefsValues {
public:
    using Map = std::map<std::string, PrefValue, std::less<>>;

    // Returns the stored value when the key holds a T, else the default.
    template <class T>
    T Get(std::string_view key, T defaultValue) const {
        const PrefValue* value = Find(key);
        if (value && std::holds_alternative<T>(*value)) return std::get<T>(*value);
        return defaultValue;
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
