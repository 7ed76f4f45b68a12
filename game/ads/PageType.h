#pragma once

#include <string>

namespace game {

// Pages that report themselves to the ad manager through RunActions.
enum class PageType {
    Menu = 0,
    LvlSelection = 1,
    Upgrade = 2,
    InGame = 3,
    LC = 4,
    LF = 5,
    PreLF = 6,
    PLFToLF = 7,
    PLFToGame = 8,
    LCPage = 9,
    LFPage = 10,
    Pause = 11,
    Resume = 12,
    Settings = 13,
    Store = 14,
};

// The enumerator's name, such as "Menu"; the number in decimal for a value outside the list.
std::string PageTypeName(PageType page);

}  // namespace game
