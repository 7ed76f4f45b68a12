#pragma once

// The real menu scene in an engine of its own, with an empty level scene to load into.

#include <gtest/gtest.h>

#include <string>

#include "../engine/EngineFixture.h"
#include "engine/Ui.h"
#include "engine/audio/Audio.h"
#include "game/content/Scenes.h"
#include "game/menus/MenuManager.h"

namespace menutest {

struct MenuFixture : enginetest::EngineFixture {
    MenuFixture() {
        engine.RegisterScene("Menu", game::content::BuildMenuScene);
        engine.RegisterScene("InGame", [](engine::Engine& e) { e.CreateObject("Level"); });
    }

    // Opens the menu and runs its first frame; on the first run the player accepts the consent
    // page, which covers the menu until then, unless `acceptTerms` is false.
    void Open(bool acceptTerms = true) {
        engine.LoadScene("Menu");
        engine.Tick(1.0f / 60);
        if (acceptTerms && Shown("AcceptPage")) {
            ASSERT_TRUE(Click("AcceptBtn"));
        }
    }
    game::menumanager& menu() { return *engine.FindObjectOfType<game::menumanager>(); }
    bool Shown(const std::string& name) const { return engine.Find(name) != nullptr; }
    std::string TextOf(const std::string& name) const {
        engine::Object* object = engine.FindIncludingInactive(name);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "(no text " + name + ")";
    }
    // Clicks a shown button, as a player or a script does.
    bool Click(const std::string& name) {
        engine::Object* object = engine.Find(name);
        auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
        return button && button->Click();
    }
    // Main page, level selection, then the garage of a level.
    void OpenGarage(int levelButton = 1) {
        ASSERT_TRUE(Click("PlayBtn"));
        ASSERT_TRUE(Click("LevelBtn" + std::to_string(levelButton)));
        ASSERT_TRUE(Shown("UpgradePage"));
    }
    // The one garage model shown; 0 when none or more than one is.
    int ShownBus() const {
        int shown = 0;
        for (int i = 1; i <= 12; ++i)
            if (Shown("GarageBus" + std::to_string(i))) shown = shown ? -1 : i;
        return shown > 0 ? shown : 0;
    }
};

}  // namespace menutest
