#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The persistent preference store: int, float and string values by key, read with a default
// for an absent key. Writes are visible to every later read at once; persisting them is the
// implementation's business (see Flush and Tick).
class Prefs {
public:
    virtual ~Prefs() = default;

    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key,
                                  std::string_view defaultValue = {}) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;

    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    // Writes every changed key to permanent storage now (scene loads, pause, quit).
    virtual void Flush() = 0;
    // Called once a frame; flushes when something changed, at most once a second of real (wall
    // clock) time, however fast or slow the game's own time runs.
    virtual void Tick() = 0;
};

}  // namespace engine
