#pragma once

#include <string_view>

namespace engine {
class Object;
}

namespace game::content {

// The worlds the ten levels are set in, two levels each, in the order they come.
enum class Theme { City, Canyon, Mountains, Harbour, Night };

// The world of level `number` (1 to 10); later numbers keep to the last world.
Theme ThemeOfLevel(int number);
// Its name as the loading page and the level cards show it.
std::string_view ThemeName(Theme theme);
// Gives `level` the environment of its world: sky, light, haze, ground and scenery.
void AddTheme(engine::Object& level, Theme theme);
// The garage's hall: soft light from above and no country around it.
void AddShowroom(engine::Object& hall);
// The main menu's stage: an arena at dusk, the bus lit from the front, no country around it.
void AddArena(engine::Object& stage);

}  // namespace game::content
