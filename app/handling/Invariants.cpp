/*
 * Judges the measurements in a BusReport against fixed limits and puts each breach into words.
 * Every check has the same signature and returns an empty string when its rule holds, or else a
 * message about the first breach it meets. The checks only read the reports and share no changing
 * state; a table pairs them with names, and Faults runs them all. Only the ladder check looks at
 * the second report, that of the cheaper bus. The straight runs must be non-empty and ordered from
 * light to full throttle, since the last one is taken as full throttle.
 */
#include "handling/Invariants.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace handling {

namespace {

// Figures as the messages quote them.
std::string Fixed(float value, int decimals = 1) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    return text;
}

constexpr float kTopSpeedShare = 0.03f;   // the top speed reached may miss the design by this
constexpr float kThrottleSlack = 0.5f;    // km/h a lighter throttle may gain by noise
constexpr float kReverseSlack = 0.03f;    // share over reverseSpeed
constexpr float kReverseReached = 0.85f;  // share of reverseSpeed it must reach
constexpr float kPullAway = 15;           // km/h at least, after the light-throttle run
constexpr float kSpawnBounce = 0.25f;     // m/s at most
// degrees: every slope up to this one and up to the courses' steepest holds
constexpr float kHeldSlopeLimit = 15;
// A lower bound: a bus that hardly leans at all fails as well.
constexpr float kLeanAtThirdG = 2;  // degrees of roll at 0.3 g, at least
// g: no inner wheel lifts below this, well above the courses' bends (0.27 g at most)
constexpr float kLowestLift = 0.45f;
constexpr float kStopSlack = 0.05f;  // m a harder pedal may lose by noise
// The ladder: a dearer bus may give back this much grip (g) and lean (degrees) to noise.
constexpr float kLadderGripSlack = 0.01f;
constexpr float kLadderLeanSlack = 0.15f;
constexpr float kKeyTurnRoll = 8;       // degrees at most
constexpr float kKeyTurnSettle = 0.5f;  // s after the key at most

// The miss counts in both directions: a bus designed for 100 km/h passes at 98 and fails at 96 or
// 104.
std::string TopSpeed(const BusReport& bus, const BusReport*) {
    const float top = bus.straight.back().topSpeed;
    if (std::fabs(top - bus.designTopSpeed) <= kTopSpeedShare * bus.designTopSpeed) return {};
    return "full throttle tops out at " + Fixed(top) + " km/h, built for " +
           Fixed(bus.designTopSpeed);
}

// Compares neighbouring runs only, so the slack applies to each step. A lighter run at 60.4 km/h
// against a heavier one at 60.0 passes; 60.6 against 60.0 fails.
std::string ThrottleMonotone(const BusReport& bus, const BusReport*) {
    for (std::size_t i = 1; i < bus.straight.size(); ++i) {
        const SpeedRun& lighter = bus.straight[i - 1];
        const SpeedRun& heavier = bus.straight[i];
        if (lighter.topSpeed > heavier.topSpeed + kThrottleSlack)
            return Fixed(lighter.throttle * 100, 0) + " % throttle reaches " +
                   Fixed(lighter.topSpeed) + " km/h, " + Fixed(heavier.throttle * 100, 0) +
                   " % only " + Fixed(heavier.topSpeed);
    }
    return {};
}

std::string CleanShifts(const BusReport& bus, const BusReport*) {
    for (const SpeedRun& run : bus.straight) {
        if (run.downShifts > 0)
            return Fixed(run.throttle * 100, 0) + " % throttle on the level shifts down " +
                   std::to_string(run.downShifts) + " times";
        if (run.limiterCuts > 0)
            return Fixed(run.throttle * 100, 0) + " % throttle runs into the rev limiter " +
                   std::to_string(run.limiterCuts) + " times";
    }
    return {};
}

