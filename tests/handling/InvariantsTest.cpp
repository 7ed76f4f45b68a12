// Each invariant on made-up reports: a report that holds them all, and one change for each that
// breaks exactly that one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "handling/Invariants.h"
#include "handling/ProvingGround.h"

namespace {

using handling::BusReport;

// A bus that does everything right: built for 100 km/h and 18 km/h in reverse, and held on every
// slope up to the courses' steepest, 28 degrees.
BusReport Good() {
    BusReport bus;
    bus.name = "Good";
    bus.designTopSpeed = 100;
    bus.designReverseSpeed = 18;
    bus.zeroToFifty = 7;
    // Speeds climb with the throttle, 90 then 93 km/h and so on, so that no lighter throttle
    // outruns a heavier one.
    for (std::size_t i = 0; i < handling::kThrottles.size(); ++i) {
        bus.straight[i].throttle = handling::kThrottles[i];
        bus.straight[i].topSpeed = 90 + 3 * static_cast<float>(i);
    }
    // Replaces the last speed from the loop: full throttle has to come close to the design's 100
    // km/h. The cases below show 96 and 104 both counting as faults.
    bus.straight.back().topSpeed = 100.2f;
    bus.reverse.topSpeed = 18.3f;
    bus.lightThrottleSpeed = 24;
    bus.leanAtThirdG = 3;
    bus.liftAcceleration = 0.62f;
    bus.innerWheelsLifted = true;
    bus.hairpinLifted = bus.hairpinTipped = bus.hairpinRighted = true;
    bus.courseSlope = 28;
    // Needs courseSlope set first. With 28 the slopes are 10, 15, 20 and 28, so index 3, the last,
    // is the courses' steepest; the cases below rely on these positions.
    for (float degrees : handling::ProvingSlopes(bus.courseSlope))
        bus.slopes.push_back({degrees, true});
    bus.spawnBounce = 0.01f;
    // Metres fall by 8 for each harder pedal and rise by 30 for each strip. The first strip runs
    // 70, 62, 54, 46, 38, and its last value, the full pedal's, is the one the ladder messages
    // compare.
    for (std::size_t s = 0; s < handling::kStrips.size(); ++s)
        for (std::size_t p = 0; p < handling::kPedals.size(); ++p)
            bus.stops[s][p] = 30 * (static_cast<float>(s) + 1) + 40 - 8 * static_cast<float>(p);
    // Filled by position, so a change in the order of the struct's fields changes what these
    // numbers mean.
    bus.keyTurn = {68, 4, false, 7, 2.5f, 0.4f};
    return bus;
}

// The bus before Good in the garage: slower, stopping later, gripping and leaning a little worse.
BusReport Cheaper() {
    // Starts from Good, so a field not changed here is equal in both buses. One metre more on
    // every stop turns the full pedal's 38 m on the first strip into 39 m.
    BusReport b = Good();
    b.zeroToFifty = 8;
    b.straight.back().topSpeed = 95;
    for (auto& strip : b.stops)
        for (float& metres : strip) metres += 1;
    b.liftAcceleration = 0.6f;
    b.leanAtThirdG = 3.2f;
    return b;
}

// Checked with a cheaper neighbour and with none, as for the first bus of a garage, where there is
// nothing to compare with.
TEST(Invariants, AGoodBusHoldsEveryOne) {
    const BusReport cheaper = Cheaper();
    EXPECT_TRUE(handling::Faults(Good(), &cheaper).empty());
    EXPECT_TRUE(handling::Faults(Good(), nullptr).empty());
}

TEST(Invariants, EachFaultBreaksItsOwnInvariantOnly) {
    struct Case {
        const char* what;
        std::function<void(BusReport&)> edit;
        const char* invariant;  // the one that breaks, or null for none
    };
    // In stops the first index is the strip, 1 for grass and 2 for ice, and the second is the
    // pedal, 4 being full. A distance of -1 means the bus never stops, which is a fault at full
    // pedal but not at a light one.
    const Case cases[] = {
        {"4 % short of its top speed", [](BusReport& b) { b.straight.back().topSpeed = 96; },
         "top speed"},
        {"4 % over its top speed", [](BusReport& b) { b.straight.back().topSpeed = 104; },
         "top speed"},
        {"80 % faster than 100 %", [](BusReport& b) { b.straight[1].topSpeed = 101; }, "throttle"},
        {"a down-shift at 60 %", [](BusReport& b) { b.straight[0].downShifts = 1; }, "shifts"},
        {"the limiter at full throttle", [](BusReport& b) { b.straight[2].limiterCuts = 3; },
         "shifts"},
        {"reverses at 25 km/h", [](BusReport& b) { b.reverse.topSpeed = 25; }, "reverse"},
        {"reverses at a crawl", [](BusReport& b) { b.reverse.topSpeed = 10; }, "reverse"},
        {"a light throttle slips", [](BusReport& b) { b.lightThrottleSpeed = 3.6f; }, "pull-away"},
        {"slides down 15 degrees", [](BusReport& b) { b.slopes[1].held = false; }, "slopes"},
        {"slides down 20 degrees", [](BusReport& b) { b.slopes[2].held = false; }, "slopes"},
        {"slides down the courses' 28 degrees", [](BusReport& b) { b.slopes[3].held = false; },
         "slopes"},
        {"a full pedal stops later than 80 % on grass",
         [](BusReport& b) { b.stops[1][4] = b.stops[1][3] + 1; }, "brakes"},
        {"a light pedal never stops on ice", [](BusReport& b) { b.stops[2][0] = -1; }, nullptr},
        {"a full pedal never stops on ice", [](BusReport& b) { b.stops[2][4] = -1; }, "brakes"},
        {"a key turn lifts the wheels", [](BusReport& b) { b.keyTurn.wheelLifted = true; },
         "key turn"},
        {"a key turn rolls it 12 degrees", [](BusReport& b) { b.keyTurn.highestRoll = 12; },
         "key turn"},
        {"it keeps turning 0.8 s after the key", [](BusReport& b) { b.keyTurn.settled = 0.8f; },
         "key turn"},
        {"slides down 20 degrees, steeper than any course",
         [](BusReport& b) {
             // Lowers the courses' steepest slope to 12 degrees, so failing on 20 is no fault. In
             // Good the courses reach 28, and there the same failure on 20 is one.
             b.courseSlope = 12;
             b.slopes = {{10, true}, {12, true}, {15, true}, {20, false}};
         },
         nullptr},
        {"pops up at the spawn", [](BusReport& b) { b.spawnBounce = 2; }, "spawn"},
        {"barely leans", [](BusReport& b) { b.leanAtThirdG = 1; }, "roll"},
        {"lifts in an ordinary bend", [](BusReport& b) { b.liftAcceleration = 0.3f; }, "roll"},
        {"slides before it lifts", [](BusReport& b) { b.innerWheelsLifted = false; }, nullptr},
        {"never lifts a wheel", [](BusReport& b) { b.hairpinLifted = b.hairpinTipped = false; },
         "tip-over"},
        {"lifts but never tips", [](BusReport& b) { b.hairpinTipped = false; }, "tip-over"},
        {"stays on its side", [](BusReport& b) { b.hairpinRighted = false; }, "tip-over"},
    };
    for (const Case& c : cases) {
        BusReport bus = Good();
        c.edit(bus);
        // Passing no cheaper bus keeps the ladder out, so an edit that also makes the bus worse
        // than its neighbour cannot add a second fault.
        const std::vector<std::string> faults = handling::Faults(bus, nullptr);
        if (!c.invariant) {
            EXPECT_TRUE(faults.empty()) << c.what << ": " << (faults.empty() ? "" : faults[0]);
            continue;
        }
        // Exactly one fault shows that the edit left the other invariants intact, and it makes
        // reading the first entry valid.
        ASSERT_EQ(faults.size(), 1u) << c.what;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix. The colon and space make the whole name match, not just its beginning.
        EXPECT_EQ(faults[0].rfind(std::string(c.invariant) + ": ", 0), 0u)
            << c.what << ": " << faults[0];
    }
}

TEST(Invariants, TheSlopeFaultNamesTheSlopeAndWhetherItIsTheCourses) {
    BusReport bus = Good();
    bus.slopes.back().held = false;
    ASSERT_EQ(handling::Faults(bus, nullptr).size(), 1u);
    EXPECT_EQ(handling::Faults(bus, nullptr)[0],
              "slopes: the brake does not hold it on 28 degrees, the courses' steepest");
    // Begins again from a good report, or the failure on 28 degrees would still be there and come
    // into the result.
    bus = Good();
    bus.slopes[1].held = false;
    EXPECT_EQ(handling::Faults(bus, nullptr)[0],
              "slopes: the brake does not hold it on 15 degrees");
}

// A slope beyond the fixed ones goes at the end, as 28 does, and one between them goes in order,
// as 12.5 does. One that nearly equals a fixed slope is dropped: 15.2 adds nothing beside 15.
TEST(ProvingSlopes, TheCoursesSteepestJoinsTheFixedSlopesInOrderOnce) {
    using V = std::vector<float>;
    EXPECT_EQ(handling::ProvingSlopes(28), (V{10, 15, 20, 28}));
    EXPECT_EQ(handling::ProvingSlopes(12.5f), (V{10, 12.5f, 15, 20}));
    EXPECT_EQ(handling::ProvingSlopes(15.2f), (V{10, 15, 20}));
}

// The steps build on each other. At 7.5 s against 7.4 s the dearer bus is slower to 50 and has one
// fault; against 8 s it has none. Then the top speeds are made equal at 100.2 km/h, and the tie
// itself is a fault: the dearer bus must be strictly faster.
TEST(Invariants, ADearerBusMustBeQuickerAndFaster) {
    BusReport cheaper = Cheaper();
    BusReport slower = Good();
    slower.zeroToFifty = 7.5f;
    cheaper.zeroToFifty = 7.4f;
    EXPECT_EQ(handling::Faults(slower, &cheaper).size(), 1u);
    cheaper.zeroToFifty = 8;
    EXPECT_TRUE(handling::Faults(slower, &cheaper).empty());
    cheaper.straight.back().topSpeed = slower.straight.back().topSpeed;
    const std::vector<std::string> faults = handling::Faults(slower, &cheaper);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], "ladder: tops out at 100.2 km/h, the cheaper bus 100.2");
}

