#include "engine/Engine.h"
#include "game/ads/AdController.h"
#include "game/ads/AdManager.h"
#include "game/content/Music.h"
#include "game/content/Scenes.h"
#include "game/content/Widgets.h"
#include "game/flow/DontDestroyOnLoad.h"
#include "game/menus/GameSettings.h"
#include "game/menus/MenuViews.h"

namespace game::content {

namespace {

// The splash over the start-up wait: the title and a bar that fills until the menu loads.
engine::Object& BuildLoadingPage(engine::Engine& engine, engine::Object& startup) {
    engine::Object& page = MakeScreenPage(engine, "LoadingPage", &startup, false);
    Fill(
        MakeImage(engine, page, "LoadingPageBackdrop", "backdrop", palette::Backdrop).gameObject());
    PlacePortrait(Place(Style(MakeText(engine, page, "LoadingTitle", kGameTitle),
                              {.size = type::Hero, .bold = true}),
                        at::Centre, {0, 90}, {1100, 110}),
                  at::Centre, {0, 90}, {680, 110});
    engine::Image& bar = MakeImage(engine, page, "LoadingBar", "bar", palette::Gold);
    Place(bar, at::Centre, {0, -60}, {520, 24});
    page.AddComponent<SplashProgress>().bar = bar;
    Place(Style(MakeText(engine, page, "LoadingText", "Loading..."),
                {.size = type::Body, .color = palette::Muted}),
          at::Centre, {0, -110}, {400, 36});
    return page;
}

}  // namespace

// The start-up object: ad controller first, so that it has published itself before the ad
// manager's creation step; the loading page is its child and survives with it.
void BuildStartupScene(engine::Engine& engine, const AdSettings& ads) {
    engine::Object& startup = engine.CreateObject("AdManager");
    engine::Object& loadingPage = BuildLoadingPage(engine, startup);

    auto& controller = startup.AddComponent<AdController>();
    auto& manager = startup.AddComponent<AdManager>();
    manager.LoadingPage = loadingPage;
    startup.AddComponent<DontDestroyOnLoad>();
    ApplyAdSettings(ads, manager, controller);
    engine.CreateObject("Settings").AddComponent<SettingsAtLaunch>();
    engine::Object& music = engine.CreateObject("Music");
    music.AddComponent<DontDestroyOnLoad>();
    music.AddComponent<MusicPlayer>();
}

}  // namespace game::content
