#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/prefs/Prefs.h"

namespace web {

// Where the page keeps the store: a folder the page mounts on the browser's IndexedDB and
// fills from it before the game starts (page.js).
inline constexpr const char* kStoreFolder = "/store";

// A store that calls `written` after every flush that wrote something, so the page can copy
// the file to IndexedDB then. It flushes on the same terms as the store it wraps (scene loads,
// pause and quit, and at most once a second when something changed), and times them itself.
class SyncedPrefs : public engine::Prefs {
public:
    SyncedPrefs(std::unique_ptr<engine::Prefs> store, std::function<void()> written)
        : store_(std::move(store)), written_(std::move(written)) {}

    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    bool HasKey(std::string_view key) const override;

    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    void Flush() override;
    void Tick(double realSeconds) override;

private:
    std::unique_ptr<engine::Prefs> store_;
    std::function<void()> written_;
    bool changed_ = false;
    double lastFlush_ = 0;
    double now_ = 0;
};

// Asks the page to copy the store folder to IndexedDB; the page says on screen when it cannot
// (a private window, a full quota) and the game plays on.
void SaveStoreToBrowser();

}  // namespace web