// Bounded on both sides: with a design reverse speed of 10 km/h, 9 and 10.2 pass, while 8 is too
// slow and 10.5 too fast.
std::string ReverseCap(const BusReport& bus, const BusReport*) {
    const float top = bus.reverse.topSpeed, cap = bus.designReverseSpeed;
    if (top <= cap * (1 + kReverseSlack) && top >= cap * kReverseReached) return {};
    return "backs up at " + Fixed(top) + " km/h, built for " + Fixed(cap);
}

std::string PullAway(const BusReport& bus, const BusReport*) {
    if (bus.lightThrottleSpeed >= kPullAway) return {};
    return Fixed(kLightThrottle * 100, 0) + " % throttle makes " + Fixed(bus.lightThrottleSpeed) +
           " km/h in " + Fixed(kLightThrottleSeconds, 0) + " s";
}

std::string SlopesHeld(const BusReport& bus, const BusReport*) {
    // The larger of the two limits counts. If the courses reach 12 degrees, slopes up to 15 must
    // hold; if they reach 18, slopes up to 18 must. Steeper slopes in the report are not judged.
    const float steepest = std::max(kHeldSlopeLimit, bus.courseSlope);
    for (const SlopeHold& slope : bus.slopes)
        if (slope.degrees <= steepest && !slope.held)
            return "the brake does not hold it on " + Fixed(slope.degrees, 0) + " degrees" +
                   (slope.degrees == bus.courseSlope ? ", the courses' steepest" : "");
    return {};
}

std::string SpawnAtRest(const BusReport& bus, const BusReport*) {
    if (bus.spawnBounce <= kSpawnBounce) return {};
    return "moves at " + Fixed(bus.spawnBounce, 2) + " m/s vertically after the spawn";
}

std::string Roll(const BusReport& bus, const BusReport*) {
    if (bus.leanAtThirdG < kLeanAtThirdG)
        return "leans only " + Fixed(bus.leanAtThirdG) + " degrees at 0.3 g";
    // The acceleration is read as a lifting point only if the inner wheels did lift; a bus that
    // kept them down passes whatever the figure is.
    if (bus.innerWheelsLifted && bus.liftAcceleration < kLowestLift)
        return "lifts its inner wheels at " + Fixed(bus.liftAcceleration, 2) + " g";
    return {};
}

// Here lifting and tipping are required. The tests follow the order of events, so the message
// names the first stage that did not happen.
std::string TipOver(const BusReport& bus, const BusReport*) {
    if (!bus.hairpinLifted) return "full lock at full speed lifts no inner wheel";
    if (!bus.hairpinTipped) return "full lock at full speed lifts the inner wheels but never tips";
    if (!bus.hairpinRighted) return "tipped over, the reset never stands it up again";
    return {};
}

// A harder pedal never stops later, on any strip.
std::string BrakesMonotone(const BusReport& bus, const BusReport*) {
    for (std::size_t s = 0; s < kStrips.size(); ++s)
        for (std::size_t p = 1; p < kPedals.size(); ++p) {
            // A negative distance means the bus did not stop. The harder pedal must always stop
            // it, while a lighter one may fail to. With 40.00 m for the lighter pedal, 40.04 m
            // passes and 40.10 m fails.
            const float lighter = bus.stops[s][p - 1], harder = bus.stops[s][p];
            if (harder < 0 || (lighter >= 0 && harder > lighter + kStopSlack))
                return std::string(kStrips[s]) + ": " + Fixed(kPedals[p] * 100, 0) +
                       " % pedal stops in " + Fixed(harder) + " m, " +
                       Fixed(kPedals[p - 1] * 100, 0) + " % in " + Fixed(lighter);
        }
    return {};
}

