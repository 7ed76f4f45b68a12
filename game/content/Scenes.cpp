#include "game/content/Scenes.h"

#include <cassert>
#include <string>

#include "engine/Engine.h"
#include "game/flow/Scenes.h"

namespace game::content {

void RegisterScenes(engine::Engine& engine, const ContentSettings& settings) {
    const int startup = engine.RegisterScene(
        std::string(scenes::Startup),
        [ads = settings.ads](engine::Engine& e) { BuildStartupScene(e, ads); });
    const int menu = engine.RegisterScene(std::string(scenes::Menu), BuildMenuScene);
    engine.RegisterScene(std::string(scenes::InGame), BuildLevelScene);
    assert(startup == scenes::StartupBuildIndex && menu == scenes::MenuBuildIndex);
    (void)startup, (void)menu;
}

}  // namespace game::content
