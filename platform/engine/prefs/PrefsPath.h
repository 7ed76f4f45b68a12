#pragma once

#include <string>

namespace engine {

// Where the game keeps the player's preferences: $XDG_DATA_HOME/busgame/prefs.db, else
// $HOME/.local/share/busgame/prefs.db, else ./busgame-prefs.db. An empty or relative
// XDG_DATA_HOME is ignored, as the XDG base directory rules require.
std::string DefaultPrefsPath();

}  // namespace engine
