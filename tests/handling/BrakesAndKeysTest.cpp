// The shipped buses braking at every pedal on every strip, and turning on a held steering key,
// as a player at the keyboard drives them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/content/CourseData.h"
#include "handling/ProvingGround.h"

namespace {

const std::vector<game::content::BusDesign>& Garage() {
    return game::content::ShippedData().buses;
}

constexpr std::array<float, 7> kPedalLadder{0.2f, 0.35f, 0.5f, 0.65f, 0.8f, 0.9f, 1.0f};

// metres[bus][strip][pedal] from kStopFrom.
using Stops = std::vector<std::array<std::array<float, kPedalLadder.size()>, 3>>;

const Stops& AllStops() {
    static const Stops stops = [] {
        Stops all(Garage().size());
        for (std::size_t b = 0; b < Garage().size(); ++b)
            for (std::size_t s = 0; s < handling::kStrips.size(); ++s)
                for (std::size_t p = 0; p < kPedalLadder.size(); ++p)
                    all[b][s][p] = handling::StoppingDistance(Garage()[b], handling::kStrips[s],
                                                              kPedalLadder[p], handling::kStopFrom);
        return all;
    }();
    return stops;
}

TEST(Brakes, AHarderPedalNeverStopsLaterOnAnyStripForAnyBus) {
    for (std::size_t b = 0; b < Garage().size(); ++b)
        for (std::size_t s = 0; s < handling::kStrips.size(); ++s) {
            const auto& metres = AllStops()[b][s];
            for (std::size_t p = 0; p < kPedalLadder.size(); ++p) {
                ASSERT_GT(metres[p], 0) << Garage()[b].name << " never stops on "
                                        << handling::kStrips[s] << " at " << kPedalLadder[p];
                if (p == 0) continue;
                EXPECT_LE(metres[p], metres[p - 1] + 0.05f)
                    << Garage()[b].name << " on " << handling::kStrips[s] << ": pedal "
                    << kPedalLadder[p] << " stops in " << metres[p] << " m, " << kPedalLadder[p - 1]
                    << " in " << metres[p - 1];
            }
        }
}

// Along the garage every bus stops no later than the one before it, and not by a jump.
TEST(Brakes, TheStoppingDistanceFallsSmoothlyAlongTheGarage) {
    for (std::size_t b = 1; b < Garage().size(); ++b)
        for (std::size_t s = 0; s < handling::kStrips.size(); ++s)
            for (std::size_t p = 0; p < kPedalLadder.size(); ++p) {
                const float cheaper = AllStops()[b - 1][s][p], dearer = AllStops()[b][s][p];
                const std::string where = Garage()[b].name + " on " + handling::kStrips[s] +
                                          " at pedal " + std::to_string(kPedalLadder[p]);
                EXPECT_LE(dearer, cheaper + 0.05f) << where;
                EXPECT_GT(dearer, cheaper * 0.85f) << where << ": a cliff in the ladder";
            }
}

// A full pedal is the shortest stop, a stop that the bus's grip sets rather than a lucky
// release of the brake: a little more or less brake torque changes it little.
TEST(Brakes, AFullPedalStopsAlikeWithALittleMoreOrLessBrake) {
    for (const game::content::BusDesign& bus : Garage()) {
        game::content::BusDesign weaker = bus, stronger = bus;
        weaker.build.brakeTorque *= 0.97f;
        stronger.build.brakeTorque *= 1.03f;
        const float base = handling::StoppingDistance(bus, "Asphalt", 1, handling::kStopFrom);
        for (const auto* other : {&weaker, &stronger})
            EXPECT_NEAR(handling::StoppingDistance(*other, "Asphalt", 1, handling::kStopFrom), base,
                        0.03f * base)
                << bus.name;
    }
}

// A player holds the steering key for a second at 68 km/h: the bus turns, stays on its wheels,
// and stops turning soon after the key is let go.
class KeyTurn : public ::testing::TestWithParam<int> {};

// At its top speed too, where full lock once tipped the fastest buses in half a second.
TEST_P(KeyTurn, AtTopSpeedLeavesTheBusOnItsWheels) {
    const game::content::BusDesign& bus = Garage()[static_cast<std::size_t>(GetParam())];
    const handling::KeyTurn turn = handling::KeyTurnAt(bus, 0.95f * bus.build.maxspeed);
    EXPECT_GT(turn.speed, 0.93f * bus.build.maxspeed) << bus.name;
    EXPECT_FALSE(turn.wheelLifted) << bus.name;
    EXPECT_LT(turn.highestRoll, 8) << bus.name;
    EXPECT_GT(turn.heading, 1) << bus.name << ": it hardly turns";
}

TEST_P(KeyTurn, LeavesTheBusOnItsWheels) {
    const game::content::BusDesign& bus = Garage()[static_cast<std::size_t>(GetParam())];
    for (const float kmh : {65.0f, 70.0f}) {
        const handling::KeyTurn turn = handling::KeyTurnAt(bus, kmh);
        EXPECT_NEAR(turn.speed, kmh, 1.5f) << bus.name;
        EXPECT_FALSE(turn.wheelLifted) << bus.name << " at " << kmh;
        EXPECT_LT(turn.highestRoll, 8) << bus.name << " at " << kmh;
        EXPECT_GT(turn.heading, 4) << bus.name << " at " << kmh << ": it hardly turns";
        EXPECT_GE(turn.settled, 0) << bus.name << " at " << kmh;
        EXPECT_LE(turn.settled, 0.5f) << bus.name << " at " << kmh;
        EXPECT_LT(turn.headingAfter, 0.5f * turn.heading) << bus.name << " at " << kmh;
    }
}

INSTANTIATE_TEST_SUITE_P(Garage, KeyTurn, ::testing::Range(0, 12),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Bus" + std::to_string(info.param + 1);
                         });

}  // namespace
