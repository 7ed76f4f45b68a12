#include <gtest/gtest.h>

#include <string>

#include "LevelFixture.h"
#include "game/flow/Keys.h"
#include "kit/InputSource.h"
#include "kit/VehicleSettings.h"

namespace {

struct HudTest : leveltest::LevelFixture, ::testing::Test {
    std::string TextOf(const std::string& name) {
        return Named(name).GetComponent<engine::Text>()->text;
    }
    float PointerTurn() {
        return Named("GoalPointer").GetComponent<engine::RectLayout>()->rotation;
    }
};

// The speedometer reads the bus, and the pointer leads from checkpoint to checkpoint and then to
// the finish, turning with the bus.
TEST_F(HudTest, TheHudTellsSpeedGearCoinsAndTheWayToTheNextGoal) {
    prefs.SetInt(game::keys::TotalCoins, 1234);
    Open(0, 0);
    Frames(2);
    EXPECT_EQ(TextOf("HudCoins"), "1234");
    EXPECT_LT(std::stoi(TextOf("SpeedText")), 10) << "settling on the spawn point";
    EXPECT_TRUE(TextOf("GoalText").starts_with("CHECKPOINT 1  ")) << TextOf("GoalText");
    EXPECT_NEAR(PointerTurn(), 0, 15) << "the first checkpoint lies ahead of the spawn point";

    kit::VehicleSettings::Of(engine).controllerType = kit::ControllerType::Scripted;
    kit::InputSource::Of(engine).SetScripted(kit::ScriptedAxis::Throttle, 1);
    RunFor(4);
    EXPECT_GT(std::stoi(TextOf("SpeedText")), 10);
    EXPECT_GT(Named("Speedometer").GetComponent<engine::Image>()->fillAmount, 0.1f);
    EXPECT_NE(TextOf("GearText"), "R");
    kit::InputSource::Of(engine).ReleaseScripted();

    PlaceOn("SavePoint1");
    Frames(3);
    EXPECT_TRUE(TextOf("GoalText").starts_with("CHECKPOINT 2  ")) << TextOf("GoalText");
    // Turned half round, the bus has the goal behind it.
    bus().transform().Rotate(engine::Vector3::up(), 180);
    Frames(1);
    EXPECT_GT(std::abs(PointerTurn()), 150) << PointerTurn();
}

TEST_F(HudTest, TheLastCheckpointLeadsToTheFinish) {
    Open(0, 0);
    int last = 1;
    while (engine.Find("SavePoint" + std::to_string(last + 1))) ++last;
    PlaceOn("SavePoint" + std::to_string(last));
    Frames(3);
    EXPECT_TRUE(TextOf("GoalText").starts_with("FINISH  ")) << TextOf("GoalText");
}

// The level-complete page counts the reward up from nothing to what it paid, and the balance
// with it.
TEST_F(HudTest, TheRewardCountsUpToWhatThePagePaid) {
    prefs.SetInt(game::keys::TotalCoins, 100);
    Open(0, 0);
    Named("LevelCompletePage").SetActive(true);
    Frames(1);
    EXPECT_LT(std::stoi(TextOf("RewardCount").substr(1)), 20) << "it starts from about nothing";
    RunFor(0.5);
    const int midway = std::stoi(TextOf("RewardCount").substr(1));
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 350);
    EXPECT_EQ(TextOf("NewTotal"), std::to_string(100 + midway));
    RunFor(1);
    EXPECT_EQ(TextOf("RewardCount"), "+350");
    EXPECT_EQ(TextOf("NewTotal"), "450");
    EXPECT_EQ(TextOf("MyLevelScore"), "350");
}

}  // namespace
