/*
 * Looks up and stores typed values in a string-keyed map, and tells the caller whether a store
 * changed anything.
 */
#include "engine/prefs/PrefsValues.h"

#include <bit>
#include <cstdint>
#include <utility>

namespace engine {

namespace {

bool SameValue(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    // Plain == never matches NaN to itself, so storing the same NaN again would count as a change
    // every time, and a switch from 0 to -0 would be missed.
    if (const float* fa = std::get_if<float>(&a)) {
        return std::bit_cast<std::uint32_t>(*fa) ==
               std::bit_cast<std::uint32_t>(std::get<float>(b));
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
