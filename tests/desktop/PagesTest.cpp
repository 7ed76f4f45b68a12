/*
 * Builds a small level and checks which of its objects CollectPages reports as pages, and with
 * which widgets. SetUp registers the scene, loads it and runs one frame; the tests then collect
 * the pages, once as built and once after a hidden page is shown. Positions in the results matter,
 * since pages and widgets come in hierarchy order.
 */
#include <gtest/gtest.h>

#include "../engine/EngineFixture.h"
#include "desktop/Pages.h"
#include "engine/Ui.h"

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
