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
#include "game/vehicle/AiCar.h"
#include "kit/InputSource.h"
#include "kit/VehicleSettings.h"
#include "kit/WheelComponent.h"
#include "level/LevelFixture.h"

namespace {

using engine::Vector3;

// What a suspension takes on landing: the wheels' summed force at its highest, in bus weights.
// (Before the landing ramps were laid where buses land, landings took 30 to 50.)
constexpr float kMaxLandingLoad = 24;
// The hardest a tail may touch the course on landing, m/s along the contact's normal. A fast bus
// that lands low on the run-out still touches its tail on the steeper part behind it, but far
// softer than the 18 m/s of a landing on the flat.
constexpr float kStrike = 10;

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
    // The autopilot drives the bus along the level's line to its end; every flight of more than
    // a few frames is noted with its landing.
    std::vector<Flight> Fly(int level, int busIndex = 0, const std::string& from = "") {
        Open(level, busIndex);
        if (!from.empty()) PlaceOn(from);
        auto* line =
            Named("Level" + std::to_string(level + 1)).GetComponent<game::content::DrivingLine>();
        EXPECT_NE(line, nullptr);
        if (!line) return {};
        bus().AddComponent<game::content::Autopilot>().line = line;
        hits = &bus().AddComponent<BodyHits>();
        const float weight = body().mass * 9.81f;
        std::vector<Flight> flights;
        Flight flight;
        bool inAir = false;
        float sinceTouchdown = -1;
        while (!Shown("LevelCompletePage") && !Shown("PreLfPage") && gm().time > 1) {
            engine.Tick(kDt);
            if (Airborne()) {
                // A hop soon after a landing is part of that landing, not a flight of its own.
                if (!inAir && sinceTouchdown < 0) {
                    flight = Flight{};
                    flight.from = bus().transform().position();
                    flight.takeOffSpeed = body().velocity().magnitude() * 3.6f;
                    hits->hardest = 0;
                }
                if (sinceTouchdown >= 0) continue;
                inAir = true;
                flight.seconds += kDt;
                flight.fallSpeed = std::max(flight.fallSpeed, -body().velocity().y);
                continue;
            }
            if (inAir) {
                inAir = false;
                if (flight.seconds > 0.25f) {
                    WheelLoad(&flight.landedOn);
                    sinceTouchdown = 0;
                }
            }
            if (sinceTouchdown < 0) continue;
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
};

// The landing ramps of a course, one per kicker: the decks sloping down after its lip, from the
// landing section to the end of the run-out, and the road it runs out onto.
std::vector<std::vector<std::string>> LandingRamps(int level) {
    std::vector<std::vector<std::string>> ramps;
    const auto& decks = game::content::ShippedData().courses[static_cast<std::size_t>(level)].decks;
    for (std::size_t i = 0; i + 1 < decks.size(); ++i) {
        if (decks[i].rotation.x > -20 || decks[i + 1].rotation.x <= 0) continue;
        ramps.emplace_back();
        std::size_t j = i + 1;
        for (; j < decks.size() && decks[j].rotation.x > 0; ++j)
            ramps.back().push_back("Deck" + std::to_string(j + 1));
        ramps.back().push_back("Deck" + std::to_string(j + 1));
    }
    return ramps;
}

struct JumpCase {
    int level;  // 0-based
    int jumps;
};

struct LaterJumps : Jumps, ::testing::TestWithParam<JumpCase> {};

// The jumps of the later courses are real flights at the speed the driving line sets: one to
// three seconds with every wheel off the ground, and the bus finishes.
TEST_P(LaterJumps, FlyOneToThreeSeconds) {
    const JumpCase c = GetParam();
    const std::vector<Flight> flights = Fly(c.level);
    EXPECT_EQ(flights.size(), static_cast<std::size_t>(c.jumps)) << Show(flights);
    for (const Flight& f : flights) {
        EXPECT_GE(f.seconds, 1.0f) << Show(flights);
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
            EXPECT_GE(f.seconds, 1.0f) << Show({f});
            EXPECT_LE(f.peakLoad, kMaxLandingLoad) << Show({f});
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
