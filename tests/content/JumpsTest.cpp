#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/wheel/WheelCollider.h"
#include "game/content/Autopilot.h"
#include "game/content/CourseData.h"
#include "game/content/DrivingLine.h"
#include "game/level/Obstacles.h"
#include "game/vehicle/AiCar.h"
#include "kit/InputSource.h"
#include "kit/VehicleSettings.h"
#include "kit/WheelComponent.h"
#include "level/LevelFixture.h"

namespace {

using engine::Vector3;

// What a suspension takes on landing: the wheels' summed force at its highest, in bus weights.
// (A bus coming down on the flat road beyond a landing ramp takes 35 to 50; on the ramp, coming
// down along its slope, 4 to 21, the most when the fastest take-offs reach the ramp's steep end.)
constexpr float kMaxLandingLoad = 22;
// The tail never touches the course on take-off or landing (m/s along the contact's normal).
constexpr float kStrike = 0;
// A jump, not a bump: every wheel off the ground at least this long (s). The kickers rise at 12
// degrees, so that one landing ramp takes every speed from 50 to 85 km/h; at the line's speed
// (the run-ups come out of curves and lead into stops) the buses fly 0.4 to 0.9 s.
constexpr float kMinFlight = 0.4f;

// One flight: from the step every wheel left the ground to the step one touched again, and the
// landing that followed.
struct Flight {
    float seconds = 0;
    float fallSpeed = 0;  // m/s, the fastest fall on the way down
    Vector3 from;
    float takeOffSpeed = 0;  // km/h
    std::string landedOn;    // the deck the first wheel came down on
    float peakLoad = 0;      // bus weights, in the half second after touchdown
    float speedKept = 0;     // share of the take-off speed half a second after touchdown
    float strike = 0;        // m/s, the tail's hardest hit on the course from take-off till then
    std::string struck;
};

// The body's own hits on the course behind its middle (the tail), the hardest along the contact's
// normal.
struct BodyHits : engine::Component {
    float hardest = 0;
    std::string what;
    void OnCollisionEnter(const engine::Collision& c) override {
        if (c.contactCount == 0) return;
        const engine::ContactPoint& contact = c.GetContact(0);
        if (transform().InverseTransformPoint(contact.point).z > 0) return;
        const float speed = std::abs(engine::Dot(c.relativeVelocity, contact.normal));
        if (speed <= hardest) return;
        hardest = speed;
        what = c.gameObject ? c.gameObject->name() : "?";
    }
};

// Whether the body ever touched a slider.
struct SliderTouches : engine::Component {
    int touches = 0;
    void OnCollisionEnter(const engine::Collision& c) override {
        if (c.gameObject && c.gameObject->GetComponent<game::SlideAcross>()) ++touches;
    }
};

struct Jumps : leveltest::LevelFixture {
    std::vector<kit::WheelComponent*>& Wheels() {
        return bus().GetComponent<game::AiCar>()->allWheelColliders;
    }
    bool Airborne() {
        for (const kit::WheelComponent* w : Wheels())
            if (w->wheelCollider().isGrounded()) return false;
        return true;
    }
    // The wheels' summed ground force, and the deck under the first wheel that has one.
    float WheelLoad(std::string* deck = nullptr) {
        float sum = 0;
        for (const kit::WheelComponent* w : Wheels()) {
            engine::WheelHit hit;
            if (!w->wheelCollider().GetGroundHit(hit)) continue;
            sum += hit.force;
            if (deck && deck->empty() && hit.collider) *deck = hit.collider->gameObject().name();
        }
        return sum;
    }
    game::content::DrivingLine& Line(int level) {
        return *Named("Level" + std::to_string(level + 1))
                    .GetComponent<game::content::DrivingLine>();
    }
    // The autopilot drives the bus along the level's line; every flight of more than a few frames
    // is noted with its landing.
    void StartWatching(game::content::DrivingLine& line, bool stopInBays = true) {
        auto& autopilot = bus().AddComponent<game::content::Autopilot>();
        autopilot.line = line;
        autopilot.tuning.stopInBays = stopInBays;
        hits = &bus().AddComponent<BodyHits>();
        weight = body().mass * 9.81f;
        flights.clear();
        inAir = false;
        sinceTouchdown = -1;
    }
    // One frame, noting the flight it belongs to.
    void Step() {
        engine.Tick(kDt);
        if (Airborne()) {
            // A hop soon after a landing is part of that landing, not a flight of its own.
            if (!inAir && sinceTouchdown < 0) {
                flight = Flight{};
                flight.from = bus().transform().position();
                flight.takeOffSpeed = body().velocity().magnitude() * 3.6f;
                hits->hardest = 0;
            }
            if (sinceTouchdown >= 0) return;
            inAir = true;
            flight.seconds += kDt;
            flight.fallSpeed = std::max(flight.fallSpeed, -body().velocity().y);
            return;
        }
        if (inAir) {
            inAir = false;
            if (flight.seconds > 0.25f) {
                WheelLoad(&flight.landedOn);
                sinceTouchdown = 0;
            }
        }
        if (sinceTouchdown < 0) return;
        flight.peakLoad = std::max(flight.peakLoad, WheelLoad() / weight);
        sinceTouchdown += kDt;
        if (sinceTouchdown >= 0.5f) {
            flight.speedKept = body().velocity().magnitude() * 3.6f / flight.takeOffSpeed;
            flight.strike = hits->hardest;
            flight.struck = hits->what;
            flights.push_back(flight);
            sinceTouchdown = -1;
        }
    }
    bool Running() { return !Shown("LevelCompletePage") && !Shown("PreLfPage") && gm().time > 1; }
    std::vector<Flight> Fly(int level, int busIndex = 0, const std::string& from = "") {
        Open(level, busIndex);
        if (!from.empty()) PlaceOn(from);
        StartWatching(Line(level));
        while (Running()) Step();
        const Vector3 at = bus().transform().position();
        EXPECT_TRUE(Shown("LevelCompletePage"))
            << "stopped at " << at.x << ", " << at.y << ", " << at.z << "; " << Show(flights);
        return flights;
    }
    static std::string Show(const std::vector<Flight>& flights) {
        std::ostringstream out;
        for (const Flight& f : flights)
            out << f.seconds << " s from " << f.from.x << ", " << f.from.y << ", " << f.from.z
                << " at " << f.takeOffSpeed << " km/h falling " << f.fallSpeed << " m/s onto "
                << f.landedOn << " at " << f.peakLoad << " weights keeping " << f.speedKept
                << ", striking " << f.struck << " at " << f.strike << " m/s; ";
        return out.str();
    }
    BodyHits* hits = nullptr;
    float weight = 1;
    std::vector<Flight> flights;
    Flight flight;
    bool inAir = false;
    float sinceTouchdown = -1;
};

// A kicker of a course: the decks rising to its lip, and its landing ramp, the decks sloping
// down after the lip to the end of the run-out and the road it runs out onto.
struct Kicker {
    std::size_t foot = 0;  // the first rising deck
    std::size_t lip = 0;   // the last
    std::vector<std::string> ramp;
};

// A kicker rises at least this steeply at its lip; the ramps up onto bridges rise less.
constexpr float kLipPitch = -10;

std::vector<Kicker> Kickers(int level) {
    std::vector<Kicker> kickers;
    const auto& decks = game::content::ShippedData().courses[static_cast<std::size_t>(level)].decks;
    for (std::size_t i = 0; i + 1 < decks.size(); ++i) {
        if (decks[i].rotation.x > kLipPitch || decks[i + 1].rotation.x <= 0) continue;
        Kicker kicker;
        kicker.lip = i;
        kicker.foot = i;
        while (kicker.foot > 0 && decks[kicker.foot - 1].rotation.x < 0) --kicker.foot;
        std::size_t j = i + 1;
        for (; j < decks.size() && decks[j].rotation.x > 0; ++j)
            kicker.ramp.push_back("Deck" + std::to_string(j + 1));
        kicker.ramp.push_back("Deck" + std::to_string(j + 1));
        kickers.push_back(kicker);
    }
    return kickers;
}

std::vector<std::vector<std::string>> LandingRamps(int level) {
    std::vector<std::vector<std::string>> ramps;
    for (const Kicker& kicker : Kickers(level)) ramps.push_back(kicker.ramp);
    return ramps;
}

struct JumpCase {
    int level;  // 0-based
    int jumps;
};

struct LaterJumps : Jumps, ::testing::TestWithParam<JumpCase> {};

// The jumps of the later courses are real flights at the speed the driving line sets: kMinFlight
// to three seconds with every wheel off the ground, and the bus finishes.
TEST_P(LaterJumps, FlyAtLeastAHopAndAtMostThreeSeconds) {
    const JumpCase c = GetParam();
    const std::vector<Flight> flights = Fly(c.level);
    EXPECT_EQ(flights.size(), static_cast<std::size_t>(c.jumps)) << Show(flights);
    for (const Flight& f : flights) {
        EXPECT_GE(f.seconds, kMinFlight) << Show(flights);
        EXPECT_LE(f.seconds, 3.0f) << Show(flights);
    }
}

// Along the line, every bus of a table from the cheapest to the dearest lands every jump on its
// landing ramp, on its wheels: the suspension takes no more than kMaxLandingLoad bus weights,
// the tail touches no harder than kStrike, and the bus keeps most of its speed.
TEST_P(LaterJumps, EveryBusLandsEveryJumpOnItsRampOnItsWheels) {
    const JumpCase c = GetParam();
    const std::vector<std::vector<std::string>> ramps = LandingRamps(c.level);
    ASSERT_EQ(ramps.size(), static_cast<std::size_t>(c.jumps));
    for (int busIndex : {0, 3, 7, 11}) {
        SCOPED_TRACE("Bus" + std::to_string(busIndex + 1));
        const std::vector<Flight> flights = Fly(c.level, busIndex);
        ASSERT_EQ(flights.size(), ramps.size()) << Show(flights);
        for (std::size_t i = 0; i < flights.size(); ++i) {
            const Flight& f = flights[i];
            EXPECT_NE(std::find(ramps[i].begin(), ramps[i].end(), f.landedOn), ramps[i].end())
                << Show({f});
            EXPECT_LE(f.peakLoad, kMaxLandingLoad) << Show({f});
            EXPECT_GE(f.speedKept, 0.7f) << Show({f});
            EXPECT_LE(f.strike, kStrike) << Show({f});
        }
    }
}

// A continue puts the bus on a checkpoint at rest: from there it still has the run-up to make
// every jump ahead and finish.
TEST_P(LaterJumps, AContinueFromEveryCheckpointHasTheRunUpForTheJumpsAhead) {
    const JumpCase c = GetParam();
    Open(c.level, 0);
    int checkpoints = 0;
    while (Shown("SavePoint" + std::to_string(checkpoints + 1))) ++checkpoints;
    ASSERT_GE(checkpoints, 2);
    for (int n = 1; n <= checkpoints; ++n) {
        SCOPED_TRACE("SavePoint" + std::to_string(n));
        for (const Flight& f : Fly(c.level, 0, "SavePoint" + std::to_string(n))) {
            EXPECT_GE(f.seconds, kMinFlight) << Show({f});
            EXPECT_LE(f.peakLoad, kMaxLandingLoad) << Show({f});
        }
    }
}

// The sliders of the later courses run across a jump's gap, under its flight: whatever point of
// their run they are at when the bus comes, a bus at the line's speed flies over them and
// finishes, never touching one.
TEST_P(LaterJumps, EveryBusFliesOverTheSlidersWhereverTheyAreInTheirRun) {
    const JumpCase c = GetParam();
    if (c.level < 5) GTEST_SKIP() << "no slider before the sixth course";
    for (int busIndex : {0, 11}) {
        for (float phase : {0.0f, 0.25f, 0.5f, 0.75f}) {
            SCOPED_TRACE("Bus" + std::to_string(busIndex + 1) + " phase " + std::to_string(phase));
            Open(c.level, busIndex);
            const auto sliders = Named("Level" + std::to_string(c.level + 1))
                                     .GetComponentsInChildren<game::SlideAcross>();
            ASSERT_FALSE(sliders.empty());
            for (game::SlideAcross* slider : sliders) slider->phase = phase;
            StartWatching(Line(c.level));
            auto& touches = bus().AddComponent<SliderTouches>();
            while (Running()) Step();
            EXPECT_TRUE(Shown("LevelCompletePage"));
            EXPECT_EQ(touches.touches, 0);
        }
    }
}

constexpr float kRunUp = 150;

// Whatever the speed a driver brings to a kicker, from a cautious 50 km/h to a flat-out 85, the
// bus lands on that kicker's landing ramp on its wheels, as softly as along the line: the
// cheapest and the dearest bus, every kicker, every 5 km/h between.
TEST_P(LaterJumps, EveryKickerLandsOnItsRampFromFiftyToEightyFiveKmh) {
    const JumpCase c = GetParam();
    const std::vector<Kicker> kickers = Kickers(c.level);
    ASSERT_EQ(kickers.size(), static_cast<std::size_t>(c.jumps));
    const auto& decks =
        game::content::ShippedData().courses[static_cast<std::size_t>(c.level)].decks;
    for (const Kicker& kicker : kickers) {
        for (int busIndex : {0, 11}) {
            for (float kmh = 50; kmh <= 85; kmh += 5) {
                SCOPED_TRACE("Deck" + std::to_string(kicker.lip + 1) + " Bus" +
                             std::to_string(busIndex + 1) + " at " + std::to_string(int(kmh)));
                Open(c.level, busIndex);
                game::content::DrivingLine& line = Line(c.level);
                std::vector<game::content::Waypoint>& points = line.points;
                const Vector3 foot = decks[kicker.foot].position;
                const Vector3 lip = decks[kicker.lip].position;
                std::size_t nearFoot = 0, nearLip = 0;
                for (std::size_t i = 0; i < points.size(); ++i) {
                    if (Distance(points[i].position, foot) <
                        Distance(points[nearFoot].position, foot))
                        nearFoot = i;
                    if (Distance(points[i].position, lip) < Distance(points[nearLip].position, lip))
                        nearLip = i;
                }
                // A run-up of up to kRunUp m at the speed, on the straight leading to the kicker,
                // and the same speed past the landing (no bay stop).
                Vector3 axis = lip - foot;
                axis.y = 0;
                axis = axis.normalized();
                auto offAxis = [&](Vector3 p) {
                    const Vector3 d = p - foot;
                    return std::abs(d.x * axis.z - d.z * axis.x);
                };
                std::size_t from = nearFoot;
                while (from > 0 && Distance(points[from - 1].position, foot) < kRunUp &&
                       offAxis(points[from - 1].position) < 1.5f)
                    --from;
                for (std::size_t i = from; i < points.size(); ++i) {
                    if (i > nearLip && Distance(points[i].position, lip) > 90) break;
                    points[i].speed = kmh;
                }
                const Vector3 ahead = points[from + 1].position - points[from].position;
                Place(points[from].position + Vector3{0, 0.05f, 0},
                      engine::Quaternion::LookRotation({ahead.x, 0, ahead.z}));
                body().SetVelocity(Vector3{ahead.x, 0, ahead.z}.normalized() * (kmh / 3.6f));
                StartWatching(line, false);
                for (int frame = 0; frame < 15 * 60 && flights.empty() && Running(); ++frame)
                    Step();
                ASSERT_EQ(flights.size(), 1u);
                const Flight& f = flights.front();
                // On the sloping decks, not the flat road they run out onto.
                const auto sloped = kicker.ramp.end() - 1;
                EXPECT_NE(std::find(kicker.ramp.begin(), sloped, f.landedOn), sloped) << Show({f});
                EXPECT_LE(f.peakLoad, kMaxLandingLoad) << Show({f});
                EXPECT_GE(f.speedKept, 0.7f) << Show({f});
                EXPECT_LE(f.strike, kStrike) << Show({f});
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Courses, LaterJumps,
                         ::testing::Values(JumpCase{4, 2}, JumpCase{5, 1}, JumpCase{6, 2},
                                           JumpCase{7, 2}, JumpCase{8, 2}, JumpCase{9, 2}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level + 1);
                         });

}  // namespace
