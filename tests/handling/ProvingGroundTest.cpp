// The shipped buses on the proving ground, and what the proving ground finds in a bus tuned the
// way the garage's buses once were.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "game/content/CourseData.h"
#include "handling/Invariants.h"
#include "handling/ProvingGround.h"

namespace {

using handling::BusReport;
using handling::Invariant;

const std::vector<game::content::BusDesign>& Garage() {
    return game::content::ShippedData().buses;
}

float CourseSlope() {
    return handling::SteepestSlope(game::content::ShippedData().courses);
}

// One test per bus of the garage, one expectation per invariant; the ladder compares the bus
// with the one before it.
class ShippedBus : public ::testing::TestWithParam<int> {};

TEST_P(ShippedBus, HoldsEveryInvariant) {
    const auto index = static_cast<std::size_t>(GetParam());
    const BusReport bus = handling::Prove(Garage()[index], CourseSlope());
    std::optional<BusReport> cheaper;
    if (index > 0) cheaper = handling::Prove(Garage()[index - 1], CourseSlope());
    for (const Invariant& invariant : handling::Invariants())
        EXPECT_EQ(invariant.check(bus, cheaper ? &*cheaper : nullptr), "")
            << bus.name << ": " << invariant.name;
}

INSTANTIATE_TEST_SUITE_P(Garage, ShippedBus, ::testing::Range(0, 12),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Bus" + std::to_string(info.param + 1);
                         });

bool Names(const std::vector<std::string>& faults, const std::string& name) {
    for (const std::string& fault : faults)
        if (fault.rfind(name + ":", 0) == 0) return true;
    return false;
}

// The dearest bus as it was once tuned: the cheapest bus's final ratio and rev limit on a bus
// built for 130 km/h, anti-roll bars stiff enough to hold it up at any speed, and brakes too weak
// for the kickers' slope.
TEST(ProvingGround, FindsTheFaultsOfAMistunedBus) {
    struct Case {
        const char* what;
        std::function<void(game::BusSpec&)> edit;
        std::vector<const char*> faults;
    };
    const Case cases[] = {
        {"tall top speed on a short final drive",
         [](game::BusSpec& b) {
             b.maxEngineRPM = 2600;
             b.gearShiftUpRPM = 1900;
             b.gearShiftDownRPM = 1200;
             b.finalRatio = 4.67f;
         },
         {"top speed", "throttle"}},
        {"stiff anti-roll bars, low centre of mass",
         [](game::BusSpec& b) {
             b.antiRoll = 58333;
             b.centerOfMass.y = 0.85f;
         },
         {"roll", "tip-over"}},
        {"brakes that hold it only up to 10 degrees",
         [](game::BusSpec& b) { b.brakeTorque = 0.45f * b.mass; },
         {"slopes"}},
    };
    for (const Case& c : cases) {
        game::content::BusDesign design = Garage().back();
        c.edit(design.build);
        const std::vector<std::string> faults =
            handling::Faults(handling::Prove(design, CourseSlope()), nullptr);
        for (const char* fault : c.faults)
            EXPECT_TRUE(Names(faults, fault)) << c.what << ": " << fault;
    }
}

TEST(ProvingGround, TheSameBusDrivesTheSameEveryTime) {
    const BusReport first = handling::Prove(Garage()[3], CourseSlope());
    const BusReport second = handling::Prove(Garage()[3], CourseSlope());
    EXPECT_EQ(first.zeroToFifty, second.zeroToFifty);
    EXPECT_EQ(first.straight.back().topSpeed, second.straight.back().topSpeed);
    EXPECT_EQ(first.fiftyToZero, second.fiftyToZero);
    EXPECT_EQ(first.liftAcceleration, second.liftAcceleration);
    EXPECT_EQ(first.gameSeconds, second.gameSeconds);
}

}  // namespace