std::string KeyTurnOnWheels(const BusReport& bus, const BusReport*) {
    const KeyTurn& turn = bus.keyTurn;
    if (turn.wheelLifted || turn.highestRoll > kKeyTurnRoll)
        return "a steering key held " + Fixed(kKeyTurnSeconds, 0) + " s at " +
               Fixed(kKeyTurnSpeed, 0) + " km/h rolls it " + Fixed(turn.highestRoll) + " degrees" +
               (turn.wheelLifted ? " and lifts its wheels" : "");
    // A negative settling time fails just like one above the limit.
    if (turn.settled < 0 || turn.settled > kKeyTurnSettle)
        return "it keeps turning " + Fixed(turn.settled, 2) + " s after the steering key";
    return {};
}

// The first bus has nothing to be compared with and passes. For the others, acceleration, top
// speed and stopping distance must be strictly better, so a tie fails; grip and lean may be
// slightly worse, within their slack.
std::string Ladder(const BusReport& bus, const BusReport* cheaper) {
    if (!cheaper) return {};
    // A negative time means 50 km/h was never reached. A bus that reaches it beats one that does
    // not, and if neither does, the dearer one fails.
    const bool quicker = bus.zeroToFifty >= 0 &&
                         (cheaper->zeroToFifty < 0 || bus.zeroToFifty < cheaper->zeroToFifty);
    if (!quicker)
        return "0-50 in " + Fixed(bus.zeroToFifty) + " s, the cheaper bus " +
               Fixed(cheaper->zeroToFifty);
    if (bus.straight.back().topSpeed <= cheaper->straight.back().topSpeed)
        return "tops out at " + Fixed(bus.straight.back().topSpeed) + " km/h, the cheaper bus " +
               Fixed(cheaper->straight.back().topSpeed);
    // Compares the hardest pedal on the first strip, as the last entry of a row is the strongest
    // braking.
    const float stop = bus.stops[0].back(), cheaperStop = cheaper->stops[0].back();
    if (stop < 0 || (cheaperStop >= 0 && stop >= cheaperStop))
        return "stops from " + Fixed(kStopFrom, 0) + " km/h in " + Fixed(stop) +
               " m, the cheaper bus in " + Fixed(cheaperStop);
    if (bus.liftAcceleration < cheaper->liftAcceleration - kLadderGripSlack)
        return "holds " + Fixed(bus.liftAcceleration, 2) + " g on the skid pad, the cheaper bus " +
               Fixed(cheaper->liftAcceleration, 2);
    // More lean is worse here, whereas Roll demands a minimum, so the two checks hold the lean
    // from both sides. Against 4.0 degrees, 4.1 passes and 4.2 fails.
    if (bus.leanAtThirdG > cheaper->leanAtThirdG + kLadderLeanSlack)
        return "leans " + Fixed(bus.leanAtThirdG) + " degrees at 0.3 g, the cheaper bus " +
               Fixed(cheaper->leanAtThirdG);
    return {};
}

}  // namespace

const std::vector<Invariant>& Invariants() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order here is the order of the messages from Faults.
    static const std::vector<Invariant> all{
        {"top speed", TopSpeed},       {"throttle", ThrottleMonotone},
        {"shifts", CleanShifts},       {"reverse", ReverseCap},
        {"pull-away", PullAway},       {"slopes", SlopesHeld},
        {"spawn", SpawnAtRest},        {"roll", Roll},
        {"tip-over", TipOver},         {"brakes", BrakesMonotone},
        {"key turn", KeyTurnOnWheels}, {"ladder", Ladder},
    };
    return all;
}

std::vector<std::string> Faults(const BusReport& bus, const BusReport* cheaper) {
    std::vector<std::string> faults;
    // Does not stop at the first fault: a bus that breaks three invariants gets three messages,
    // each starting with the invariant's name, such as "roll: leans only 1.5 degrees at 0.3 g".
    for (const Invariant& invariant : Invariants())
        if (std::string fault = invariant.check(bus, cheaper); !fault.empty())
            faults.push_back(std::string(invariant.name) + ": " + fault);
    return faults;
}

}  // namespace handling
