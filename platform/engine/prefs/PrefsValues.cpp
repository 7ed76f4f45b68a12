#include "engine/prefs/PrefsValues.h"

#include <cstring>
#include <utility>

namespace engine {

namespace {

bool SameValue(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        // Bit for bit (std::memcmp rather than std::bit_cast, which the web toolchain lacks).
        return std::memcmp(fa, &std::get<float>(b), sizeof(float)) == 0;
    }
    return a == b;
}

}  // namespace

const PrefValue* PrefsValues::Find(std::string_view key) const {
    const auto it = map_.find(key);
    return it == map_.end() ? nullptr : &it->second;
}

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
