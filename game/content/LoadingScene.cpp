#include <string>

#include "engine/Engine.h"
#include "engine/ScreenGui.h"
#include "game/menus/Loading.h"

namespace game::content {

namespace {

// Anchors place each element's lower-left corner; the loading screen sizes the rectangles.
engine::ScreenImage& MakeScreenImage(engine::Engine& engine, engine::Object& parent,
                                     const std::string& name, const std::string& sprite,
                                     engine::Vector2 anchor) {
    auto& image = engine.CreateObject(name, &parent).AddComponent<engine::ScreenImage>();
    image.sprite = sprite;
    image.anchor = anchor;
    return image;
}

}  // namespace

// The loading screen: the title above a bar frame, the fill inside it, the percentage below.
void BuildLoadingScene(engine::Engine& engine) {
    engine::Object& screen = engine.CreateObject("Loading");
    auto& loading = screen.AddComponent<Loading>();
    loading.title = MakeScreenImage(engine, screen, "title", "LoadingTitle", {0.27f, 0.55f});
    loading.bar_1 = MakeScreenImage(engine, screen, "bar_1", "LoadingBarFrame", {0.34f, 0.3f});
    loading.bar_2 = MakeScreenImage(engine, screen, "bar_2", "LoadingBarFill", {0.34f, 0.3f});
    auto& percentage =
        engine.CreateObject("percentage", &screen).AddComponent<engine::ScreenText>();
    percentage.anchor = {0.48f, 0.22f};
    loading.percentage = percentage;
}

}  // namespace game::content
