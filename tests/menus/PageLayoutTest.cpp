#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../engine/EngineFixture.h"
#include "engine/ScreenGui.h"
#include "engine/Ui.h"
#include "game/content/Scenes.h"
#include "game/flow/Keys.h"
#include "kit/InputSource.h"

// Every button and on-screen control of every page, as each page is shown by itself (with the
// bar it shares the screen with), lies wholly on the screen and overlaps no other, on the screen
// shapes of phones held sideways and upright, and on a small window.
namespace {

const engine::Screen kScreens[] = {{1280, 720}, {1600, 720},  {2400, 1080}, {960, 540},
                                   {720, 1280}, {1080, 2400}, {600, 900}};

struct Pressable {
    std::string name;
    engine::PixelRect rect;
};

void CollectPressable(const engine::Object& object, const engine::Screen& screen,
                      std::vector<Pressable>& out) {
    if (!object.activeInHierarchy()) return;
    const auto* button = object.GetComponent<engine::Button>();
    if ((button && button->clickable()) || object.GetComponent<kit::OnScreenControl>())
        out.push_back({object.name(), engine::LayoutRectOf(object, screen)});
    for (int i = 0; i < object.childCount(); ++i) CollectPressable(object.child(i), screen, out);
}

std::string Describe(const engine::PixelRect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
           " x " + std::to_string(r.height) + ")";
}

// The pressable things of the shown pages, checked against the screen and each other.
void ExpectLaidOut(const engine::Engine& engine, const std::vector<std::string>& pages,
                   const engine::Screen& screen, int expectedCount) {
    std::vector<Pressable> all;
    for (const std::string& page : pages) {
        const engine::Object* root = engine.Find(page);
        ASSERT_NE(root, nullptr) << page << " is not shown";
        CollectPressable(*root, screen, all);
    }
    const std::string where = pages.front() + " at " + std::to_string(screen.width) + "x" +
                              std::to_string(screen.height) + ": ";
    EXPECT_EQ(static_cast<int>(all.size()), expectedCount) << where;
    for (const Pressable& p : all) {
        const engine::PixelRect& r = p.rect;
        EXPECT_GT(r.width, 40 * engine::UiScale(screen)) << where << p.name << " is too small";
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= static_cast<float>(screen.width) &&
                    r.y + r.height <= static_cast<float>(screen.height))
            << where << p.name << " leaves the screen: " << Describe(r);
    }
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(engine::Overlap(all[i].rect, all[j].rect))
                << where << all[i].name << " " << Describe(all[i].rect) << " overlaps "
                << all[j].name << " " << Describe(all[j].rect);
}

struct PageLayoutTest : enginetest::EngineFixture, ::testing::Test {
    PageLayoutTest() {
        engine.RegisterScene("Menu", game::content::BuildMenuScene);
        engine.RegisterScene("InGame", game::content::BuildLevelScene);
    }
    void Open(const char* scene) {
        engine.LoadScene(scene);
        Frames(1);
    }
    // Shows one of the scene's pages and hides the others.
    void ShowOnly(const std::vector<std::string>& all, const std::string& shown) {
        for (const std::string& page : all) {
            engine::Object* object = engine.FindIncludingInactive(page);
            ASSERT_NE(object, nullptr) << page;
            object->SetActive(page == shown);
        }
    }
};

TEST_F(PageLayoutTest, MenuPagesFitEveryScreen) {
    prefs.SetInt(game::keys::FirstRun, game::keys::FirstRunDone);
    Open("Menu");
    const std::vector<std::string> pages = {"MainPage",     "LevelSelectionPage", "UpgradePage",
                                            "SettingsPage", "KeysPage",           "AcceptPage",
                                            "ExitPage"};
    struct Case {
        std::string page;
        bool withCoinBar;
        int pressable;  // buttons of the page
    };
    // Main: play, garage, settings, sound, rate, more games, exit. Levels: ten cards and back.
    // Garage: back, two arrows, select or buy. Settings: two arrows for each of seven settings,
    // keys and back. Keys: a key for each of five actions, defaults and back. Consent: terms,
    // privacy, accept. Exit: yes and no.
    const Case cases[] = {{"MainPage", true, 7},    {"LevelSelectionPage", true, 11},
                          {"UpgradePage", true, 4}, {"SettingsPage", false, 16},
                          {"KeysPage", false, 7},   {"AcceptPage", false, 3},
                          {"ExitPage", false, 2}};
    for (const Case& c : cases) {
        ShowOnly(pages, c.page);
        engine.FindIncludingInactive("CoinBar")->SetActive(c.withCoinBar);
        for (const engine::Screen& screen : kScreens)
            ExpectLaidOut(engine,
                          c.withCoinBar ? std::vector<std::string>{c.page, "CoinBar"}
                                        : std::vector<std::string>{c.page},
                          screen, c.pressable);
    }
}

