#include <SDL.h>
#include <gtest/gtest.h>

#include "../engine/EngineFixture.h"
#include "desktop/Cover.h"
#include "desktop/InputDriver.h"
#include "desktop/Pages.h"
#include "desktop/Touch.h"
#include "engine/Ui.h"
#include "kit/InputSource.h"
#include "kit/VehicleSettings.h"

namespace {

// A null parent makes the object a root. The layer is set on this object alone, and it is what
// lets an object start a page.
engine::Object& Ui(engine::Engine& e, const std::string& name, engine::Object* parent) {
    engine::Object& object = e.CreateObject(name, parent);
    object.SetLayer(desktop::kUiLayer);
    return object;
}

// The pages of a level: read-outs, a hidden page, a page under a non-UI start-up object.
struct PagesTest : enginetest::EngineFixture, ::testing::Test {
    void SetUp() override {
        engine.RegisterScene("Level", [](engine::Engine& e) {
            engine::Object& hud = Ui(e, "HUD", nullptr);
            Ui(e, "timer", &hud).AddComponent<engine::Text>().text = "01:30";
            // Lying under HUD is enough: bar_1 still becomes one of its widgets, although nothing
            // here puts it on the UI layer.
            engine::Object& bars = e.CreateObject("Bars", &hud);  // not on the UI layer itself
            e.CreateObject("bar_1", &bars).AddComponent<engine::Image>().fillAmount = 0.5f;
            engine::Object& pause = Ui(e, "PauseBtn", &hud);
            pause.AddComponent<engine::Text>().text = "Pause";
            pause.AddComponent<engine::Button>();
            // Two objects that must give no widget: one is inactive, the other is active but its
            // text is disabled.
            Ui(e, "Gone", &hud).SetActive(false);
            Ui(e, "Gone", &hud).AddComponent<engine::Text>().SetEnabled(false);

            // Created between HUD and LoadingPage, so once active it comes second in the list.
            engine::Object& fail = Ui(e, "LevelFailPage", nullptr);
            Ui(e, "Title", &fail).AddComponent<engine::Text>();
            fail.SetActive(false);

            // The root is not on the UI layer, so the search has to go down to LoadingPage to find
            // where the page starts.
            engine::Object& startup = e.CreateObject("AdManager");
            engine::Object& loading = Ui(e, "LoadingPage", &startup);
            Ui(e, "LoadingText", &loading).AddComponent<engine::Text>();

            // On the UI layer and active, but with no widget to show, so it makes no page.
            Ui(e, "Empty", nullptr);
        });
        engine.LoadScene(0);
        Frames(1);
    }
};

TEST_F(PagesTest, EachUiRootIsAPageWithItsShownWidgetsInHierarchyOrder) {
    const std::vector<desktop::Page> pages = desktop::CollectPages(engine);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].root->name(), "HUD");
    EXPECT_EQ(pages[1].root->name(), "LoadingPage");

    const auto& widgets = pages[0].widgets;
    ASSERT_EQ(widgets.size(), 3u);
    EXPECT_EQ(widgets[0].object->name(), "timer");
    EXPECT_EQ(widgets[0].text->text, "01:30");
    // Depth counts from the page's root at 0: timer is directly below it, and bar_1 is at 2
    // because Bars counts as a level though it is no widget.
    EXPECT_EQ(widgets[0].depth, 1);
    EXPECT_EQ(widgets[1].object->name(), "bar_1");
    EXPECT_FLOAT_EQ(widgets[1].image->fillAmount, 0.5f);
    EXPECT_EQ(widgets[1].depth, 2);
    EXPECT_EQ(widgets[2].object->name(), "PauseBtn");
    // Text and button sit on one object and so make one widget with both pointers set.
    EXPECT_NE(widgets[2].button, nullptr);
    EXPECT_EQ(widgets[2].text->text, "Pause");
}

TEST_F(PagesTest, ShowingAPageAddsIt) {
    engine.FindIncludingInactive("LevelFailPage")->SetActive(true);
    const std::vector<desktop::Page> pages = desktop::CollectPages(engine);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1].root->name(), "LevelFailPage");
}

}  // namespace

