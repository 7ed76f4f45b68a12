/*
 * Checks that a shown modal page blocks clicks on buttons outside it. The fixture loads a scene of
 * one plain page and two hidden modal ones, and the tests show, hide, disable or destroy these
 * pages. After each change they ask TopModalPage which page covers the screen, and click buttons
 * by name to see what gets through.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Ui.h"

namespace {

// A screen of three pages, each with one button that counts its clicks: a plain page under two
// dialogs, each of which is modal.
struct ModalPageTest : enginetest::EngineFixture, ::testing::Test {
    // The scene builder fills these on each load, so after a second LoadScene they point at the
    // new objects.
    engine::Object* hud = nullptr;
    engine::Object* dialog = nullptr;
    engine::Object* confirm = nullptr;
    int hudClicks = 0, dialogClicks = 0, confirmClicks = 0;

    ModalPageTest() {
        engine.RegisterScene("Screen", [this](engine::Engine& e) {
            hud = &Page(e, "Hud", hudClicks, false);
            dialog = &Page(e, "Dialog", dialogClicks, true);
            confirm = &Page(e, "Confirm", confirmClicks, true);
            // Both dialogs are hidden while the scene is being built, so the first frame starts
            // with nothing covered.
            dialog->SetActive(false);
            confirm->SetActive(false);
        });
        engine.LoadScene("Screen");
        Frames(1);
    }
    static engine::Object& Page(engine::Engine& e, const std::string& name, int& clicks,
                                bool modal) {
        engine::Object& page = e.CreateObject(name);
        if (modal) page.AddComponent<engine::ModalPage>();
        // The button sits two levels below its page, so finding the page that owns it takes a walk
        // up the parents, not one look.
        engine::Object& row = e.CreateObject(name + "Row", &page);
        engine::Object& button = e.CreateObject(name + "Btn", &row);
        button.AddComponent<engine::Button>().AddListener("Count", [&clicks] { ++clicks; });
        return page;
    }
    bool Click(const std::string& name) {
        return engine.Find(name)->GetComponent<engine::Button>()->Click();
    }
};

TEST_F(ModalPageTest, AShownModalPageTakesTheClicksOfEverythingUnderIt) {
    EXPECT_EQ(engine::TopModalPage(engine), nullptr);
    EXPECT_TRUE(Click("HudBtn"));

    dialog->SetActive(true);
    EXPECT_EQ(engine::TopModalPage(engine), dialog);
    EXPECT_FALSE(Click("HudBtn"));
    // The refusal can be read without clicking: clickable() is false for the same reason.
    EXPECT_FALSE(engine.Find("HudBtn")->GetComponent<engine::Button>()->clickable());
    EXPECT_TRUE(Click("DialogBtn"));  // a button deep inside the page

    dialog->SetActive(false);
    EXPECT_TRUE(Click("HudBtn"));
    // Two of the three clicks counted; the one made under the dialog never reached the listener.
    EXPECT_EQ(hudClicks, 2);
    EXPECT_EQ(dialogClicks, 1);
}

TEST_F(ModalPageTest, ThePageShownLastIsOnTopUntilItGoes) {
    dialog->SetActive(true);
    confirm->SetActive(true);
    EXPECT_EQ(engine::TopModalPage(engine), confirm);
    EXPECT_FALSE(Click("DialogBtn"));
    EXPECT_TRUE(Click("ConfirmBtn"));

    // Shown again, the first dialog comes back on top.
    dialog->SetActive(false);
    // Order of showing decides, not order of creation: Confirm was created later, yet Dialog now
    // covers it.
    dialog->SetActive(true);
    EXPECT_EQ(engine::TopModalPage(engine), dialog);
    EXPECT_FALSE(Click("ConfirmBtn"));

    dialog->SetActive(false);
    EXPECT_EQ(engine::TopModalPage(engine), confirm);
    confirm->SetActive(false);
    EXPECT_EQ(engine::TopModalPage(engine), nullptr);
    EXPECT_EQ(confirmClicks, 1);
    EXPECT_EQ(dialogClicks, 0);
}

TEST_F(ModalPageTest, OnlyAnEnabledMarkerOnAnActivePageCovers) {
    dialog->SetActive(true);
    dialog->GetComponent<engine::ModalPage>()->SetEnabled(false);
    EXPECT_EQ(engine::TopModalPage(engine), nullptr);
    EXPECT_TRUE(Click("HudBtn"));

    dialog->GetComponent<engine::ModalPage>()->SetEnabled(true);
    EXPECT_EQ(engine::TopModalPage(engine), dialog);
    // The frame after Destroy lets the removal take effect before the top page is asked for.
    engine.Destroy(*dialog);
    Frames(1);
    EXPECT_EQ(engine::TopModalPage(engine), nullptr);
    EXPECT_TRUE(Click("HudBtn"));
}

TEST_F(ModalPageTest, ALoadedSceneStartsUncovered) {
    // Loads over a screen that is still covered, so a cover kept from the old scene would show up
    // here.
    confirm->SetActive(true);
    engine.LoadScene("Screen");
    Frames(1);
    EXPECT_EQ(engine::TopModalPage(engine), nullptr);
    EXPECT_TRUE(Click("HudBtn"));
}

}  // namespace
