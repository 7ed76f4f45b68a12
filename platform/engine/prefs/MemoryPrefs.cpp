/*
 * Passes every read and write to one in-memory PrefsValues, so nothing here reaches a disk.
 */
#include "engine/prefs/MemoryPrefs.h"

namespace engine {

int MemoryPrefs::GetInt(std::string_view key, int defaultValue) const {
    return values_.Get(key, defaultValue);
}

float MemoryPrefs::GetFloat(std::string_view key, float defaultValue) const {
    return values_.Get(key, defaultValue);
}

std::string MemoryPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    // The default becomes an owned string, matching the type stored by SetString.
    return values_.Get(key, std::string(defaultValue));
}

bool MemoryPrefs::HasKey(std::string_view key) const {
    return values_.Has(key);
}

void MemoryPrefs::SetInt(std::string_view key, int value) {
    values_.Set(key, value);
}

void MemoryPrefs::SetFloat(std::string_view key, float value) {
    values_.Set(key, value);
}

void MemoryPrefs::SetString(std::string_view key, std::string_view value) {
    // Copied because the caller's buffer may not outlive the call.
    values_.Set(key, std::string(value));
}

}  // namespace engine