namespace {

engine::Object& Laid(engine::Engine& e, const std::string& name, engine::Object* parent,
                     engine::Vector2 anchor, engine::Vector2 size) {
    engine::Object& object = Ui(e, name, parent);
    auto& layout = object.AddComponent<engine::RectLayout>();
    layout.anchorMin = layout.anchorMax = layout.pivot = anchor;
    layout.size = size;
    return object;
}

// A level's HUD with a button and two pedals, and a page with a panel over the middle of the
// screen that covers the HUD's button; at the reference screen, so pixels are layout units.
struct PointerTest : enginetest::EngineFixture, ::testing::Test {
    const engine::Screen screen{1280, 720};
    int clicks = 0;
    kit::InputSource& source = kit::InputSource::Of(engine);

    void SetUp() override {
        source.Reset();
        engine.RegisterScene("Level", [this](engine::Engine& e) {
            engine::Object& hud = Laid(e, "HUD", nullptr, {0.5f, 0.5f}, {1280, 720});
            engine::Object& covered = Laid(e, "Covered", &hud, {0.5f, 0.5f}, {200, 100});
            covered.AddComponent<engine::Button>().AddListener("count", [this] { ++clicks; });
            engine::Object& open = Laid(e, "Open", &hud, {0, 1}, {200, 100});
            open.AddComponent<engine::Button>().AddListener("count", [this] { ++clicks; });
            // Its icon is part of the button.
            Laid(e, "OpenIcon", &open, {0.5f, 0.5f}, {50, 50})
                .AddComponent<engine::Image>()
                .sprite = "pause";
            Laid(e, "Gas", &hud, {1, 0}, {150, 200}).AddComponent<kit::OnScreenControl>().control =
                kit::TouchControl::Gas;
            Laid(e, "Right", &hud, {0, 0}, {150, 150})
                .AddComponent<kit::OnScreenControl>()
                .control = kit::TouchControl::Right;
            Laid(e, "Left", &hud, {0, 0.3f}, {150, 150})
                .AddComponent<kit::OnScreenControl>()
                .control = kit::TouchControl::Left;
            Laid(e, "Wheel", &hud, {0.85f, 0}, {160, 160})
                .AddComponent<kit::OnScreenControl>()
                .control = kit::TouchControl::Wheel;
            engine::Object& page = Laid(e, "Page", nullptr, {0.5f, 0.5f}, {1280, 720});
            Laid(e, "Panel", &page, {0.5f, 0.5f}, {600, 400}).AddComponent<engine::Image>().sprite =
                "panel";
            Laid(e, "Caption", &page, {0.5f, 1}, {400, 60}).AddComponent<engine::Text>().text = "x";
        });
        engine.LoadScene(0);
        Frames(1);
    }
    void TearDown() override { source.Reset(); }
    desktop::Target At(float x, float y) {
        return desktop::HitTest(desktop::CollectPages(engine), screen, x, y);
    }
    engine::Button* ButtonOf(const char* name) {
        return engine.Find(name)->GetComponent<engine::Button>();
    }
    kit::OnScreenControl* ControlOf(const char* name) {
        return engine.Find(name)->GetComponent<kit::OnScreenControl>();
    }
};

TEST_F(PointerTest, APointerLandsOnTheTopmostButtonOrControlAndAPanelStopsIt) {
    EXPECT_EQ(At(640, 360), desktop::Target{}) << "the panel covers the button under it";
    EXPECT_EQ(At(100, 50).button, ButtonOf("Open"));
    EXPECT_EQ(At(100, 50).button, ButtonOf("Open")) << "through its icon";
    EXPECT_EQ(At(1200, 600).control, ControlOf("Gas"));
    EXPECT_EQ(At(640, 30), desktop::Target{}) << "a caption lets the pointer through to nothing";
    engine.Find("Page")->SetActive(false);
    EXPECT_EQ(At(640, 360).button, ButtonOf("Covered"));
}

// A modal page takes every press on the screen, beside its panel as well as on it, and the page
// holding it is drawn and hit last, over pages that come after it in the hierarchy.
TEST_F(PointerTest, ACoveringPageTakesEveryPressAndLiesOverTheOthers) {
    engine.Find("Page")->AddComponent<engine::ModalPage>();
    EXPECT_EQ(At(100, 50), desktop::Target{}) << "a button beside the panel";
    EXPECT_EQ(At(1200, 600), desktop::Target{}) << "a pedal beside the panel";

    engine.Find("Page")->GetComponent<engine::ModalPage>()->SetEnabled(false);
    engine.Find("HUD")->AddComponent<engine::ModalPage>();
    const std::vector<desktop::Page> pages = desktop::CollectPages(engine);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].root->name(), "Page");
    EXPECT_FALSE(pages[0].covers);
    EXPECT_EQ(pages[1].root->name(), "HUD");
    EXPECT_TRUE(pages[1].covers);
    EXPECT_EQ(At(640, 360).button, ButtonOf("Covered")) << "the HUD now lies over the panel";
    EXPECT_EQ(At(1200, 600).control, ControlOf("Gas"));

    desktop::Pointers pointers(engine);
    pointers.Down(desktop::kMousePointer, 640, 360, screen);
    pointers.Up(desktop::kMousePointer, 640, 360, screen);
    for (auto& button : pointers.TakeClicks()) button->Click();
    EXPECT_EQ(clicks, 1);
}

