/*
 * Hands the engine each of the game's scenes as a name and a builder, leaving the building to
 * those builders. The menu, level and loading lambdas each hold a copy of one shared pointer, so
 * the course data lives as long as they do. The order of registration matters, since the indices
 * it returns are checked against fixed ones.
 */
#include "game/content/Scenes.h"

#include <cassert>
#include <string>

#include "engine/Engine.h"
#include "game/content/CourseData.h"
#include "game/flow/Scenes.h"
#include "game/menus/Loading.h"

namespace game::content {

// The template flow and the loading screen, built in TemplateScenes.cpp and LoadingScene.cpp.
void BuildMenuSampleScene(engine::Engine& engine);
void BuildInGameSampleScene(engine::Engine& engine);
void BuildLoadingScene(engine::Engine& engine, const GameData& data);

void RegisterScenes(engine::Engine& engine, const ContentSettings& settings) {
    const int startup = engine.RegisterScene(
        std::string(scenes::Startup),
        [ads = settings.ads](engine::Engine& e) { BuildStartupScene(e, ads); });
    std::shared_ptr<const GameData> data = settings.data;
    // The empty deleter makes a pointer that does not own what ShippedData returns, so dropping
    // the last copy frees nothing.
    if (!data) data = std::shared_ptr<const GameData>(&ShippedData(), [](const GameData*) {});
    const int menu = engine.RegisterScene(
        std::string(scenes::Menu), [data](engine::Engine& e) { BuildMenuSceneFrom(e, *data); });
    engine.RegisterScene(std::string(scenes::InGame),
                         [data](engine::Engine& e) { BuildLevelSceneFrom(e, *data); });
    engine.RegisterScene(std::string(scenes::MenuSample), BuildMenuSampleScene);
    engine.RegisterScene(std::string(scenes::InGameSample), BuildInGameSampleScene);
    engine.RegisterScene(std::string(Loading::SceneName),
                         [data](engine::Engine& e) { BuildLoadingScene(e, *data); });
    // With NDEBUG set the assert vanishes, and the casts below then keep the two indices from
    // counting as unused.
    assert(startup == scenes::StartupBuildIndex && menu == scenes::MenuBuildIndex);
    (void)startup, (void)menu;
}

}  // namespace game::content
