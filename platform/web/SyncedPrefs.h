#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/prefs/Prefs.h"

namespace web {

// A store that calls `written` after every flush that wrote something, so the page can copy
// the file to IndexedDB then. It flushes when the game asks (scene loads, pause, quit, the page
// hidden) and, when something changed, at most once every kTickSeconds of real time: a level
// writes its clock every frame, and each copy to IndexedDB writes the store's changed files
// whole. It times them itself so that it knows when one happened.
class SyncedPrefs : public engine::Prefs {
public:
    using Clock = std::function<double()>;  // seconds, never going backwards
    static constexpr double kTickSeconds = 10;

    SyncedPrefs(engine::Prefs& store, std::function<void()> written, Clock clock);

    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    bool HasKey(std::string_view key) const override;

    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    void Flush() override;
    void Tick() override;

private:
    engine::Prefs& store_;
    std::function<void()> written_;
    Clock clock_;
    bool changed_ = false;
    double lastFlush_;
};

}  // namespace web
