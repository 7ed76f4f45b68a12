/*
 * Names a page by using its number as a table index.
 */
#include "game/ads/PageType.h"

#include <iterator>

namespace game {

std::string PageTypeName(PageType page) {
    // The order must follow PageType's numbering.
    static constexpr const char* kNames[] = {
        "Menu",      "LvlSelection", "Upgrade", "InGame", "LC",     "LF",       "PreLF", "PLFToLF",
        "PLFToGame", "LCPage",       "LFPage",  "Pause",  "Resume", "Settings", "Store"};
    const int index = static_cast<int>(page);
    // The 15 names cover 0 to 14; page 15 gives "15".
    if (index < 0 || index >= static_cast<int>(std::size(kNames))) return std::to_string(index);
    return kNames[index];
}

}  // namespace game