TEST(Invariants, ADearerBusMustStopShorterGripMoreAndLeanLess) {
    struct Case {
        const char* what;
        std::function<void(BusReport&)> edit;  // of the dearer bus
        const char* fault;                     // none: it holds
    };
    // Grip and lean have a small allowance, stopping has none. Against 0.60 g, 0.591 passes and
    // 0.58 fails; against 3.2 degrees, 3.3 passes and 3.5 fails; an equal 39 m stop already fails.
    const Case cases[] = {
        {"stops as long", [](BusReport& b) { b.stops[0].back() = Cheaper().stops[0].back(); },
         "ladder: stops from 80 km/h in 39.0 m, the cheaper bus in 39.0"},
        {"grips 0.02 g less", [](BusReport& b) { b.liftAcceleration = 0.58f; },
         "ladder: holds 0.58 g on the skid pad, the cheaper bus 0.60"},
        {"grips 0.01 g less, noise", [](BusReport& b) { b.liftAcceleration = 0.591f; }, nullptr},
        {"leans 0.3 degrees more", [](BusReport& b) { b.leanAtThirdG = 3.5f; },
         "ladder: leans 3.5 degrees at 0.3 g, the cheaper bus 3.2"},
        {"leans 0.1 degrees more, noise", [](BusReport& b) { b.leanAtThirdG = 3.3f; }, nullptr},
    };
    for (const Case& c : cases) {
        BusReport bus = Good();
        c.edit(bus);
        const BusReport cheaper = Cheaper();
        const std::vector<std::string> faults = handling::Faults(bus, &cheaper);
        if (!c.fault) {
            EXPECT_TRUE(faults.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(faults.size(), 1u) << c.what;
        // Compares the whole message, so the rounding of its numbers is checked too: 39.0 m and
        // 0.60 g keep their trailing zeros.
        EXPECT_EQ(faults[0], c.fault) << c.what;
    }
}

}  // namespace