TEST_F(PageLayoutTest, TheGarageFitsWithEitherButton) {
    prefs.SetInt(game::keys::FirstRun, game::keys::FirstRunDone);
    prefs.SetInt(game::keys::SelectBus, 1);  // not owned: the buy button
    Open("Menu");
    ShowOnly({"MainPage", "UpgradePage"}, "UpgradePage");
    ASSERT_NE(engine.Find("CostBtn"), nullptr);
    for (const engine::Screen& screen : kScreens)
        ExpectLaidOut(engine, {"UpgradePage", "CoinBar"}, screen, 4);
}

TEST_F(PageLayoutTest, LevelPagesFitEveryScreen) {
    Open("InGame");
    const std::vector<std::string> pages = {"HUD",       "LevelCompletePage", "LevelFailPage",
                                            "PreLfPage", "PausePage",         "ExitPage"};
    struct Case {
        std::string page;
        int pressable;
    };
    // HUD: pause and five on-screen controls; then each covering page's own buttons.
    const Case cases[] = {{"HUD", 6},       {"LevelCompletePage", 2}, {"LevelFailPage", 2},
                          {"PreLfPage", 2}, {"PausePage", 3},         {"ExitPage", 2}};
    for (const Case& c : cases) {
        ShowOnly(pages, c.page);
        for (const engine::Screen& screen : kScreens)
            ExpectLaidOut(engine, {c.page}, screen, c.pressable);
    }
}

// On every level card the number, the stars, the best time and the limit lie within the card and
// apart from each other, at every screen shape.
TEST_F(PageLayoutTest, ALevelCardsNumberStarsBestTimeAndLimitDoNotOverlap) {
    prefs.SetInt(game::keys::FirstRun, game::keys::FirstRunDone);
    prefs.SetInt(game::keys::UnlockLevels, 9);
    prefs.SetFloat(game::keys::BestTime(9), 177.48f);
    Open("Menu");
    ShowOnly({"MainPage", "LevelSelectionPage"}, "LevelSelectionPage");
    for (const engine::Screen& screen : kScreens)
        for (int level = 1; level <= 10; ++level) {
            const std::string n = std::to_string(level);
            const engine::Object* card = engine.Find("LevelBtn" + n);
            ASSERT_NE(card, nullptr);
            const engine::PixelRect outer = engine::LayoutRectOf(*card, screen);
            std::vector<Pressable> parts;
            for (const char* part : {"LevelNumber", "LevelStars", "LevelBest", "LevelTime"}) {
                const engine::Object* object = engine.Find(part + n);
                ASSERT_NE(object, nullptr) << part << n;
                parts.push_back({part + n, engine::LayoutRectOf(*object, screen)});
            }
            const std::string where =
                std::to_string(screen.width) + "x" + std::to_string(screen.height) + ": ";
            for (const Pressable& p : parts) {
                const engine::PixelRect& r = p.rect;
                EXPECT_TRUE(r.x >= outer.x && r.y >= outer.y &&
                            r.x + r.width <= outer.x + outer.width &&
                            r.y + r.height <= outer.y + outer.height)
                    << where << p.name << " leaves its card: " << Describe(r);
            }
            for (std::size_t i = 0; i < parts.size(); ++i)
                for (std::size_t j = i + 1; j < parts.size(); ++j)
                    EXPECT_FALSE(engine::Overlap(parts[i].rect, parts[j].rect))
                        << where << parts[i].name << " " << Describe(parts[i].rect) << " overlaps "
                        << parts[j].name << " " << Describe(parts[j].rect);
        }
}

