#pragma once

#include <string>
#include <vector>

namespace game {

// The menus' settings: the links they open and the garage's prices. The links are opened as
// they are, so only fixed addresses belong here, never text from outside the game.
struct MenuSettings {
    // The game's page in the platform's app store, and the developer's page listing its games.
    std::string RateUrl =
        "https://play.google.com/store/apps/details?id=com.example.busstuntdriver";
    std::string MoreGamesUrl = "https://play.google.com/store/apps/developer?id=Example+Games";
    // The consent page's two documents.
    std::string TermsOfUseUrl = "https://www.example.com/busstuntdriver/terms-of-use";
    std::string PrivacyPolicyUrl = "https://www.example.com/busstuntdriver/privacy-policy";
    // Coins per garage index, one per bus: the prices of the bus data file, which the menu
    // scene fills in.
    std::vector<int> carsPrice;
};

}  // namespace game
