#include "engine/Engine.h"
#include "game/ads/AdController.h"
#include "game/ads/AdManager.h"
#include "game/content/Scenes.h"
#include "game/content/Widgets.h"
#include "game/flow/DontDestroyOnLoad.h"

namespace game::content {

// The start-up object: ad controller first, so that it has published itself before the ad
// manager's creation step; the loading page is its child and survives with it.
void BuildStartupScene(engine::Engine& engine, const AdSettings& ads) {
    engine::Object& startup = engine.CreateObject("AdManager");
    engine::Object& loadingPage = MakePage(engine, "LoadingPage", &startup, false);
    MakeText(engine, loadingPage, "LoadingText", "Loading...");

    auto& controller = startup.AddComponent<AdController>();
    auto& manager = startup.AddComponent<AdManager>();
    manager.LoadingPage = loadingPage;
    startup.AddComponent<DontDestroyOnLoad>();
    ApplyAdSettings(ads, manager, controller);
}

}  // namespace game::content
