#pragma once

#include <string_view>

// The game's scenes. Only the build positions of the start-up scene and "Menu" are fixed.
namespace game::scenes {

inline constexpr std::string_view Startup = "Startup";
inline constexpr std::string_view Menu = "Menu";
inline constexpr std::string_view InGame = "InGame";
inline constexpr std::string_view MenuSample = "MenuSample";
inline constexpr std::string_view InGameSample = "InGameSample";

inline constexpr int StartupBuildIndex = 0;
inline constexpr int MenuBuildIndex = 1;

}  // namespace game::scenes
