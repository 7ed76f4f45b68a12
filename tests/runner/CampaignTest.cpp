#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/content/Autopilot.h"
#include "game/flow/Keys.h"
#include "game/level/GameManager.h"
#include "game/level/SavePoints.h"
#include "runner/Campaign.h"

namespace {

using runner::CampaignOptions;
using runner::CampaignResult;
using runner::LevelResult;
using runner::Stage;

constexpr int kLevels = 10;

std::filesystem::path TempDir(const std::string& name) {
    const char* fromCmake = std::getenv("BUSGAME_TEST_TMP");
    std::filesystem::path dir = fromCmake != nullptr ? std::filesystem::path(fromCmake)
                                                     : std::filesystem::temp_directory_path();
    dir /= "CampaignTest-" + name;
    std::filesystem::remove_all(dir);
    return dir;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
constexpr int kBuses = 12;

// Every campaign starts with the kit's global state as a fresh launch has it.
class CampaignTest : public ::testing::Test {
protected:
    engine::MemoryPrefs prefs;
    CampaignOptions options;

    CampaignTest() { options.quiet = true; }

    // A store on which every level is open and, when asked, every bus owned; the consent page
    // has been answered.
    void OpenEverything(bool ownAllBuses) {
        prefs.SetInt(game::keys::UnlockLevels, kLevels - 1);
        prefs.SetInt("FirstRun", 3);
        if (ownAllBuses)
            for (int bus = 0; bus < kBuses; ++bus) prefs.SetInt(game::keys::BusStatus(bus), 1);
    }

    CampaignResult Play(const std::vector<Stage>& plan) {
        return runner::PlayCampaign(prefs, options, plan, nullptr);
    }

    // Completed on the first attempt, before the timer ran out, without a second chance.
    static void ExpectCleanFinish(const LevelResult& r) {
        SCOPED_TRACE("level " + std::to_string(r.level + 1) + ", bus " + std::to_string(r.bus + 1));
        EXPECT_TRUE(r.completed);
        EXPECT_EQ(r.attempts, 1);
        EXPECT_EQ(r.secondChances, 0);
        EXPECT_GT(r.timeUsed, 0);
        EXPECT_LT(r.timeUsed, r.timeLimit);
    }
};

TEST_F(CampaignTest, TheAutopilotFinishesEveryLevelWithTheFirstBus) {
    OpenEverything(false);
    std::vector<Stage> plan;
    for (int level = 0; level < kLevels; ++level) plan.push_back({level, 0});
    const CampaignResult result = Play(plan);
    ASSERT_EQ(result.levels.size(), plan.size());
    for (std::size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(result.levels[i].level, plan[i].level);
        EXPECT_EQ(result.levels[i].bus, 0);
        ExpectCleanFinish(result.levels[i]);
    }
    EXPECT_TRUE(result.allCompleted(plan.size()));
}

TEST_F(CampaignTest, TheAutopilotFinishesTheFirstLevelWithEveryBus) {
    OpenEverything(true);
    std::vector<Stage> plan;
    for (int bus = 0; bus < kBuses; ++bus) plan.push_back({0, bus});
    const CampaignResult result = Play(plan);
    ASSERT_EQ(result.levels.size(), plan.size());
    for (int bus = 0; bus < kBuses; ++bus) {
        EXPECT_EQ(result.levels[static_cast<std::size_t>(bus)].bus, bus);
        ExpectCleanFinish(result.levels[static_cast<std::size_t>(bus)]);
    }
}

// From a fresh store: the consent page, then each level in turn; the garage buys the dearest bus
// the balance allows, so the bus never gets worse and the coins never go negative.
TEST_F(CampaignTest, TheFullCampaignBuysBetterBusesAsTheCoinsAllow) {
    const std::vector<Stage> plan = runner::FullCampaign();
    const CampaignResult result = Play(plan);
    ASSERT_TRUE(result.allCompleted(plan.size()));
    EXPECT_EQ(result.levels.front().bus, 0);
    EXPECT_EQ(result.levels.front().coins, 350);
    for (std::size_t i = 1; i < result.levels.size(); ++i) {
        EXPECT_GE(result.levels[i].bus, result.levels[i - 1].bus);
        EXPECT_GE(result.levels[i].coins, 0);
    }
    EXPECT_GT(result.levels.back().bus, 0) << "the garage never bought a bus";
    EXPECT_EQ(prefs.GetInt(game::keys::TotalCoins), result.levels.back().coins);
    EXPECT_EQ(prefs.GetInt(game::keys::BusStatus(result.levels.back().bus)), 1);
    EXPECT_EQ(prefs.GetInt(game::keys::UnlockLevels), kLevels);
    EXPECT_GT(result.levels.front().adsShown, 0) << "the first-run interstitial is an ad shown";
}

// What the menu refuses ends the campaign there, reported as not complete: a locked level, or a
// bus the balance cannot pay for.
TEST_F(CampaignTest, WhatTheMenuRefusesEndsTheCampaignUnfinished) {
    const std::vector<std::vector<Stage>> plans = {{{3, 0}}, {{0, 0}, {1, kBuses - 1}, {2, 0}}};
    for (const std::vector<Stage>& plan : plans) {
        engine::MemoryPrefs fresh;
        const CampaignResult result = runner::PlayCampaign(fresh, options, plan, nullptr);
        ASSERT_FALSE(result.levels.empty());
        EXPECT_FALSE(result.levels.back().completed);
        EXPECT_FALSE(result.allCompleted(plan.size()));
        EXPECT_LE(result.levels.size(), plan.size() - (plan.size() > 1 ? 1 : 0))
            << "the campaign went on past the refusal";
    }
}

// Knocked off the deck after the first checkpoint: the rewarded video is watched, the bus is put
// back on the checkpoint, the autopilot finds its line again and finishes.
TEST_F(CampaignTest, AFallIsAnsweredWithTheRewardedVideoAndTheRunGoesOn) {
    OpenEverything(false);
    bool pushed = false;
    int recoveries = 0;
    options.afterFrame = [&](engine::Engine&) {
        game::GameManager* gm = game::GameManager::Instance.get();
        if (!gm || !gm->myCar) return;
        auto* pilot = gm->myCar->GetComponent<game::content::Autopilot>();
        if (pilot) recoveries = pilot->recoveries();
        auto* handler = game::SavePointHandler::_instance.get();
        if (pushed || !handler || !handler->mg_CurrentSavepoint) return;
        // Sideways off the deck, as a swinging obstacle would throw it.
        auto* body = gm->myCar->GetComponent<engine::Rigidbody>();
        body->SetVelocity(body->velocity() + engine::Vector3{25, 4, 0});
        pushed = true;
    };
    const std::filesystem::path plots = TempDir("fall");
    options.plotsDir = plots.string();
    const CampaignResult result = Play({{0, 0}});
    ASSERT_EQ(result.levels.size(), 1u);
    const LevelResult& r = result.levels.front();
    EXPECT_TRUE(pushed);
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.attempts, 1);
    EXPECT_EQ(r.secondChances, 1);
    EXPECT_GE(r.checkpoints, 1);
    EXPECT_GE(r.adsShown, 1) << "the rewarded video";
    EXPECT_GE(recoveries, 1) << "the autopilot did not notice the put-back";
    // The top view marks where the bus fell and where it was put back.
    const std::string svg = ReadFile(plots / "level01.svg");
    EXPECT_NE(svg.find("class=\"fall\""), std::string::npos);
    EXPECT_NE(svg.find("class=\"put-back\""), std::string::npos);
    EXPECT_NE(svg.find("<title>Level 1, bus 1, complete</title>"), std::string::npos);
}

// Held still past the last checkpoint until the time runs out: the second chance puts the bus
// back on the checkpoint with 50 s more, and the autopilot makes the finish in that, its stop in
// the drop-off bay included.
TEST_F(CampaignTest, ATimeOutIsAnsweredWithTheRewardedVideoForMoreTime) {
    OpenEverything(false);
    bool released = false;
    options.afterFrame = [&](engine::Engine&) {
        game::GameManager* gm = game::GameManager::Instance.get();
        auto* handler = game::SavePointHandler::_instance.get();
        if (released || !gm || !gm->myCar || !handler || !handler->mg_CurrentSavepoint) return;
        if (handler->mg_CurrentSavepoint->name() != "SavePoint2") return;
        if (gm->time > 1.0f)
            gm->myCar->GetComponent<engine::Rigidbody>()->SetVelocity({});
        else
            released = true;
    };
    const CampaignResult result = Play({{0, 0}});
    ASSERT_EQ(result.levels.size(), 1u);
    const LevelResult& r = result.levels.front();
    EXPECT_TRUE(released);
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.attempts, 1);
    EXPECT_EQ(r.secondChances, 1);
    EXPECT_GT(r.timeUsed, r.timeLimit) << "the level took its time and the extra time";
}

// Knocked off before any checkpoint: the reward replays the level from its start, and the
// replay is driven to the finish.
TEST_F(CampaignTest, AFallBeforeAnyCheckpointReplaysTheLevel) {
    OpenEverything(false);
    bool pushed = false;
    options.afterFrame = [&](engine::Engine& e) {
        game::GameManager* gm = game::GameManager::Instance.get();
        if (pushed || !gm || !gm->myCar || e.time().time < 8) return;
        auto* body = gm->myCar->GetComponent<engine::Rigidbody>();
        if (body->velocity().magnitude() < 5) return;
        body->SetVelocity(body->velocity() + engine::Vector3{25, 4, 0});
        pushed = true;
    };
    const CampaignResult result = Play({{0, 0}});
    ASSERT_EQ(result.levels.size(), 1u);
    const LevelResult& r = result.levels.front();
    EXPECT_TRUE(pushed);
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.attempts, 2);
    EXPECT_EQ(r.secondChances, 1);
    EXPECT_LT(r.timeUsed, r.timeLimit);
}

}  // namespace