// Keys pressed while a covering page is shown do not reach the game, but for the back key; a key
// let go always does, so that a pedal held before the page came is let go.
TEST_F(PointerTest, ACoveringPageTakesTheKeysButTheBackKey) {
    const auto key = [](Uint32 type, SDL_Keycode sym) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = sym;
        return event;
    };
    EXPECT_FALSE(desktop::PageTakesKey(engine, key(SDL_KEYDOWN, SDLK_UP))) << "no page covers";
    engine.Find("Page")->AddComponent<engine::ModalPage>();
    struct Case {
        SDL_Event event;
        bool taken;
    };
    const Case cases[] = {{key(SDL_KEYDOWN, SDLK_UP), true},
                          {key(SDL_KEYDOWN, SDLK_SPACE), true},
                          {key(SDL_KEYDOWN, SDLK_ESCAPE), false},
                          {key(SDL_KEYUP, SDLK_UP), false},
                          {key(SDL_MOUSEBUTTONDOWN, 0), false}};
    for (const Case& c : cases)
        EXPECT_EQ(desktop::PageTakesKey(engine, c.event), c.taken) << c.event.key.keysym.sym;
}

TEST_F(PointerTest, AButtonClicksWhenThePointerThatPressedItLetsGoOverIt) {
    desktop::Pointers pointers(engine);
    pointers.Down(desktop::kMousePointer, 100, 50, screen);
    EXPECT_EQ(pointers.Look().pressed.size(), 1u);
    pointers.Up(desktop::kMousePointer, 100, 50, screen);
    for (auto& button : pointers.TakeClicks()) button->Click();
    EXPECT_EQ(clicks, 1);
    pointers.Down(desktop::kMousePointer, 100, 50, screen);
    pointers.Up(desktop::kMousePointer, 600, 300, screen);  // slid off before letting go
    EXPECT_TRUE(pointers.TakeClicks().empty());
    pointers.Down(desktop::kMousePointer, 640, 360, screen);  // on the covering panel
    pointers.Up(desktop::kMousePointer, 640, 360, screen);
    EXPECT_TRUE(pointers.TakeClicks().empty());
}

TEST_F(PointerTest, SeveralFingersHoldSeveralControlsAndAFingerSlidesFromOneToAnother) {
    desktop::Pointers pointers(engine);
    pointers.Down(1, 1200, 600, screen);  // gas
    pointers.Down(2, 60, 660, screen);    // right (bottom left corner)
    EXPECT_TRUE(source.touched(kit::TouchControl::Gas));
    EXPECT_TRUE(source.touched(kit::TouchControl::Right));
    kit::VehicleSettings::Of(engine).controllerType = kit::ControllerType::Mobile;
    EXPECT_EQ(source.GetInputs(engine.input(), 1, 1).throttle, 1);
    EXPECT_EQ(source.GetInputs(engine.input(), 1, 1).steer, 1);
    pointers.Move(2, 60, 450, screen);  // up onto left
    EXPECT_FALSE(source.touched(kit::TouchControl::Right));
    EXPECT_TRUE(source.touched(kit::TouchControl::Left));
    EXPECT_EQ(source.GetInputs(engine.input(), 1, 1).steer, -1);
    pointers.Up(1, 1200, 600, screen);
    EXPECT_FALSE(source.touched(kit::TouchControl::Gas));
    EXPECT_TRUE(source.touched(kit::TouchControl::Left));
    engine.Find("HUD")->SetActive(false);  // the controls leave the screen with a finger on one
    pointers.Forget();
    EXPECT_FALSE(source.touched(kit::TouchControl::Left));
}

