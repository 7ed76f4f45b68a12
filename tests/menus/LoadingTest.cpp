/*
 * Runs the loading screen from its first frame to the arrival of the target scene, and checks the
 * helpers it leans on: percent rounding, image scaling, screen size parsing and anchored
 * rectangles. The target travels in the static Loading::levelName, which has to be set before the
 * loading scene opens and is shared by all tests in the process. The engine's number of load
 * frames sets how far progress moves per frame, and text, bar and log are compared with it. Other
 * tests cover targets that are not in the build list and a build list without a loading scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "../engine/EngineFixture.h"
#include "engine/ScreenGui.h"
#include "engine/Ui.h"
#include "game/content/CourseData.h"
#include "game/content/Scenes.h"
#include "game/content/Themes.h"
#include "game/flow/Keys.h"
#include "game/menus/GuiTextureResizer.h"
#include "game/menus/Loading.h"

namespace {

using game::Loading;

// The game's build list, with the loading screen opened for the light "MenuSample" scene.
struct LoadingFixture : enginetest::EngineFixture {
    // The target name is static and would leak from one test to the next, so it is cleared both
    // here and in the destructor.
    LoadingFixture() {
        Loading::levelName.clear();
        game::content::RegisterScenes(engine);
    }
    ~LoadingFixture() { Loading::levelName.clear(); }

    // Loads the loading screen and runs its first frame (progress 0).
    Loading& OpenScreen(engine::Screen screen, const std::string& target = "MenuSample") {
        // Screen size and target go in before the scene loads, because the first frame already
        // scales the images and starts the load. The returned reference belongs to the loading
        // scene and dies with it unless the object is kept alive.
        engine.screen() = screen;
        Loading::levelName = target;
        engine.LoadScene(std::string(Loading::SceneName));
        Frames(1);
        return *engine.Find("Loading")->GetComponent<Loading>();
    }
};

// Kept apart from LoadingFixture because a class derived from testing::Test leaves TestBody
// abstract, while some tests below create further fixtures as plain locals.
struct LoadingTest : LoadingFixture, ::testing::Test {};

TEST_F(LoadingTest, ScalesItsImagesAndFontFromTheDesignResolutionToTheScreen) {
    // Widths scale by screen width over 2560 and heights by screen height over 1600: at 1920x1080
    // the title is 1200 * 0.75 = 900 by 304 * 0.675 = 205.2. The font sizes agree with the screen
    // width divided by 30 with the fraction dropped: 1280 gives 42, and 29 gives 0.
    const struct {
        engine::Screen screen;
        engine::PixelRect title, frame, fill;
        int fontSize;
    } cases[] = {
        {{2560, 1600}, {0, 0, 1200, 304}, {0, 0, 812, 40}, {0, 0, 34, 34}, 85},
        {{1280, 800}, {0, 0, 600, 152}, {0, 0, 406, 20}, {0, 0, 17, 17}, 42},
        {{1920, 1080}, {0, 0, 900, 205.2f}, {0, 0, 609, 27}, {0, 0, 25.5f, 22.95f}, 64},
        {{29, 10},
         {0, 0, 13.59375f, 1.9f},
         {0, 0, 9.1984375f, 0.25f},
         {0, 0, 0.38515625f, 0.2125f},
         0},
    };
    for (const auto& c : cases) {
        // Each size needs its own engine, since the images are scaled as the screen opens.
        LoadingFixture f;
        Loading& screen = f.OpenScreen(c.screen);
        SCOPED_TRACE(std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height));
        const engine::PixelRect title = screen.title->pixelRect;
        const engine::PixelRect frame = screen.bar_1->pixelRect;
        EXPECT_FLOAT_EQ(title.width, c.title.width);
        EXPECT_FLOAT_EQ(title.height, c.title.height);
        EXPECT_FLOAT_EQ(frame.width, c.frame.width);
        EXPECT_FLOAT_EQ(frame.height, c.frame.height);
        // diff holds the frame's full width, the length the fill has at 100%.
        EXPECT_FLOAT_EQ(screen.diff, c.frame.width);
        // The fill keeps its scaled height; its width is the first frame's 10 % of the frame.
        EXPECT_FLOAT_EQ(screen.bar_2->pixelRect.height, c.fill.height);
        EXPECT_FLOAT_EQ(screen.bar_2->pixelRect.width, 0.1f * c.frame.width);
        EXPECT_EQ(title.x, 0);
        EXPECT_EQ(title.y, 0);
        EXPECT_EQ(screen.percentage->fontSize, c.fontSize);
    }
}

TEST_F(LoadingTest, TextAndFillFollowTheLoadFromTenPercentToFull) {
    // The load climbs to 0.9 over the given number of frames, and the screen shows that progress
    // plus 0.1, so it starts at 10% and reads 100% at 0.9.
    engine.asyncLoadFrames = 10;  // progress 0.09 a frame
    Loading& screen = OpenScreen({2560, 1600});
    EXPECT_EQ(screen.percentage->text, "10%");
    EXPECT_TRUE(logged.Contains(engine::LogLevel::Info, "Progress: 0"));

    // Five frames give 5 * 0.09 = 0.45, shown as 55%.
    Frames(5);
    EXPECT_FLOAT_EQ(screen.checkThisForProgress->progress(), 0.45f);
    EXPECT_EQ(screen.percentage->text, "55%");
    EXPECT_FLOAT_EQ(screen.bar_2->pixelRect.width, 0.55f * 812);
    EXPECT_TRUE(logged.Contains(engine::LogLevel::Info, "Progress: 0.45"));

    // Held at 0.9 the bar is full and the text reads 100%.
    screen.checkThisForProgress->allowSceneActivation = false;
    // Five frames would reach 0.9; the other five show that progress waits there while activation
    // is held back.
    Frames(10);
    EXPECT_FLOAT_EQ(screen.checkThisForProgress->progress(), 0.9f);
    EXPECT_EQ(screen.percentage->text, "100%");
    EXPECT_FLOAT_EQ(screen.bar_2->pixelRect.width, screen.diff);
    EXPECT_EQ(engine.activeScene().name, "Loading");

    screen.checkThisForProgress->allowSceneActivation = true;
    // The switch destroys the loading screen, so from here on it is looked up by name and the old
    // reference is not touched.
    Frames(1);
    EXPECT_EQ(engine.activeScene().name, "MenuSample");
    EXPECT_EQ(engine.Find("Loading"), nullptr);
}

TEST_F(LoadingTest, AfterTheLoadHasCompletedTheBarAndTextKeepTheirLastValues) {
    // With four frames each adds 0.9 / 4 = 0.225; after three the progress is 0.675 and the share
    // 77.5, which rounds to 78.
    engine.asyncLoadFrames = 4;
    Loading& screen = OpenScreen({1280, 800});
    // Kept alive past the load so that its frames after completion can be seen.
    engine.DontDestroyOnLoad(screen.gameObject());
    Frames(3);
    EXPECT_EQ(screen.percentage->text, "78%");  // progress 0.675
    const float fill = screen.bar_2->pixelRect.width;
    // The load completes within these two frames. Progress then reads 1, which would show as 110%,
    // so the screen must stop updating its text and bar while it goes on logging.
    Frames(2);
    ASSERT_TRUE(screen.checkThisForProgress->isDone());
    EXPECT_EQ(engine.activeScene().name, "MenuSample");
    EXPECT_EQ(screen.percentage->text, "78%");
    EXPECT_FLOAT_EQ(screen.bar_2->pixelRect.width, fill);
    EXPECT_EQ(logged.Count("Progress: 1"), 2);
}

TEST(LoadingPercent, RoundsTheShareToTheNearestWholeNumberWithHalvesToEven) {
    // The shown value is (progress + 0.1) * 100, rounded. Subtracting 0.1 in the table aims at
    // halves: 12.5 goes to 12 and 37.5 to 38. A progress of 1 gives 110, as the function itself
    // does not clamp.
    const struct {
        float progress;
        int shown;
    } cases[] = {
        {0.0f, 10},          {0.45f, 55},         {0.9f, 100},         {1.0f, 110},
        {0.5f, 60},          {0.004f, 10},        {0.006f, 11},        {0.125f - 0.1f, 12},
        {0.375f - 0.1f, 38}, {0.625f - 0.1f, 62}, {0.875f - 0.1f, 88}, {0.69f, 79},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Loading::ShownPercent(c.progress), c.shown) << "progress " << c.progress;
}

TEST(LoadingPercent, RoundHalfToEvenOnBothSidesOfZero) {
    // Halves go to the even neighbour, so 12.5 and -2.5 drop to 12 and -2 in size while 13.5 rises
    // to 14; 2.49 and 2.51 simply go to the nearest number.
    const struct {
        float x;
        int rounded;
    } cases[] = {{12.5f, 12}, {13.5f, 14}, {0.5f, 0},   {1.5f, 2}, {2.49f, 2},   {2.51f, 3},
                 {-0.5f, 0},  {-1.5f, -2}, {-2.5f, -2}, {7.0f, 7}, {99.5f, 100}, {100.5f, 100}};
    for (const auto& c : cases) EXPECT_EQ(game::RoundHalfToEven(c.x), c.rounded) << c.x;
}

TEST_F(LoadingTest, AnUnknownOrMissingSceneLeavesTheScreenStillAndLogsTheEngineError) {
    for (const char* target : {"", "NoSuchScene"}) {
        // A fresh log per target keeps one pass's messages out of the other's counts.
        LoadingFixture f;
        Loading& screen = f.OpenScreen({1280, 800}, target);
        f.Frames(20);
        // No load operation exists, so there is no progress to log and the percentage text is
        // never filled in, even after twenty frames.
        EXPECT_EQ(screen.checkThisForProgress, nullptr);
        EXPECT_EQ(f.engine.activeScene().name, "Loading");
        EXPECT_TRUE(f.logged.Contains(
            engine::LogLevel::Error,
            "Scene '" + std::string(target) + "' couldn't be loaded: it is not in the build list"));
        EXPECT_EQ(f.logged.Count("Progress: 0"), 0);
        EXPECT_EQ(screen.percentage->text, "");
    }
}

// A play button that writes its key and then opens the loading screen for the level.
TEST_F(LoadingTest, OpenPassesThroughTheLoadingScreenToTheNamedScene) {
    engine.LoadScene("MenuSample");
    Frames(1);
    prefs.SetInt("SelectBus", 4);
    // Open stores the target and requests the loading scene; the scene itself changes on the next
    // frame.
    Loading::Open(engine, "InGameSample");
    EXPECT_EQ(Loading::levelName, "InGameSample");
    Frames(1);
    EXPECT_EQ(engine.activeScene().name, "Loading");
    Frames(engine.asyncLoadFrames);
    EXPECT_EQ(engine.activeScene().name, "InGameSample");
    // A value written before the call survives both scene changes, since the store belongs to the
    // engine's fixture and not to a scene.
    EXPECT_EQ(prefs.GetInt("SelectBus"), 4);
    EXPECT_EQ(logged.Count("Progress: 0"), 1);
}

TEST_F(LoadingTest, OpenForASceneNotInTheBuildListStaysWhereItIs) {
    engine.LoadScene("MenuSample");
    Frames(1);
    // The name is checked before leaving, so the player stays in the menu and does not end up on a
    // loading screen that cannot finish.
    Loading::Open(engine, "NoSuchScene");
    Frames(3);
    EXPECT_EQ(engine.activeScene().name, "MenuSample");
    EXPECT_TRUE(
        logged.Contains(engine::LogLevel::Error,
                        "Scene 'NoSuchScene' couldn't be loaded: it is not in the build list"));
}

TEST(LoadingOpen, WithoutTheLoadingSceneTheNamedSceneLoadsAtOnce) {
    enginetest::EngineFixture f;
    int built = 0;
    f.engine.RegisterScene("Start", [](engine::Engine&) {});
    f.engine.RegisterScene("Level", [&built](engine::Engine&) { ++built; });
    f.engine.LoadScene(0);
    f.Frames(1);
    Loading::levelName.clear();
    // With no loading scene in the build list, Open goes straight to the level and leaves
    // levelName untouched.
    Loading::Open(f.engine, "Level");
    f.Frames(1);
    EXPECT_EQ(f.engine.activeScene().name, "Level");
    EXPECT_EQ(built, 1);
    EXPECT_EQ(Loading::levelName, "");
}

TEST(GuiTextureResizer, ScalesEachSideByItsOwnRatioOfScreenToDesign) {
    engine::ScreenImage image;
    // The odd starting values show that position and size are both overwritten: width becomes 100
    // * 3000 / 1000 = 300, height 50 * 1000 / 500 = 100, and the position returns to 0.
    image.pixelRect = {5, 7, 1, 1};
    game::GuiTextureResizer(image, 100, 50, {1000, 500}, {3000, 1000});
    EXPECT_EQ(image.pixelRect, (engine::PixelRect{0, 0, 300, 100}));
}

TEST(ScreenSize, ParsesWidthByHeightInPixelsAndRefusesEverythingElse) {
    // Each side must lie between 1 and 16384 and consist of digits only. Leading zeros are
    // accepted; signs, spaces, a capital X, an exponent or a third number are not. The
    // eleven-digit width would not fit a 32-bit int and must be refused, not wrapped.
    const struct {
        const char* text;
        std::optional<engine::Screen> screen;
    } cases[] = {
        {"2560x1600", engine::Screen{2560, 1600}},
        {"1x1", engine::Screen{1, 1}},
        {"16384x16384", engine::Screen{16384, 16384}},
        {"0800x0600", engine::Screen{800, 600}},
        {"16385x10", std::nullopt},
        {"0x10", std::nullopt},
        {"10x0", std::nullopt},
        {"-5x10", std::nullopt},
        {"+5x10", std::nullopt},
        {" 5x10", std::nullopt},
        {"5x10 ", std::nullopt},
        {"5X10", std::nullopt},
        {"5x", std::nullopt},
        {"x5", std::nullopt},
        {"5x5x5", std::nullopt},
        {"1e3x10", std::nullopt},
        {"99999999999x10", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::ParseScreenSize(c.text), c.screen) << c.text;
}

TEST(ScreenSize, AnElementsRectangleLiesAtItsAnchorPlusItsOffset) {
    // x is 0.5 * 2000 + 10 = 1010 and y is 0.25 * 800 - 4 = 196; the size passes through unscaled.
    const engine::PixelRect rect =
        engine::ScreenRectOf({0.5f, 0.25f}, {10, -4, 300, 20}, engine::Screen{2000, 800});
    EXPECT_EQ(rect, (engine::PixelRect{1010, 196, 300, 20}));
}

}  // namespace

namespace {

// On the way into a level the screen names the level, its course and its world; on the way
// anywhere else it names none.
TEST_F(LoadingTest, OnTheWayIntoALevelTheScreenNamesItsCourseAndWorld) {
    const auto& courses = game::content::ShippedData().courses;
    // Stored levels and the course list count from 0, while the shown number and ThemeOfLevel
    // count from 1, hence the level + 1 below.
    for (int level : {0, 6, 9}) {
        SCOPED_TRACE(level);
        prefs.SetInt(game::keys::SelectLevel, level);
        OpenScreen({1280, 720}, "InGame");
        const engine::Object* name = engine.Find("LoadingLevel");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->GetComponent<engine::Text>()->text,
                  "Level " + std::to_string(level + 1) + ": " +
                      courses[static_cast<std::size_t>(level)].name);
        EXPECT_EQ(engine.Find("LoadingWorld")->GetComponent<engine::Text>()->text,
                  game::content::ThemeName(game::content::ThemeOfLevel(level + 1)));
    }
    EXPECT_EQ(game::content::ThemeName(game::content::ThemeOfLevel(1)), "City Towers");
    EXPECT_EQ(game::content::ThemeName(game::content::ThemeOfLevel(10)), "City by Night");
    // The store still holds level 9 here, so it is the target scene that decides whether a level
    // is named.
    OpenScreen({1280, 720}, "MenuSample");
    EXPECT_EQ(engine.Find("LoadingLevel"), nullptr);
}

}  // namespace
