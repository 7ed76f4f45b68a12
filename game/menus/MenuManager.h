#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Ui.h"

namespace game {

// The main menu's controller: the main page, the level selection with a lock per level, the
// garage where buses are browsed, bought and chosen, the consent page on the first run, the coin
// balance, the sound toggle and the two store links. It hands the chosen level and bus to the
// level scene through the store and loads it.
class menumanager : public engine::Component {
public:
    static constexpr int BusCount = 12;

    engine::Ref<engine::Object> MenuPage;
    engine::Ref<engine::Object> levelSelectionPage;
    engine::Ref<engine::Object> UpgradePage;
    engine::Ref<engine::Object> AcceptPage;
    engine::Ref<engine::Object> SoundOnBtn, SoundOffBtn;  // the sound toggle's two faces
    std::vector<engine::Ref<engine::Object>> levels;      // level buttons; only the count is used
    std::vector<engine::Ref<engine::Image>> locks;        // lock icon per level button
    std::vector<engine::Ref<engine::Object>> Allbus;      // garage bus models, by garage index
    std::vector<int> carsPrice;                           // coins per garage index
    int busSelector = 0;                                  // garage index shown now, 0..11
    engine::Ref<engine::Object> SelBtn;                   // shown for an owned bus
    engine::Ref<engine::Object> CostBtn;                  // shown for a bus not owned
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Text> TotalCash;
    std::string RateUrl;       // the game's store page
    std::string MoreGamesUrl;  // the developer's store page

    void Awake() override;
    void Start() override;
    void Update() override;

    // Button handlers.
    void SelectLevel(int level);
    // The level card's race button: selects the level as its card does, with the leaderboard
    // entry to race as its ghost.
    void RaceGhost(int level);
    void PrevClick();
    void NextClick();
    void BuyBtnFun();
    void Play();
    void SoundOn();
    void ShowRate();
    void ShowMoregames();

    void CheckLevels();
    void BusSelection();
    void CheckAllLocks();

private:
    int PriceOf(int bus) const;
};

}  // namespace game
