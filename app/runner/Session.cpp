#include "runner/Session.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "adnet/Commands.h"
#include "engine/Engine.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/PrefsPath.h"
#include "engine/prefs/SqlitePrefs.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdSettings.h"
#include "game/content/Scenes.h"

namespace runner {

ParseOptions ScriptChecks() {
    ParseOptions options;
    options.isKeyName = [](std::string_view name) {
        return engine::KeyFromName(name) != engine::KeyCode::None;
    };
    options.checkAds = [](const std::vector<std::string>& words) {
        const std::vector<std::string_view> views(words.begin(), words.end());
        return adnet::ValidateCommand(views);
    };
    return options;
}

std::unique_ptr<engine::Prefs> OpenStore(bool inMemory, const std::string& path, engine::Log& log,
                                         std::string& where) {
    if (inMemory) {
        where = "in memory";
        return std::make_unique<engine::MemoryPrefs>();
    }
    where = path.empty() ? engine::DefaultPrefsPath() : path;
    return std::make_unique<engine::SqlitePrefs>(where, log);
}

bool LoadContentSettings(const std::string& adsSettingsPath,
                         game::content::ContentSettings& content) {
    if (adsSettingsPath.empty()) return true;
    game::AdSettingsResult ads = game::LoadAdSettings(adsSettingsPath);
    if (!ads.ok()) {
        std::fprintf(stderr, "busgame: %s\n", ads.error.c_str());
        return false;
    }
    content.ads = ads.settings;
    return true;
}

void LoadSceneAfterStartup(engine::Engine& engine, const std::string& scene) {
    if (auto& manager = game::AdManager::Instance) {
        manager->CancelInvoke();
        if (manager->LoadingPage) manager->LoadingPage->SetActive(false);
    }
    engine.LoadScene(scene);
}

}  // namespace runner
