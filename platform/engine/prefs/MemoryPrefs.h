#pragma once

#include <string>
#include <string_view>

#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsValues.h"

namespace engine {

// A preference store that lives and dies with the object; Flush and Tick have nothing to do.
// Tests and tools that must not touch the player's file use it.
class MemoryPrefs : public Prefs {
public:
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    bool HasKey(std::string_view key) const override;

    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    void Flush() override {}
    void Tick() override {}

private:
    PrefsValues values_;
};

}  // namespace engine
