#include "runner/Session.h"

#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "adnet/Commands.h"
#include "engine/Engine.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/PrefsPath.h"
#include "engine/prefs/SqlitePrefs.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdSettings.h"
#include "game/content/CourseData.h"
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

DataPaths& SessionDataPaths() {
    static DataPaths paths;
    return paths;
}

namespace {

bool LoadAds(const std::string& path, game::content::ContentSettings& content) {
    if (path.empty()) return true;
    game::AdSettingsResult ads = game::LoadAdSettings(path);
    if (!ads.ok()) {
        std::fprintf(stderr, "busgame: %s\n", ads.error.c_str());
        return false;
    }
    content.ads = ads.settings;
    return true;
}

bool LoadData(const DataPaths& paths, game::content::ContentSettings& content) {
    game::content::GameDataResult loaded =
        game::content::LoadGameData(paths.coursesFolder, paths.busesFile);
    if (!loaded.ok()) {
        std::fprintf(stderr, "busgame: %s\n", loaded.error.c_str());
        return false;
    }
    content.data = std::make_shared<const game::content::GameData>(std::move(loaded.data));
    return true;
}

}  // namespace

bool LoadContentSettings(const std::string& adsSettingsPath,
                         game::content::ContentSettings& content) {
    return LoadAds(adsSettingsPath, content) && LoadData(SessionDataPaths(), content);
}

void LoadSceneAfterStartup(engine::Engine& engine, const std::string& scene) {
    if (auto& manager = game::AdManager::Instance) {
        manager->CancelInvoke();
        if (manager->LoadingPage) manager->LoadingPage->SetActive(false);
    }
    engine.LoadScene(scene);
}

bool ReadScreenOption(const std::optional<std::string>& text, engine::Screen& screen) {
    if (!text) return true;
    const std::optional<engine::Screen> parsed = engine::ParseScreenSize(*text);
    if (!parsed) {
        std::fprintf(stderr,
                     "busgame: --screen wants WIDTHxHEIGHT in pixels, each from 1 to %d, such as "
                     "2560x1600; got '%s'\n",
                     engine::kMaxScreenSide, text->c_str());
        return false;
    }
    screen = *parsed;
    return true;
}

}  // namespace runner
