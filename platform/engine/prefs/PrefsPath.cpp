/*
 * Picks the preference database path from the environment, falling back from the XDG data folder
 * to the home folder and then the working directory.
 */
#include "engine/prefs/PrefsPath.h"

#include <cstdlib>
#include <string_view>

namespace engine {

namespace {

std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

}  // namespace

std::string DefaultPrefsPath() {
    const std::string_view dataHome = Env("XDG_DATA_HOME");
    // An unset, empty or relative value falls through to HOME.
    if (dataHome.starts_with('/')) return std::string(dataHome) + "/busgame/prefs.db";
    const std::string_view home = Env("HOME");
    if (!home.empty()) return std::string(home) + "/.local/share/busgame/prefs.db";
    return "./busgame-prefs.db";
}

}  // namespace engine
