/*
 * Plays through the real menu scene as a player would: consent, level selection, garage, purchase,
 * sound and links. Tests seed the store, open the menu, click buttons by name, and then compare
 * the visible pages, the log and the store. Values seeded before Open test what the menu reads at
 * its start, while later writes test what it follows while running. Buses and levels are stored
 * counting from 0, but their object names count from 1. Tests that loop over starting values build
 * a new fixture per case, so that neither store nor log carries over.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/audio/Audio.h"
#include "game/content/CourseData.h"
#include "game/flow/Keys.h"
#include "game/menus/MenuSettings.h"

namespace {

namespace keys = game::keys;

// Prices in bus file order, which is also the garage order, so an index here matches busSelector.
std::vector<int> ShippedPrices() {
    std::vector<int> prices;
    for (const auto& bus : game::content::ShippedData().buses) prices.push_back(bus.price);
    return prices;
}

// MenuFixture stays free of testing::Test so that loops can also create it as a local.
struct MenuTest : menutest::MenuFixture, ::testing::Test {};

TEST_F(MenuTest, FreshInstallShowsNoCoinsLocksAboveTheFirstLevelAndTheConsentPageOnce) {
    Open(false);
    EXPECT_EQ(TextOf("TotalCash"), "0");
    // The locks sit inside the hidden level selection page: their own flags tell.
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(engine.FindIncludingInactive("Lock" + std::to_string(i))->activeSelf(), i > 1)
            << i;
    EXPECT_TRUE(Shown("AcceptPage"));
    EXPECT_TRUE(Shown("MainPage"));
    EXPECT_EQ(prefs.GetInt(keys::FirstRun), 3);
    // The first bus is owned from the start; that is why the garage offers to select it and asks
    // no price.
    EXPECT_EQ(prefs.GetInt(keys::BusStatus(0)), 1);
    // The consent page covers the menu until it is closed.
    EXPECT_FALSE(Click("PlayBtn"));
    ASSERT_TRUE(Click("AcceptBtn"));

    OpenGarage();
    EXPECT_EQ(ShownBus(), 1);
    EXPECT_TRUE(Shown("SelBtn"));
    EXPECT_FALSE(Shown("CostBtn"));
    EXPECT_EQ(TextOf("priceText"), "0");
    EXPECT_TRUE(logged.Contains("CUrrentBus0"));

    // The store outlives the scene, so this second opening counts as a later run and brings no
    // consent page.
    Open();
    EXPECT_FALSE(Shown("AcceptPage"));
    EXPECT_TRUE(Shown("MainPage"));
}

// Tools list a button by its handlers' names: the page changes name the pages they hide and show,
// in the order they run, and each runs as named.
TEST_F(MenuTest, PageChangeButtonsNameAndRunTheirHidesAndShows) {
    struct Case {
        const char* button;
        std::vector<std::string> handlers;
    };
    // GarageBackBtn leads to the level selection even though GarageBtn opens the garage from the
    // main page; the way in is not remembered.
    const std::vector<Case> cases{
        {"AcceptBtn", {"Page.Hide(AcceptPage)"}},
        {"PlayBtn", {"Page.Hide(MainPage)", "Page.Show(LevelSelectionPage)"}},
        {"GarageBtn", {"Page.Hide(MainPage)", "Page.Show(UpgradePage)"}},
        {"LevelBackBtn", {"Page.Hide(LevelSelectionPage)", "Page.Show(MainPage)"}},
        {"GarageBackBtn", {"Page.Hide(UpgradePage)", "Page.Show(LevelSelectionPage)"}},
        {"SettingsBtn", {"Page.Hide(MainPage)", "Page.Show(SettingsPage)"}},
        {"SettingsBackBtn", {"Page.Hide(SettingsPage)", "Page.Show(MainPage)"}},
    };
    Open(false);
    for (const Case& c : cases) {
        // All but the visible pages are inactive at this point, and a plain Find would miss their
        // buttons.
        engine::Object* object = engine.FindIncludingInactive(c.button);
        ASSERT_NE(object, nullptr) << c.button;
        std::vector<std::string> names;
        for (const auto& handler : object->GetComponent<engine::Button>()->handlers())
            names.push_back(handler.name);
        // Compares order as well as content: the hide has to come before the show.
        EXPECT_EQ(names, c.handlers) << c.button;
    }
    // The consent page's button hides only its own page; the main page's play button swaps.
    ASSERT_TRUE(Click("AcceptBtn"));
    EXPECT_FALSE(Shown("AcceptPage"));
    EXPECT_TRUE(Shown("MainPage"));
    ASSERT_TRUE(Click("PlayBtn"));
    EXPECT_FALSE(Shown("MainPage"));
    EXPECT_TRUE(Shown("LevelSelectionPage"));
    ASSERT_TRUE(Click("LevelBackBtn"));
    EXPECT_TRUE(Shown("MainPage"));
    EXPECT_FALSE(Shown("LevelSelectionPage"));
}

TEST_F(MenuTest, BalanceFollowsTheStoreEveryFrame) {
    Open();
    // Written behind the menu's back: no click or event announces it, so the text can only follow
    // by reading the store again on the next frame.
    prefs.SetInt(keys::TotalCoins, 1234);
    Frames(1);
    EXPECT_EQ(TextOf("TotalCash"), "1234");
}

TEST_F(MenuTest, LockedLevelIsRefusedAndTheHighestOpenOneLeadsToTheGarage) {
    // The value counts the levels opened beyond the first, so 2 opens levels 1 to 3 and leaves the
    // lock on level 4.
    prefs.SetInt(keys::UnlockLevels, 2);
    Open();
    ASSERT_TRUE(Click("PlayBtn"));
    EXPECT_FALSE(Shown("MainPage"));
    EXPECT_TRUE(Shown("LevelSelectionPage"));
    EXPECT_TRUE(Shown("Lock4"));
    EXPECT_FALSE(Shown("Lock3"));

    // The click itself succeeds, since a locked level's button still runs its handler; the refusal
    // shows in the log, the unchanged page and the unchanged selection.
    ASSERT_TRUE(Click("LevelBtn4"));
    EXPECT_TRUE(logged.Contains("level is locked"));
    EXPECT_TRUE(Shown("LevelSelectionPage"));
    EXPECT_FALSE(Shown("UpgradePage"));
    EXPECT_EQ(prefs.GetInt(keys::SelectLevel), 0);

    ASSERT_TRUE(Click("LevelBtn3"));
    // Button 3 stores index 2.
    EXPECT_EQ(prefs.GetInt(keys::SelectLevel), 2);
    EXPECT_FALSE(Shown("LevelSelectionPage"));
    EXPECT_TRUE(Shown("UpgradePage"));
}

TEST_F(MenuTest, BackButtonsWalkThePagesBack) {
    Open();
    OpenGarage();
    ASSERT_TRUE(Click("GarageBackBtn"));
    EXPECT_TRUE(Shown("LevelSelectionPage"));
    EXPECT_FALSE(Shown("UpgradePage"));
    ASSERT_TRUE(Click("LevelBackBtn"));
    EXPECT_TRUE(Shown("MainPage"));
    EXPECT_FALSE(Shown("LevelSelectionPage"));
}

TEST_F(MenuTest, GarageWrapsAroundInBothDirections) {
    Open();
    OpenGarage();
    const std::vector<int> prices = ShippedPrices();
    // Stepping back from index 0 lands on index 11, which is the model named GarageBus12.
    ASSERT_TRUE(Click("PrevBtn"));
    EXPECT_EQ(menu().busSelector, 11);
    EXPECT_EQ(ShownBus(), 12);
    EXPECT_EQ(TextOf("priceText"), std::to_string(prices[11]));
    EXPECT_TRUE(Shown("CostBtn"));
    EXPECT_TRUE(logged.Contains("lock"));
    ASSERT_TRUE(Click("NextBtn"));
    EXPECT_EQ(menu().busSelector, 0);
    EXPECT_EQ(ShownBus(), 1);
    EXPECT_EQ(TextOf("priceText"), "0");
    // Twelve steps forward come back to the start, showing each bus in turn.
    for (int step = 1; step <= 12; ++step) {
        ASSERT_TRUE(Click("NextBtn"));
        // Starting from bus 1, step 11 gives 11 % 12 + 1 = 12 and step 12 wraps round to 1.
        EXPECT_EQ(ShownBus(), step % 12 + 1) << step;
        EXPECT_EQ(TextOf("priceText"), std::to_string(prices[step % 12]));
    }
}

TEST_F(MenuTest, BuyingNeedsTheWholePriceAndSwitchesToTheSelectButton) {
    const int price = ShippedPrices()[1];
    // Around the price of the second bus, 500: exactly 500 leaves 0, 499 is refused and stays
    // whole, and 507 leaves 7.
    const struct {
        int coins;
        bool bought;
    } cases[] = {{price, true}, {price - 1, false}, {price + 7, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        menutest::MenuFixture f;
        f.prefs.SetInt(keys::TotalCoins, c.coins);
        f.Open();
        f.OpenGarage();
        // The garage opens on the first bus, which is already owned; one step forward reaches
        // index 1, the bus whose price was taken above.
        ASSERT_TRUE(f.Click("NextBtn"));
        // The click reports true whether or not the bus is sold, so the outcome is read from the
        // store, the two buttons and the log.
        ASSERT_TRUE(f.Click("CostBtn"));
        EXPECT_EQ(f.prefs.GetInt(keys::TotalCoins), c.bought ? c.coins - price : c.coins);
        EXPECT_EQ(f.prefs.GetInt(keys::BusStatus(1)), c.bought ? 1 : 0);
        EXPECT_EQ(f.Shown("SelBtn"), c.bought);
        EXPECT_EQ(f.Shown("CostBtn"), !c.bought);
        EXPECT_EQ(f.logged.Contains("BUS IS LOCKED"), !c.bought);
    }
}

TEST_F(MenuTest, LastBusKeyAndPlayHandOverTheChosenBus) {
    // Well above the 12500 that the last bus costs.
    prefs.SetInt(keys::TotalCoins, 100000);
    Open();
    OpenGarage(1);
    ASSERT_TRUE(Click("PrevBtn"));
    ASSERT_TRUE(Click("CostBtn"));
    // The key is spelled out to pin its numbering: index 11 is stored under 12, while SelectBus
    // below keeps the index itself. Renumbering the key would lose buses that players have already
    // bought.
    EXPECT_EQ(prefs.GetInt("BusStatus12"), 1);
    ASSERT_TRUE(Click("SelBtn"));
    EXPECT_EQ(prefs.GetInt(keys::SelectBus), 11);
    // The scene change requested by the click takes effect on the next frame.
    Frames(1);
    EXPECT_EQ(engine.activeScene().name, "InGame");

    Open();  // the garage opens on the bus played last
    OpenGarage();
    EXPECT_EQ(ShownBus(), 12);
    EXPECT_TRUE(Shown("SelBtn"));
}

// An edited or older store cannot make the menu read past its lists or open fewer levels than
// the first: each value is clamped, said once at the menu's opening, and left in the store.
TEST_F(MenuTest, StoredBusOutsideTheGarageShowsTheNearestBus) {
    // Stored values are indices and shown ones are model numbers: 12 is one past the last index,
    // so it falls back to index 11, model 12, and -1 rises to index 0, model 1.
    const struct { int stored, shown; } cases[] = {{12, 12}, {-1, 1}, {500, 12}};
    for (const auto& c : cases) {
        menutest::MenuFixture f;
        f.prefs.SetInt(keys::SelectBus, c.stored);
        f.Open();
        f.OpenGarage();
        EXPECT_EQ(f.ShownBus(), c.shown) << c.stored;
        // Opening the garage reads the selection again, yet the message must not appear a second
        // time.
        EXPECT_EQ(f.logged.Count("Stored SelectBus " + std::to_string(c.stored) +
                                 " is outside 0 to 11: using " + std::to_string(c.shown - 1)),
                  1);
        EXPECT_EQ(f.prefs.GetInt(keys::SelectBus), c.stored);
    }
}

TEST_F(MenuTest, StoredProgressOutOfRangeIsClamped) {
    const struct {
        int unlocked, coins;
        int openLevels;  // lock icons hidden
        const char* balance;
    } cases[] = {{-1, -50, 1, "0"}, {std::numeric_limits<int>::max(), 40, 10, "40"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unlocked);
        menutest::MenuFixture f;
        f.prefs.SetInt(keys::UnlockLevels, c.unlocked);
        f.prefs.SetInt(keys::TotalCoins, c.coins);
        f.Open();
        EXPECT_EQ(f.TextOf("TotalCash"), c.balance);
        for (int i = 1; i <= 10; ++i)
            EXPECT_EQ(f.engine.FindIncludingInactive("Lock" + std::to_string(i))->activeSelf(),
                      i > c.openLevels)
                << i;
        ASSERT_TRUE(f.Click("PlayBtn"));
        // Lock icons and the click check have to agree on the clamped value, so the highest level
        // without a lock must also open.
        ASSERT_TRUE(f.Click("LevelBtn" + std::to_string(c.openLevels)));
        EXPECT_TRUE(f.Shown("UpgradePage")) << "the highest open level is refused";
        ASSERT_TRUE(f.Click("NextBtn"));
        // The bus costs 500, so neither the clamped 0 nor 40 coins can buy it.
        ASSERT_TRUE(f.Click("CostBtn"));
        EXPECT_EQ(f.prefs.GetInt(keys::BusStatus(1)), 0) << "a bus bought without coins";
        // Clamping applies to what the menu uses; a refused purchase must not write the clamped
        // values back either.
        EXPECT_EQ(f.prefs.GetInt(keys::UnlockLevels), c.unlocked);
        EXPECT_EQ(f.prefs.GetInt(keys::TotalCoins), c.coins);
    }
}

TEST_F(MenuTest, ComingBackWithTheFlagOpensTheLevelSelectionOnce) {
    // The flag is used up by the opening that reads it: it is back at 0 straight away, and the
    // next opening starts on the main page as usual.
    prefs.SetInt(keys::Lc, 1);
    Open();
    EXPECT_TRUE(Shown("LevelSelectionPage"));
    EXPECT_FALSE(Shown("MainPage"));
    EXPECT_EQ(prefs.GetInt(keys::Lc), 0);
    Open();
    EXPECT_TRUE(Shown("MainPage"));
    EXPECT_FALSE(Shown("LevelSelectionPage"));
}

TEST_F(MenuTest, SoundToggleMutesThenUnmutesAndItsFacesFollow) {
    Open();
    EXPECT_TRUE(Shown("SoundOnBtn"));
    EXPECT_FALSE(Shown("SoundOffBtn"));
    ASSERT_TRUE(Click("SoundOnBtn"));
    // In the store 1 means muted and 0 means full volume, the reverse of the listener's own value.
    EXPECT_EQ(prefs.GetInt(keys::Sound), 1);
    EXPECT_EQ(engine.audioListener().volume, 0);
    EXPECT_FALSE(Shown("SoundOnBtn"));
    EXPECT_TRUE(Shown("SoundOffBtn"));

    Open();  // the volume stays as set across menu openings, and the faces show it
    EXPECT_EQ(engine.audioListener().volume, 0);
    EXPECT_TRUE(Shown("SoundOffBtn"));
    ASSERT_TRUE(Click("SoundOffBtn"));
    EXPECT_EQ(prefs.GetInt(keys::Sound), 0);
    EXPECT_EQ(engine.audioListener().volume, 1);
    EXPECT_TRUE(Shown("SoundOnBtn"));
    EXPECT_FALSE(Shown("SoundOffBtn"));
}

TEST_F(MenuTest, StoredSoundIsNotAppliedAtLaunchAndOddValuesAreLeftAlone) {
    // The press flips the stored value, not the audible one. With 1 stored and full volume at
    // launch, the first press therefore goes to 0 and changes nothing the player can hear.
    prefs.SetInt(keys::Sound, 1);
    Open();
    EXPECT_EQ(engine.audioListener().volume, 1);
    ASSERT_TRUE(Click("SoundOnBtn"));  // the first press stores 0 and keeps full volume
    EXPECT_EQ(prefs.GetInt(keys::Sound), 0);
    EXPECT_EQ(engine.audioListener().volume, 1);
    EXPECT_TRUE(Shown("SoundOnBtn"));

    // Only 0 and 1 are flipped; with 7 stored the press leaves store, volume and button face as
    // they were.
    prefs.SetInt(keys::Sound, 7);
    ASSERT_TRUE(Click("SoundOnBtn"));
    EXPECT_EQ(prefs.GetInt(keys::Sound), 7);
    EXPECT_EQ(engine.audioListener().volume, 1);
    EXPECT_TRUE(Shown("SoundOnBtn"));
}

TEST_F(MenuTest, StoreLinksAndPolicyPagesOpenTheirSettings) {
    Open(false);
    // A default-built settings object carries the same addresses the menu uses, so the test
    // repeats none of them.
    const game::MenuSettings settings;
    EXPECT_FALSE(Click("RateBtn"));  // under the consent page
    ASSERT_TRUE(Click("TermsBtn"));
    ASSERT_TRUE(Click("PrivacyBtn"));
    EXPECT_TRUE(Shown("AcceptPage"));  // the policy buttons leave it open
    ASSERT_TRUE(Click("AcceptBtn"));
    EXPECT_FALSE(Shown("AcceptPage"));
    ASSERT_TRUE(Click("RateBtn"));
    ASSERT_TRUE(Click("MoreGamesBtn"));
    // The list must match in order and length, which also proves that the refused RateBtn click at
    // the start opened nothing.
    EXPECT_EQ(engine.services().openedUrls(),
              (std::vector<std::string>{settings.TermsOfUseUrl, settings.PrivacyPolicyUrl,
                                        settings.RateUrl, settings.MoreGamesUrl}));
}

TEST(MenuPrices, TheGarageSellsAtTheBusFilesPrices) {
    menutest::MenuFixture f;
    f.Open();
    EXPECT_EQ(f.menu().carsPrice, ShippedPrices());
    // The first check ties the garage to the bus data and this one pins the numbers themselves, so
    // a deliberate price change has to be made here too.
    EXPECT_EQ(f.menu().carsPrice, (std::vector<int>{0, 500, 1000, 1500, 2200, 3000, 4000, 5000,
                                                    6500, 8000, 10000, 12500}));
}

}  // namespace
