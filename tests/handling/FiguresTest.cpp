// The figures the game keeps of the shipped buses (handling.json) are what the proving ground
// measures of them now.
#include <gtest/gtest.h>

#include <cmath>

#include "game/content/CourseData.h"
#include "handling/ProvingGround.h"

namespace {

TEST(Figures, TheShippedFiguresAreWhatTheProvingGroundMeasures) {
    const game::content::GameData& data = game::content::ShippedData();
    const float slope = handling::SteepestSlope(data.courses);
    for (const game::content::BusDesign& bus : data.buses) {
        ASSERT_TRUE(bus.measured) << bus.name;
        const game::content::MeasuredHandling now = handling::Measured(handling::Prove(bus, slope));
        const game::content::MeasuredHandling& kept = *bus.measured;
        const std::string refresh =
            bus.name + ": refresh with busgame handling --figures data/handling.json";
        EXPECT_NEAR(kept.topSpeed, now.topSpeed, 0.02f * now.topSpeed) << refresh;
        EXPECT_NEAR(kept.zeroToFifty, now.zeroToFifty, 0.03f * now.zeroToFifty) << refresh;
        EXPECT_NEAR(kept.stopFrom80, now.stopFrom80, 0.02f * now.stopFrom80) << refresh;
        EXPECT_NEAR(kept.lateralG, now.lateralG, 0.02f * now.lateralG) << refresh;
        EXPECT_NEAR(kept.leanAtThirdG, now.leanAtThirdG, 0.1f + 0.05f * now.leanAtThirdG)
            << refresh;
    }
}

// Up the garage, a dearer bus holds more grip, stops shorter and is quicker to 50: the ladder a
// player feels, in the figures the garage shows.
TEST(Figures, DearerBusesGripMoreStopShorterAndPullAwayQuicker) {
    const auto& buses = game::content::ShippedData().buses;
    for (std::size_t i = 1; i < buses.size(); ++i) {
        const auto &cheaper = *buses[i - 1].measured, &dearer = *buses[i].measured;
        EXPECT_GE(dearer.lateralG, cheaper.lateralG - 0.01f) << buses[i].name;
        EXPECT_LT(dearer.stopFrom80, cheaper.stopFrom80) << buses[i].name;
        EXPECT_LT(dearer.zeroToFifty, cheaper.zeroToFifty) << buses[i].name;
    }
    EXPECT_GT(buses.back().measured->lateralG, 1.3f * buses.front().measured->lateralG);
}

}  // namespace