// The layout arithmetic itself: anchors, pivots, stretching and the reference scale.
TEST(LayoutRect, AnchorsPivotsAndStretchScaleWithTheScreen) {
    engine::MemoryPrefs prefs;
    engine::Engine engine(prefs);
    engine.RegisterScene("S", [](engine::Engine& e) {
        engine::Object& page = e.CreateObject("Page");
        auto& fill = page.AddComponent<engine::RectLayout>();
        fill.anchorMin = {0, 0};
        fill.anchorMax = {1, 1};
        fill.size = {-40, -40};  // 20 in from each edge
        engine::Object& corner = e.CreateObject("Corner", &page);
        auto& c = corner.AddComponent<engine::RectLayout>();
        c.anchorMin = c.anchorMax = c.pivot = {1, 0};
        c.position = {-10, 10};
        c.size = {100, 50};
        e.CreateObject("Inherits", &corner);
    });
    engine.LoadScene(0);
    engine.Tick(1.0f / 60);
    struct Case {
        engine::Screen screen;
        engine::PixelRect corner;
    };
    const Case cases[] = {
        {{1280, 720}, {1280 - 20 - 10 - 100, 20 + 10, 100, 50}},
        {{2560, 1440}, {2560 - 40 - 20 - 200, 40 + 20, 200, 100}},
        {{1600, 720}, {1600 - 20 - 10 - 100, 20 + 10, 100, 50}},     // wider: scale by height
        {{960, 720}, {960 - 15 - 7.5f - 75, 15 + 7.5f, 75, 37.5f}},  // narrower: by width
    };
    for (const Case& c : cases) {
        const engine::Object& corner = *engine.Find("Corner");
        EXPECT_EQ(engine::LayoutRectOf(corner, c.screen), c.corner) << c.screen.width;
        EXPECT_EQ(engine::LayoutRectOf(*engine.Find("Inherits"), c.screen), c.corner);
    }
    EXPECT_EQ(engine::LayoutRectOf(*engine.Find("Page"), {1280, 720}),
              (engine::PixelRect{20, 20, 1240, 680}));
}

// Upright, the reference stands upright too: an element with a portrait placement takes it, one
// without keeps its own, both at the scale of the upright reference.
TEST(LayoutRect, AnUprightScreenTakesThePortraitPlacements) {
    engine::MemoryPrefs prefs;
    engine::Engine engine(prefs);
    engine.RegisterScene("S", [](engine::Engine& e) {
        auto& both = e.CreateObject("Both").AddComponent<engine::RectLayout>();
        both.anchorMin = both.anchorMax = both.pivot = {1, 0};
        both.position = {-10, 10};
        both.size = {100, 50};
        both.portrait = engine::RectPlacement{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {300, 60}};
        auto& own = e.CreateObject("Own").AddComponent<engine::RectLayout>();
        own.anchorMin = own.anchorMax = own.pivot = {0, 0};
        own.size = {100, 50};
    });
    engine.LoadScene(0);
    engine.Tick(1.0f / 60);
    struct Case {
        engine::Screen screen;
        engine::PixelRect both, own;
    };
    const Case cases[] = {
        {{1280, 720}, {1280 - 10 - 100, 10, 100, 50}, {0, 0, 100, 50}},
        {{720, 1280}, {360 - 150, 1280 - 20 - 60, 300, 60}, {0, 0, 100, 50}},
        {{1440, 2560}, {720 - 300, 2560 - 40 - 120, 600, 120}, {0, 0, 200, 100}},
        {{720, 720},
         {720 - 5.625f - 56.25f, 5.625f, 56.25f, 28.125f},
         {0, 0, 56.25f, 28.125f}},  // square: sideways
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::LayoutRectOf(*engine.Find("Both"), c.screen), c.both) << c.screen.width;
        EXPECT_EQ(engine::LayoutRectOf(*engine.Find("Own"), c.screen), c.own) << c.screen.width;
    }
}

}  // namespace
