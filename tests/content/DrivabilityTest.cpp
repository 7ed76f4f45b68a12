#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/content/Autopilot.h"
#include "game/content/DrivingLine.h"
#include "game/level/Passengers.h"
#include "level/LevelFixture.h"

namespace {

constexpr float kTimeLimits[] = {100, 100, 130, 170, 150, 150, 210, 155, 225, 220};

struct Driving : leveltest::LevelFixture {
    // The autopilot drives `bus` along the level's line until the level ends one way or another;
    // returns the seconds it took.
    float DriveLine(int level, int bus, bool stopInBays = true) {
        Open(level, bus);
        auto* line =
            Named("Level" + std::to_string(level + 1)).GetComponent<game::content::DrivingLine>();
        EXPECT_NE(line, nullptr);
        if (!line) return 0;
        const float limit = gm().time;
        auto& pilot = this->bus().AddComponent<game::content::Autopilot>();
        pilot.line = line;
        pilot.tuning.stopInBays = stopInBays;
        while (!Shown("LevelCompletePage") && !Shown("PreLfPage") && gm().time > 1)
            engine.Tick(kDt);
        return limit - gm().time;
    }
    std::string Where() {
        const engine::Vector3 at = bus().transform().position();
        return "stopped at " + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
               std::to_string(at.z);
    }
};

struct Drive : Driving, ::testing::TestWithParam<int> {};

// Every course can be driven from its spawn point into its finish with the first bus along
// its driving line, without a fall, using 55 to 80 % of its time limit: the time limits are
// fair, with 20 to 45 % of them left. A driver who also stops in both parking bays for the
// passengers still has a tenth of the time left.
TEST_P(Drive, TheFirstBusFinishesAlongTheLineWithAFairShareOfTheTimeLeft) {
    const int level = GetParam();
    const float limit = kTimeLimits[level];
    const float used = DriveLine(level, 0, false);
    EXPECT_TRUE(Shown("LevelCompletePage")) << Where() << " after " << used << " s";
    EXPECT_FALSE(Shown("PreLfPage")) << Where();
    EXPECT_GE(used / limit, 0.55f) << used << " s";
    EXPECT_LE(used / limit, 0.80f) << used << " s";

    const float stopping = DriveLine(level, 0, true);
    EXPECT_TRUE(Shown("LevelCompletePage")) << Where() << " after " << stopping << " s";
    EXPECT_GT(stopping, used);
    EXPECT_LE(stopping / limit, 0.90f) << stopping << " s";
}

// On every course the autopilot stands in the pick-up bay until both waiting passengers are
// seated, and in the drop-off bay, where both get off.
TEST_P(Drive, TheAutopilotStandsInBothBaysAndThePassengersRideBetweenThem) {
    const int level = GetParam();
    Open(level, 0);
    const std::string course = "Level" + std::to_string(level + 1);
    auto& pilot = bus().AddComponent<game::content::Autopilot>();
    pilot.line = Named(course).GetComponent<game::content::DrivingLine>();
    auto* pickup = Named("PickupBay").GetComponent<game::ParkingBay>();
    auto* dropOff = Named("DropOffBay").GetComponent<game::ParkingBay>();
    auto seated = [this] {
        return bus().FindChild("Seat1")->activeSelf() + bus().FindChild("Seat2")->activeSelf();
    };
    bool stoodAtPickup = false, stoodAtDropOff = false;
    int seatedOnArrival = -1;
    while (!Shown("LevelCompletePage") && !Shown("PreLfPage") && gm().time > 1) {
        engine.Tick(kDt);
        stoodAtPickup = stoodAtPickup || pickup->busStanding();
        if (dropOff->busStanding() && !stoodAtDropOff) seatedOnArrival = seated();
        stoodAtDropOff = stoodAtDropOff || dropOff->busStanding();
    }
    EXPECT_TRUE(Shown("LevelCompletePage")) << Where();
    EXPECT_TRUE(stoodAtPickup);
    EXPECT_TRUE(stoodAtDropOff);
    EXPECT_EQ(seatedOnArrival, 2);
    EXPECT_EQ(seated(), 0);
    EXPECT_TRUE(Shown("dropChar1") && Shown("dropChar2"));
    EXPECT_EQ(pilot.baysDone(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Courses, Drive, ::testing::Range(0, 10),
                         [](const auto& info) { return "Level" + std::to_string(info.param + 1); });

// Every bus of the garage gets round the hardest course, jumps and narrow bridges included.
struct DriveBus : Drive {};

TEST_P(DriveBus, EveryBusFinishesTheLastCourse) {
    const float used = DriveLine(9, GetParam());
    EXPECT_TRUE(Shown("LevelCompletePage")) << Where() << " after " << used << " s";
    EXPECT_FALSE(Shown("PreLfPage")) << Where();
}

INSTANTIATE_TEST_SUITE_P(Buses, DriveBus, ::testing::Range(0, 12),
                         [](const auto& info) { return "Bus" + std::to_string(info.param + 1); });

// The ladder a player feels: a dearer bus carries its higher top speed down the long straights,
// brakes later for what follows and takes the curves, bridges and hairpins at its own grip (the
// autopilot drives by each bus's measured figures), so that from the fifth course on the dearest
// bus, stopping in every bay as the autopilot does, saves more than a tenth of the time on every
// level and at least 13 % over the whole campaign; the first bus still finishes every level
// within its time limit.
struct Ladder : Driving, ::testing::Test {};

TEST_F(Ladder, TheDearestBusDrivesTheCampaignFasterThanTheFirst) {
    float first = 0, dearest = 0;
    for (int level = 0; level < 10; ++level) {
        SCOPED_TRACE("Level" + std::to_string(level + 1));
        const float slow = DriveLine(level, 0);
        EXPECT_TRUE(Shown("LevelCompletePage")) << Where() << " after " << slow << " s";
        EXPECT_LT(slow, kTimeLimits[level]);
        const float fast = DriveLine(level, 11);
        EXPECT_TRUE(Shown("LevelCompletePage")) << Where() << " after " << fast << " s";
        std::printf("Level%d: Bus1 %.1f s, Bus12 %.1f s (%.0f %% less)\n", level + 1, slow, fast,
                    100 * (1 - fast / slow));
        if (level >= 4) {
            EXPECT_LE(fast, 0.9f * slow) << slow << " s against " << fast << " s";
        }
        first += slow;
        dearest += fast;
    }
    std::printf("Campaign: Bus1 %.1f s, Bus12 %.1f s (%.0f %% less)\n", first, dearest,
                100 * (1 - dearest / first));
    EXPECT_LE(dearest, 0.87f * first) << first << " s against " << dearest << " s";
}

}  // namespace
