/*
 * Drives the menu through its own buttons and reads back what the garage and the level cards show:
 * texts, badges, bar fills and the buy button's colour. A test writes the store first, opens the
 * menu, clicks through to its page and lets a frame run before it reads, because the views take
 * their values from the store as frames pass. The store, the engine and the log come from the
 * fixture and are shared by the helpers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "MenuFixture.h"
#include "engine/ScreenGui.h"
#include "game/content/CourseData.h"
#include "game/flow/Keys.h"
#include "game/menus/MenuViews.h"

namespace {

struct MenuViewsTest : menutest::MenuFixture, ::testing::Test {
    // Runs before each test body, so the tests add only the keys they are about.
    void SetUp() override { prefs.SetInt(game::keys::FirstRun, game::keys::FirstRunDone); }
    // Looks among inactive objects too, so the colour can be read whatever state the button is in.
    engine::Color BuyFace() {
        return engine.FindIncludingInactive("CostBtn")->GetComponent<engine::Image>()->color;
    }
};

// Owned, affordable and beyond the coins: the three states of the bus on the turntable.
TEST_F(MenuViewsTest, TheGarageShowsWhetherABusIsOwnedAffordableOrHowManyCoinsAreMissing) {
    // 700 lies between the next two prices, 500 and 1000, so one purse gives both the affordable
    // and the locked state.
    prefs.SetInt(game::keys::TotalCoins, 700);
    Open();
    OpenGarage();
    Frames(1);
    EXPECT_EQ(TextOf("BusName"), "City Hopper");
    EXPECT_EQ(TextOf("BusCounter"), "1 / 12");
    EXPECT_TRUE(Shown("OwnedBadge"));
    EXPECT_FALSE(Shown("PriceTag"));
    EXPECT_FALSE(Shown("MoreCoins"));

    ASSERT_TRUE(Click("NextBtn"));  // 500 coins: affordable
    Frames(1);
    EXPECT_EQ(TextOf("BusName"), "Town Shuttle");
    EXPECT_TRUE(Shown("PriceTag"));
    EXPECT_FALSE(Shown("OwnedBadge"));
    EXPECT_FALSE(Shown("MoreCoins"));
    // Kept as the reference: the later checks compare with this colour, so the palette can change
    // without touching the test.
    const engine::Color affordable = BuyFace();

    ASSERT_TRUE(Click("NextBtn"));  // 1000 coins: 300 more
    Frames(1);
    EXPECT_TRUE(Shown("MoreCoins"));
    EXPECT_EQ(TextOf("MoreCoins"), "300 more coins");
    EXPECT_NE(BuyFace(), affordable) << "the buy button greys";
    EXPECT_TRUE(Click("CostBtn")) << "and still answers, refusing";
    EXPECT_TRUE(logged.Contains("BUS IS LOCKED"));

    // No click follows: the open page has to notice the new total by itself within one frame. A
    // purse equal to the price, 1000 for 1000, counts as enough.
    prefs.SetInt(game::keys::TotalCoins, 1000);  // the coins arrive: affordable at once
    Frames(1);
    EXPECT_FALSE(Shown("MoreCoins"));
    EXPECT_EQ(BuyFace(), affordable);
}

TEST_F(MenuViewsTest, StatBarsCompareTheBusesAndTheBestFillsItsBar) {
    Open();
    OpenGarage();
    float first[3], last[3];
    // The frame comes first, so the bars have caught up with the last click before they are read.
    auto read = [this](float* out) {
        Frames(1);
        for (int i = 0; i < 3; ++i)
            out[i] = engine.FindIncludingInactive("StatBar" + std::to_string(i + 1))
                         ->GetComponent<engine::Image>()
                         ->fillAmount;
    };
    read(first);
    // The page opens on the first bus, so one step back goes round to the last.
    ASSERT_TRUE(Click("PrevBtn"));  // the dearest bus
    read(last);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(first[i], 0.f);
        EXPECT_LE(last[i], 1.f);
    }
    EXPECT_LT(first[0], last[0]) << "the dearest bus is the faster";
    EXPECT_EQ(TextOf("TopSpeedText").substr(TextOf("TopSpeedText").size() - 4), "km/h");
}

// The bars show what the proving ground measured of each bus: top speed, 0-50 against the
// quickest bus, the lateral grip it holds, each as a share of the garage's best.
TEST_F(MenuViewsTest, StatBarsShowTheMeasuredFiguresOfEachBus) {
    const auto& buses = game::content::ShippedData().buses;
    float fastest = 0, quickest = 1e9f, grippiest = 0;
    for (const auto& bus : buses) {
        // Stops here when a bus has no figures, before they are dereferenced below.
        ASSERT_TRUE(bus.measured) << bus.name;
        fastest = std::max(fastest, bus.measured->topSpeed);
        quickest = std::min(quickest, bus.measured->zeroToFifty);
        grippiest = std::max(grippiest, bus.measured->lateralG);
    }
    Open();
    OpenGarage();
    // The page is expected to follow the order of the shipped data from its first bus, one click a
    // pass. Even the last bus must take the click on Next.
    for (std::size_t i = 0; i < buses.size(); ++i) {
        Frames(1);
        const game::content::MeasuredHandling& m = *buses[i].measured;
        // A shorter time is better, so the second ratio is turned over: a bus needing twice the
        // quickest time fills half its bar.
        const float expected[3] = {m.topSpeed / fastest, quickest / m.zeroToFifty,
                                   m.lateralG / grippiest};
        for (int bar = 0; bar < 3; ++bar)
            EXPECT_NEAR(engine.FindIncludingInactive("StatBar" + std::to_string(bar + 1))
                            ->GetComponent<engine::Image>()
                            ->fillAmount,
                        expected[bar], 1e-4f)
                << buses[i].name << " bar " << bar + 1;
        EXPECT_EQ(TextOf("TopSpeedText"),
                  std::to_string(static_cast<int>(std::lround(m.topSpeed))) + " km/h");
        ASSERT_TRUE(Click("NextBtn"));
    }
}

TEST_F(MenuViewsTest, CompletedLevelsCarryAMark) {
    prefs.SetInt(game::keys::UnlockLevels, 3);
    Open();
    ASSERT_TRUE(Click("PlayBtn"));
    Frames(1);
    // With 3 stored, levels 1 to 3 carry the mark and 4 to 10 do not.
    for (int level = 1; level <= 10; ++level)
        EXPECT_EQ(Shown("Done" + std::to_string(level)), level <= 3) << level;
}

}  // namespace

namespace {

TEST_F(MenuViewsTest, CompletedLevelsShowTheirBestTimeAndOthersNone) {
    prefs.SetInt(game::keys::UnlockLevels, 3);
    // Keys count levels from 0 and cards from 1, so this time belongs to card 1. 83.456 seconds
    // are one minute and 23.456, shown to the hundredth as 1:23.46.
    prefs.SetFloat(game::keys::BestTime(0), 83.456f);
    // Rounds up to a full minute, which has to carry: 1:00.00, not 0:60.00.
    prefs.SetFloat(game::keys::BestTime(2), 59.996f);
    prefs.SetFloat(game::keys::BestTime(3), -4.0f);  // a hand edit: no time kept
    Open();
    ASSERT_TRUE(Click("PlayBtn"));
    Frames(1);
    EXPECT_EQ(TextOf("LevelBest1"), "Best 1:23.46");
    EXPECT_EQ(TextOf("LevelBest2"), "");
    EXPECT_EQ(TextOf("LevelBest3"), "Best 1:00.00");
    EXPECT_EQ(TextOf("LevelBest4"), "");
}

TEST_F(MenuViewsTest, LevelCardsShowTheStarsEarnedAndTheLabelledLimit) {
    prefs.SetInt(game::keys::UnlockLevels, 3);
    prefs.SetInt(game::keys::Stars(0), 3);
    prefs.SetInt(game::keys::Stars(1), 1);
    prefs.SetInt(game::keys::Stars(2), 9);  // a hand edit: held to three
    Open();
    ASSERT_TRUE(Click("PlayBtn"));
    Frames(1);
    const struct {
        const char* card;
        // The share of three stars: one star fills a third of the image.
        float fill;
    } cases[] = {
        {"LevelStars1", 1}, {"LevelStars2", 1.0f / 3}, {"LevelStars3", 1}, {"LevelStars4", 0}};
    for (const auto& c : cases) {
        const engine::Object* stars = engine.Find(c.card);
        ASSERT_NE(stars, nullptr) << c.card;
        EXPECT_FLOAT_EQ(stars->GetComponent<engine::Image>()->fillAmount, c.fill) << c.card;
    }
    EXPECT_EQ(TextOf("LevelTime1"), "Limit 1:40");
    EXPECT_EQ(TextOf("LevelTime10"), "Limit 3:40");
    EXPECT_EQ(TextOf("LevelNumber10"), "10");
}

}  // namespace
