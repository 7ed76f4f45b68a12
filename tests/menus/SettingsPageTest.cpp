/*
 * Presses the buttons of the settings page and checks a choice where it matters: in the store, in
 * the running engine and in the text on the page. The later tests leave the page out or go beyond
 * it: one reads settings from a store holding impossible values, the other carries choices through
 * a file into a second engine. On the page, lists go round at their ends while volumes stop.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "MenuFixture.h"
#include "engine/prefs/SqlitePrefs.h"
#include "game/content/Scenes.h"
#include "game/flow/Keys.h"
#include "game/menus/GameSettings.h"
#include "kit/VehicleCamera.h"
#include "kit/VehicleSettings.h"

namespace {

using Controls = game::GameSettings::Controls;
using Mode = kit::VehicleCamera::Mode;

struct SettingsPageTest : menutest::MenuFixture, ::testing::Test {
    // The first-run key has to be stored before the menu opens, since the click that follows needs
    // the main page's settings button.
    void OpenSettings() {
        prefs.SetInt(game::keys::FirstRun, game::keys::FirstRunDone);
        Open();
        ASSERT_TRUE(Click("SettingsBtn"));
        ASSERT_TRUE(Shown("SettingsPage"));
    }
    // Stops at the first click that fails. It runs no frame of its own, so the checks after it see
    // what the click itself did. A failed ASSERT ends this helper, not the test that called it.
    void Press(const std::string& button, int times = 1) {
        for (int i = 0; i < times; ++i) ASSERT_TRUE(Click(button)) << button;
    }
};

TEST_F(SettingsPageTest, OpensFromTheMainMenuAndGoesBack) {
    OpenSettings();
    EXPECT_FALSE(Shown("MainPage"));
    // Only the first-run key has been stored, so these are the values of an untouched store.
    EXPECT_EQ(TextOf("SoundValue"), "100%");
    EXPECT_EQ(TextOf("ControlsValue"), "On-screen buttons");  // the vehicles' own default
    EXPECT_EQ(TextOf("CameraValue"), "Chase");
    EXPECT_EQ(TextOf("QualityValue"), "High");
    EXPECT_EQ(TextOf("GhostValue"), "On");
    Press("SettingsBackBtn");
    EXPECT_TRUE(Shown("MainPage"));
    EXPECT_FALSE(Shown("SettingsPage"));
}

// Every step is stored under the setting's own key and takes effect before the next frame.
TEST_F(SettingsPageTest, EachStepAppliesAtOnceUnderItsOwnKey) {
    OpenSettings();
    // One step is a tenth: three steps down from 1.0 give 0.7.
    Press("SoundPrevBtn", 3);
    EXPECT_FLOAT_EQ(prefs.GetFloat(game::keys::SoundVolume), 0.7f);
    EXPECT_FLOAT_EQ(engine.audioListener().volume, 0.7f);
    EXPECT_EQ(TextOf("SoundValue"), "70%");
    Press("MusicPrevBtn");
    EXPECT_FLOAT_EQ(prefs.GetFloat(game::keys::MusicVolume), 0.9f);
    EXPECT_EQ(TextOf("MusicValue"), "90%");

    // The rows build on each other: each press starts from the choice the row before left, so
    // their order matters. Six presses of Next come back to the buttons, and one of Prev then goes
    // round to tilt.
    struct Case {
        std::string button;
        Controls controls;
        kit::ControllerType type;
    };
    // Round in both directions from the on-screen buttons.
    const Case controls[] = {
        {"ControlsNextBtn", Controls::SteeringWheel, kit::ControllerType::LogitechSteeringWheel},
        {"ControlsNextBtn", Controls::Keyboard, kit::ControllerType::Keyboard},
        {"ControlsNextBtn", Controls::Gamepad, kit::ControllerType::XBox360One},
        {"ControlsNextBtn", Controls::ScreenWheel, kit::ControllerType::Mobile},
        {"ControlsNextBtn", Controls::Tilt, kit::ControllerType::Mobile},
        {"ControlsNextBtn", Controls::Buttons, kit::ControllerType::Mobile},
        {"ControlsPrevBtn", Controls::Tilt, kit::ControllerType::Mobile},
    };
    for (const Case& c : controls) {
        Press(c.button);
        // The store keeps the enumerator's number, so reordering the enumerators would change what
        // a saved choice means.
        EXPECT_EQ(prefs.GetInt(game::keys::ControlType), static_cast<int>(c.controls));
        EXPECT_EQ(kit::VehicleSettings::Of(engine).controllerType, c.type);
        // Buttons, screen wheel and tilt share the Mobile controller type; the steering kind is
        // what tells them apart.
        EXPECT_EQ(kit::VehicleSettings::Of(engine).mobileSteering,
                  game::MobileSteeringOf(c.controls));
        EXPECT_EQ(TextOf("ControlsValue"), game::NameOf(c.controls));
    }
    // Chase is the first view, so a step back goes round to Top.
    Press("CameraPrevBtn");
    EXPECT_EQ(prefs.GetInt(game::keys::CameraView), static_cast<int>(Mode::Top));
    EXPECT_EQ(TextOf("CameraValue"), "Top");
    // High is the last level, so a step on goes round to Low, stored as 0.
    Press("QualityNextBtn");
    EXPECT_EQ(prefs.GetInt(game::keys::Quality), 0);
    EXPECT_EQ(TextOf("QualityValue"), "Low");
    Press("GhostNextBtn");
    EXPECT_EQ(prefs.GetInt(game::keys::Ghost), 0);
    EXPECT_EQ(TextOf("GhostValue"), "Off");
    // The older keys are left as they were.
    EXPECT_FALSE(prefs.HasKey(game::keys::Sound));
}

TEST_F(SettingsPageTest, VolumesStopAtTheirEnds) {
    OpenSettings();
    Press("SoundNextBtn");
    EXPECT_FLOAT_EQ(prefs.GetFloat(game::keys::SoundVolume), 1.0f);
    // Twelve tenths down from 1.0 would reach -0.2; the volume has to stop at 0.
    Press("MusicPrevBtn", 12);
    EXPECT_FLOAT_EQ(prefs.GetFloat(game::keys::MusicVolume), 0.0f);
    EXPECT_EQ(TextOf("MusicValue"), "0%");
}

// The sound toggle stays a mute over the chosen volume, in either order.
TEST_F(SettingsPageTest, TheSoundToggleMutesTheChosenVolume) {
    OpenSettings();
    // Leaves the volume at 0.6. The step up made later while muted brings it to 0.7, which is what
    // must be heard once the mute is lifted.
    Press("SoundPrevBtn", 4);
    Press("SettingsBackBtn");
    Press("SoundOnBtn");
    // The key holds 1 while the sound is muted, and the chosen volume stays under its own key.
    EXPECT_EQ(prefs.GetInt(game::keys::Sound), 1);
    EXPECT_FLOAT_EQ(engine.audioListener().volume, 0.0f);
    Press("SettingsBtn");
    Press("SoundNextBtn");  // a new volume while muted stays silent
    EXPECT_FLOAT_EQ(engine.audioListener().volume, 0.0f);
    Press("SettingsBackBtn");
    Press("SoundOffBtn");
    EXPECT_FLOAT_EQ(engine.audioListener().volume, 0.7f);
}

// An edited store: values out of range are read held to it, never used as they are.
TEST(GameSettingsRead, ValuesOutOfRangeAreHeldToIt) {
    engine::MemoryPrefs prefs;
    engine::Engine engine(prefs);
    // Set apart from the default of on-screen buttons, so falling back to the controller in use
    // can be told from falling back to the default.
    kit::VehicleSettings::Of(engine).controllerType = kit::ControllerType::Keyboard;
    prefs.SetFloat(game::keys::SoundVolume, 3);
    prefs.SetFloat(game::keys::MusicVolume, -2);
    // Unlike a volume, which is held to the nearest end, an unknown choice of controls is dropped
    // for the one in use.
    prefs.SetInt(game::keys::ControlType, 9);
    prefs.SetInt(game::keys::CameraView, -1);
    prefs.SetInt(game::keys::Quality, 5);
    const game::GameSettings s = game::GameSettings::Read(engine);
    EXPECT_FLOAT_EQ(s.soundVolume, 1);
    EXPECT_FLOAT_EQ(s.musicVolume, 0);
    EXPECT_EQ(s.controls, Controls::Keyboard);  // the one in use
    EXPECT_EQ(s.camera, Mode::Chase);
    EXPECT_EQ(s.quality, game::GameSettings::Quality::High);
}

// Chosen in one launch, written to the store file, in effect from the start of the next: the
// volume and mute, the controls, the page's values and the level's camera.
TEST(SettingsRelaunch, TheChoicesSurviveARelaunch) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "busgame-settings-relaunch.db").string();
    // A store may consist of several files. Leftovers of an interrupted run would otherwise supply
    // the choices this test expects to write itself.
    for (const std::string& file : engine::SqlitePrefs::FilesOf(path)) std::remove(file.c_str());
    {
        // Declared in order of need: the engine uses the store and the store the log, so they are
        // destroyed in reverse. The block ends the first launch before the second opens the same
        // file.
        engine::Log log;
        engine::SqlitePrefs store(path, log);
        engine::Engine first(store);
        first.RegisterScene("Menu", game::content::BuildMenuScene);
        store.SetInt(game::keys::FirstRun, game::keys::FirstRunDone);
        first.LoadScene("Menu");
        first.Tick(1.0f / 60);
        // Looks only among shown objects, so a click also proves that its page is open.
        auto click = [&first](const std::string& name) {
            ASSERT_NE(first.Find(name), nullptr) << name;
            ASSERT_TRUE(first.Find(name)->GetComponent<engine::Button>()->Click()) << name;
        };
        click("SettingsBtn");
        click("SoundPrevBtn");
        click("ControlsNextBtn");
        click("ControlsNextBtn");  // keyboard
        click("CameraNextBtn");    // far chase
        click("QualityPrevBtn");   // low
        click("GhostPrevBtn");     // off
        // The second launch knows only what has reached the file.
        store.Flush();
    }
    {
        engine::Log log;
        engine::SqlitePrefs store(path, log);
        engine::Engine second(store);
        second.RegisterScene("Startup",
                             [](engine::Engine& e) { game::content::BuildStartupScene(e); });
        second.RegisterScene("InGame", game::content::BuildLevelScene);
        // No menu is opened in this launch, so the volume and controls checked next must have been
        // applied by the startup scene: one step down from 1.0 is 0.9, two steps on from the
        // buttons is the keyboard.
        second.LoadScene("Startup");
        second.Tick(1.0f / 60);
        EXPECT_FLOAT_EQ(second.audioListener().volume, 0.9f);
        EXPECT_EQ(kit::VehicleSettings::Of(second).controllerType, kit::ControllerType::Keyboard);
        const game::GameSettings s = game::GameSettings::Read(second);
        EXPECT_EQ(s.quality, game::GameSettings::Quality::Low);
        EXPECT_FALSE(s.ghost);
        // The view can be checked only here, on the camera that the level scene builds.
        second.LoadScene("InGame");
        second.Tick(1.0f / 60);
        ASSERT_NE(second.Find("MainCamera"), nullptr);
        EXPECT_EQ(second.Find("MainCamera")->GetComponent<kit::VehicleCamera>()->mode,
                  Mode::FarChase);
    }
    // Both stores are closed by now, so no file is still held open when it is removed.
    for (const std::string& file : engine::SqlitePrefs::FilesOf(path)) std::remove(file.c_str());
}

}  // namespace
