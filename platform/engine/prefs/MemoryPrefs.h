#pragma once

#include <map>
#include <string>
#include <variant>

#include "engine/prefs/Prefs.h"

namespace engine {

// A store that lives in memory only; for tests and --memory-prefs runs.
class MemoryPrefs : public Prefs {
public:
    int GetInt(std::string_view key, int defaultValue = 0) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return defaultValue;
        const int* v = std::get_if<int>(&it->second);
        return v ? *v : defaultValue;
    }
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return defaultValue;
        const float* v = std::get_if<float>(&it->second);
        return v ? *v : defaultValue;
    }
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::string(defaultValue);
        const std::string* v = std::get_if<std::string>(&it->second);
        return v ? *v : std::string(defaultValue);
    }
    bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
    void SetInt(std::string_view key, int value) override { values_[std::string(key)] = value; }
    void SetFloat(std::string_view key, float value) override { values_[std::string(key)] = value; }
    void SetString(std::string_view key, std::string_view value) override {
        values_[std::string(key)] = std::string(value);
    }
    void Flush() override {}
    void Tick(double) override {}

private:
    std::map<std::string, std::variant<int, float, std::string>, std::less<>> values_;
};

}  // namespace engine
