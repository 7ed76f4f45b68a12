/*
 * Runs the main menu on top of the preference store: unlocked levels, coins, owned buses and the
 * sound flag are read back from it when needed, while busSelector holds the bus being browsed.
 * Awake marks bus 0 as owned and Start loads the selector before the first CheckAllLocks, which
 * looks up price and ownership by that index. Choosing a level stores it and turns to the garage
 * page; Play then stores the bus and leaves for the level scene, so both choices are in the store
 * before the load begins.
 */
#include "game/menus/MenuManager.h"

#include <cassert>
#include <string>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/prefs/Prefs.h"
#include "game/ads/AdManager.h"
#include "game/flow/Keys.h"
#include "game/flow/Scenes.h"
#include "game/leaderboard/Leaderboards.h"
#include "game/menus/GameSettings.h"
#include "game/menus/Loading.h"

namespace game {

namespace {

void Show(const engine::Ref<engine::Object>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void SetText(const engine::Ref<engine::Text>& text, int value) {
    if (text) text->text = std::to_string(value);
}

}  // namespace

void menumanager::Awake() {
    assert(carsPrice.size() >= BusCount && "the garage needs a price per bus");
    // CheckLevels walks the level count but indexes locks, so locks may be longer than levels but
    // not shorter.
    assert(locks.size() >= levels.size() && "every level button needs a lock icon");
    CheckLevels();
    engine().prefs().SetInt(keys::BusStatus(0), 1);
}

void menumanager::Start() {
    engine::Prefs& prefs = engine().prefs();
    if (prefs.GetInt(keys::FirstRun) != keys::FirstRunDone) {
        prefs.SetInt(keys::FirstRun, keys::FirstRunDone);
        Show(AcceptPage, true);
        if (AdManager::Instance) AdManager::Instance->ShowAd();
    }
    // Lc is a one-time request to open on the level selection; clearing it lets the next opening
    // start on the main page again.
    if (prefs.GetInt(keys::Lc) == 1) {
        Show(MenuPage, false);
        Show(levelSelectionPage, true);
        prefs.SetInt(keys::Lc, 0);
    }
    // A damaged or edited store is told once per opening; the reads every frame and click that
    // follow clamp quietly.
    busSelector = keys::ReadInRange(prefs, keys::SelectBusRange, engine().log());
    keys::ReadInRange(prefs, keys::TotalCoinsRange, engine().log());
    keys::ReadInRange(prefs, keys::UnlockLevelsRange, engine().log());
    CheckAllLocks();
}

// Reads the balance anew each frame, so a purchase shows up without BuyBtnFun touching the text.
void menumanager::Update() {
    SetText(TotalCash, keys::ReadInRange(engine().prefs(), keys::TotalCoinsRange));
}

void menumanager::CheckLevels() {
    const int unlocked = keys::ReadInRange(engine().prefs(), keys::UnlockLevelsRange);
    // The stored value is the highest open level index: with 3 stored, icons 0 to 3 are hidden and
    // those from 4 on are shown.
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (locks[i]) locks[i]->gameObject().SetActive(unlocked < static_cast<int>(i));
}

void menumanager::SelectLevel(int level) {
    engine::Prefs& prefs = engine().prefs();
    if (keys::ReadInRange(prefs, keys::UnlockLevelsRange) < level) {
        engine().log().Info("level is locked");
        CheckLevels();
        return;
    }
    prefs.SetInt(keys::SelectLevel, level);
    Leaderboards::Of(engine()).ForgetRace();
    Show(levelSelectionPage, false);
    CheckLevels();
    Show(UpgradePage, true);
}

void menumanager::RaceGhost(int level) {
    // SelectLevel does not tell its caller that it refused a locked level, so the same test is
    // made here before a ghost is requested.
    if (keys::ReadInRange(engine().prefs(), keys::UnlockLevelsRange) < level) return;
    SelectLevel(level);
    // Must follow SelectLevel, which calls ForgetRace.
    Leaderboards::Of(engine()).RaceGhost(level);
}

// Shows the model of busSelector only. An index that has just stepped out of the garage shows
// none and wraps, so that the refresh that follows shows the wrapped bus.
void menumanager::BusSelection() {
    for (std::size_t i = 0; i < Allbus.size(); ++i)
        Show(Allbus[i], static_cast<int>(i) == busSelector);
    if (busSelector == BusCount) busSelector = 0;
    if (busSelector == -1) busSelector = BusCount - 1;
}

void menumanager::CheckAllLocks() {
    BusSelection();
    engine().log().Info("CUrrentBus" + std::to_string(busSelector));
    SetText(priceText, PriceOf(busSelector));
    const bool owned = engine().prefs().GetInt(keys::BusStatus(busSelector)) == 1;
    if (!owned) engine().log().Info("lock");
    Show(SelBtn, owned);
    Show(CostBtn, !owned);
}

void menumanager::NextClick() {
    ++busSelector;
    // Stepping on from bus 11 gives 12: this call matches no model and wraps to 0, and the call
    // inside CheckAllLocks then shows bus 0. With only the latter, the price would be right but no
    // model would be visible.
    BusSelection();
    CheckAllLocks();
    if (busSelector >= BusCount) busSelector = 0;
}

void menumanager::PrevClick() {
    --busSelector;
    BusSelection();
    CheckAllLocks();
    if (busSelector < 0) busSelector = BusCount - 1;
}

void menumanager::BuyBtnFun() {
    engine::Prefs& prefs = engine().prefs();
    const int price = PriceOf(busSelector);
    const int coins = keys::ReadInRange(prefs, keys::TotalCoinsRange);
    // A price equal to the balance still buys.
    if (price > coins) {
        engine().log().Info("BUS IS LOCKED");
        return;
    }
    prefs.SetInt(keys::TotalCoins, keys::AddCoins(coins, -price));
    prefs.SetInt(keys::BusStatus(busSelector), 1);
    CheckAllLocks();
}

void menumanager::Play() {
    engine().prefs().SetInt(keys::SelectBus, busSelector);
    // The level scene comes up behind the loading screen, which shows the load's progress.
    Loading::Open(engine(), std::string(scenes::InGame));
}

void menumanager::SoundOn() {
    engine::Prefs& prefs = engine().prefs();
    const int sound = prefs.GetInt(keys::Sound);
    // The flag is 1 while muted and 0 while sounding; a click on any other stored value changes
    // nothing.
    if (sound != 0 && sound != 1) return;
    const bool mute = sound == 0;
    prefs.SetInt(keys::Sound, mute ? 1 : 0);
    // The volume is worked out from the store, so the new flag has to be written first.
    engine().audioListener().volume = StoredMasterVolume(prefs);
    Show(SoundOnBtn, !mute);
    Show(SoundOffBtn, mute);
}

void menumanager::ShowRate() {
    engine().services().OpenURL(RateUrl);
}

void menumanager::ShowMoregames() {
    engine().services().OpenURL(MoreGamesUrl);
}

int menumanager::PriceOf(int bus) const {
    assert(bus >= 0 && bus < static_cast<int>(carsPrice.size()) && "a garage index has a price");
    return carsPrice[static_cast<std::size_t>(bus)];
}

}  // namespace game
