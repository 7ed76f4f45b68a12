#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "adnet/Networks.h"
#include "engine/EngineFixture.h"
#include "engine/Ui.h"
#include "game/ads/AdController.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdSettings.h"
#include "game/flow/DontDestroyOnLoad.h"

namespace adstest {

// The start-up scene as the game builds it, a stub menu at build position 1 whose button asks
// for an interstitial, and helpers to configure the networks and read the log.
struct AdsFixture : enginetest::EngineFixture {
    game::AdSettings settings;
    game::AdController* controller = nullptr;
    game::AdManager* manager = nullptr;

    // Builds the start-up object: AdController, AdManager with its loading page, then
    // DontDestroyOnLoad, as the start-up scene builder does.
    void BuildStartupScene(engine::Engine& e) {
        engine::Object& startup = e.CreateObject("AdManager");
        engine::Object& loading = e.CreateObject("LoadingPage", &startup);
        controller = &startup.AddComponent<game::AdController>();
        manager = &startup.AddComponent<game::AdManager>();
        manager->LoadingPage = &loading;
        startup.AddComponent<game::DontDestroyOnLoad>();
        game::ApplyAdSettings(settings, *manager, *controller);
    }
    static void BuildMenu(engine::Engine& e) {
        engine::Object& page = e.CreateObject("MainPage");
        engine::Object& button = e.CreateObject("ShowAdButton", &page);
        button.AddComponent<engine::Button>().AddListener("AdManager.ShowAd", [] {
            if (game::AdManager::Instance) game::AdManager::Instance->ShowAd();
        });
    }
    // Registers both scenes and runs the first frame of the start-up scene.
    void Launch() {
        engine.RegisterScene("Startup", [this](engine::Engine& e) { BuildStartupScene(e); });
        engine.RegisterScene("Menu", BuildMenu);
        engine.LoadScene(0);
        Frames(1);
    }

    adnet::Networks& nets() { return adnet::Networks::Of(engine); }
    // Applies one `ads ...` command, given as the words after `ads`.
    void Ads(const std::string& command) {
        std::istringstream in(command);
        std::vector<std::string> owned;
        for (std::string word; in >> word;) owned.push_back(word);
        const std::vector<std::string_view> words(owned.begin(), owned.end());
        ASSERT_EQ(nets().Configure(words), "") << command;
    }
    int Shows(adnet::Network network) { return nets().counts(network).shows(); }

    std::size_t Mark() const { return logged.lines().size(); }
    // The texts logged since `mark`.
    std::vector<std::string> LinesSince(std::size_t mark) const {
        std::vector<std::string> out;
        for (std::size_t i = mark; i < logged.lines().size(); ++i)
            out.push_back(logged.lines()[i].text);
        return out;
    }
    // The texts logged since `mark` that contain `part`.
    std::vector<std::string> LinesWith(std::size_t mark, std::string_view part) const {
        std::vector<std::string> out;
        for (const std::string& line : LinesSince(mark))
            if (line.find(part) != std::string::npos) out.push_back(line);
        return out;
    }
    engine::LogLevel LevelOf(std::string_view text) const {
        for (const auto& line : logged.lines())
            if (line.text == text) return line.level;
        ADD_FAILURE() << "not logged: " << text;
        return engine::LogLevel::Info;
    }
};

// Records what a RewardVideoCallback receives.
struct Rewards {
    std::vector<bool> calls;
    game::RewardVideoCallback Callback() {
        return [this](bool rewarded) { calls.push_back(rewarded); };
    }
};

}  // namespace adstest
