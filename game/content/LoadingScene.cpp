#include <string>

#include "engine/Engine.h"
#include "engine/ScreenGui.h"
#include "game/content/CourseData.h"
#include "game/content/Themes.h"
#include "game/content/Widgets.h"
#include "game/flow/Keys.h"
#include "game/flow/Scenes.h"
#include "game/menus/Loading.h"

namespace game::content {

namespace {

// Anchors place each element's lower-left corner; the loading screen sizes the rectangles.
engine::ScreenImage& MakeScreenImage(engine::Engine& engine, engine::Object& parent,
                                     const std::string& name, const std::string& sprite,
                                     engine::Vector2 anchor, engine::Color color) {
    auto& image = engine.CreateObject(name, &parent).AddComponent<engine::ScreenImage>();
    image.sprite = sprite;
    image.anchor = anchor;
    image.color = color;
    return image;
}

}  // namespace

// The loading screen: a splash page under the title (on a clear banner, as on the start-up page),
// the bar frame with its fill, and the percentage below them. On the way into a level it names
// the level, its course and the world it is set in.
void BuildLoadingScene(engine::Engine& engine, const GameData& data) {
    engine::Object& splash = MakeScreenPage(engine, "LoadingSplash", nullptr, true);
    Fill(MakeImage(engine, splash, "LoadingBackdrop", "backdrop", palette::Backdrop).gameObject());
    if (Loading::levelName == scenes::InGame) {
        const int level = keys::ReadInRange(engine.prefs(), keys::SelectLevelRange);
        const std::string course = level < static_cast<int>(data.courses.size())
                                       ? data.courses[static_cast<std::size_t>(level)].name
                                       : std::string();
        Place(Style(MakeText(engine, splash, "LoadingLevel",
                             "Level " + std::to_string(level + 1) +
                                 (course.empty() ? "" : ": " + course)),
                    {.size = type::Heading, .bold = true}),
              at::Top, {0, -56}, {1000, 56});
        Place(Style(MakeText(engine, splash, "LoadingWorld",
                             std::string(ThemeName(ThemeOfLevel(level + 1)))),
                    {.size = type::Body, .bold = true, .color = palette::Gold}),
              at::Top, {0, -114}, {1000, 40});
    }
    Place(Style(MakeText(engine, splash, "LoadingTip",
                         "Tip: hold the handbrake to swing the bus round tight bends"),
                {.size = type::Body, .color = palette::Muted}),
          at::Bottom, {0, 40}, {1000, 40});

    engine::Object& screen = engine.CreateObject("Loading");
    auto& loading = screen.AddComponent<Loading>();
    loading.title =
        MakeScreenImage(engine, screen, "title", "banner", {0.27f, 0.55f}, palette::Clear);
    Style(loading.title->gameObject().AddComponent<engine::Text>(),
          {.size = type::Hero, .bold = true})
        .text = kGameTitle;
    loading.bar_1 =
        MakeScreenImage(engine, screen, "bar_1", "bar-frame", {0.34f, 0.3f}, palette::Chip);
    // The fill is a little smaller than the frame: its corner sits inside the frame's.
    loading.bar_2 = MakeScreenImage(engine, screen, "bar_2", "bar-fill",
                                    {0.34f + 1.5f / 1280, 0.3f + 1.5f / 800}, palette::Gold);
    auto& percentage =
        engine.CreateObject("percentage", &screen).AddComponent<engine::ScreenText>();
    percentage.anchor = {0.5f, 0.2f};
    percentage.bold = true;
    loading.percentage = percentage;
}

}  // namespace game::content