// An ad or a covering page takes the screen with a finger on the gas, the wheel turned and the
// throttle key down: all are let go in that frame, so that nothing lifted under the ad (whose
// pointer events the game never sees) stays held after it.
TEST_F(PointerTest, AnAdOrACoveringPageLetsGoOfEveryFingerAndKey) {
    // The window reads a key by its place on the keyboard, its scancode.
    const auto key = [](Uint32 type, SDL_Keycode sym, SDL_Scancode scancode) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = sym;
        event.key.keysym.scancode = scancode;
        return event;
    };
    for (const bool byAd : {true, false}) {
        desktop::Pointers pointers(engine);
        desktop::InputDriver input(engine.input(), {}, {});
        desktop::CoverRelease cover;
        cover.Follow(engine, false, input, pointers);
        pointers.Down(1, 1200, 600, screen);  // gas
        source.TouchDown(kit::TouchControl::Wheel, 2);
        source.TurnWheel(2, 0.5f);
        input.Handle(key(SDL_KEYDOWN, SDLK_w, SDL_SCANCODE_W), false);
        engine.input().BeginFrame();
        ASSERT_TRUE(source.touched(kit::TouchControl::Gas));
        ASSERT_TRUE(engine.input().GetKey(engine::KeyCode::W));
        cover.Follow(engine, false, input, pointers);
        EXPECT_TRUE(source.touched(kit::TouchControl::Gas)) << "nothing covers yet";

        if (!byAd) engine.Find("Page")->AddComponent<engine::ModalPage>();
        cover.Follow(engine, byAd, input, pointers);
        engine.input().BeginFrame();
        EXPECT_FALSE(source.touched(kit::TouchControl::Gas)) << byAd;
        EXPECT_FALSE(source.touched(kit::TouchControl::Wheel)) << byAd;
        EXPECT_EQ(source.wheelTurn(), 0) << byAd;
        EXPECT_FALSE(engine.input().GetKey(engine::KeyCode::W)) << byAd;
        EXPECT_TRUE(pointers.Look().held.empty()) << byAd;

        // Pressed again while covered, a control stays held: only the cover's start lets go.
        source.TouchDown(kit::TouchControl::Gas, 3);
        cover.Follow(engine, byAd, input, pointers);
        EXPECT_TRUE(source.touched(kit::TouchControl::Gas)) << byAd;
        source.ReleaseTouches();
        if (!byAd) engine.Find("Page")->GetComponent<engine::ModalPage>()->SetEnabled(false);
    }
}

// A finger takes the wheel at the top and goes round it: a quarter turn clockwise steers two
// thirds of full lock; it keeps the wheel wherever it goes, and lets go of it when lifted.
TEST_F(PointerTest, AFingerOnTheWheelTurnsItRoundItsCentreUntilItLetsGo) {
    const desktop::Box box = desktop::BoxOf(*engine.Find("Wheel"), screen);
    const float x = box.cx(), y = box.cy(), r = box.height() / 2 - 5;
    desktop::Pointers pointers(engine);
    pointers.Down(1, x, y - r, screen);
    EXPECT_TRUE(source.touched(kit::TouchControl::Wheel));
    EXPECT_FLOAT_EQ(source.wheelTurn(), 0);
    pointers.Move(1, x + r, y, screen);
    EXPECT_NEAR(source.wheelTurn(), 90.0f / 135, 1e-4f);
    pointers.Move(1, 1200, 650, screen);  // over the gas: still the wheel
    EXPECT_FALSE(source.touched(kit::TouchControl::Gas));
    pointers.Move(1, x - r, y, screen);  // back round the top to the left
    EXPECT_NEAR(source.wheelTurn(), -90.0f / 135, 1e-4f);
    pointers.Up(1, x - r, y, screen);
    EXPECT_FALSE(source.touched(kit::TouchControl::Wheel));
}

}  // namespace
