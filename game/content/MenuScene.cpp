#include "engine/Engine.h"
#include "game/content/Scenes.h"
#include "game/content/Widgets.h"
#include "game/flow/Scenes.h"

namespace game::content {

// The main menu: its main page leads into the level scene with the stored level and bus.
void BuildMenuScene(engine::Engine& engine) {
    engine::Object& mainPage = MakePage(engine, "MainPage", nullptr, true);
    MakeText(engine, mainPage, "Title", "Bus Stunt Driver");
    engine::Engine* e = &engine;
    MakeButton(engine, mainPage, "PlayBtn", "Play", "Engine.LoadScene(InGame)",
               [e] { e->LoadScene(scenes::InGame); });
}

}  // namespace game::content
