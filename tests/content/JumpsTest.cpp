#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/wheel/WheelCollider.h"
#include "game/content/Autopilot.h"
#include "game/content/DrivingLine.h"
#include "game/vehicle/AiCar.h"
#include "kit/WheelComponent.h"
#include "level/LevelFixture.h"

namespace {

// One flight: from the step every wheel left the ground to the step one touched again.
struct Flight {
    float seconds = 0;
    float fallSpeed = 0;  // m/s, the fastest fall on the way down
    engine::Vector3 from;
    float takeOffSpeed = 0;  // km/h
};

struct Jumps : leveltest::LevelFixture {
    bool Airborne() {
        for (const kit::WheelComponent* w : bus().GetComponent<game::AiCar>()->allWheelColliders)
            if (w->wheelCollider().isGrounded()) return false;
        return true;
    }
    // The autopilot drives the first bus along the level's line to its end; every flight of
    // more than a few frames is noted.
    std::vector<Flight> Fly(int level, const std::string& from = "") {
        Open(level, 0);
        if (!from.empty()) PlaceOn(from);
        auto* line =
            Named("Level" + std::to_string(level + 1)).GetComponent<game::content::DrivingLine>();
        EXPECT_NE(line, nullptr);
        if (!line) return {};
        bus().AddComponent<game::content::Autopilot>().line = line;
        std::vector<Flight> flights;
        Flight flight;
        bool inAir = false;
        while (!Shown("LevelCompletePage") && !Shown("PreLfPage") && gm().time > 1) {
            engine.Tick(kDt);
            if (Airborne()) {
                if (!inAir)
                    flight = {0, 0, bus().transform().position(),
                              body().velocity().magnitude() * 3.6f};
                inAir = true;
                flight.seconds += kDt;
                flight.fallSpeed = std::max(flight.fallSpeed, -body().velocity().y);
            } else if (inAir) {
                inAir = false;
                if (flight.seconds > 0.25f) flights.push_back(flight);
            }
        }
        const engine::Vector3 at = bus().transform().position();
        EXPECT_TRUE(Shown("LevelCompletePage"))
            << "stopped at " << at.x << ", " << at.y << ", " << at.z << "; " << Show(flights);
        return flights;
    }
    static std::string Show(const std::vector<Flight>& flights) {
        std::ostringstream out;
        for (const Flight& f : flights)
            out << f.seconds << " s from " << f.from.x << ", " << f.from.y << ", " << f.from.z
                << " at " << f.takeOffSpeed << " km/h falling " << f.fallSpeed << " m/s; ";
        return out.str();
    }
};

struct JumpCase {
    int level;  // 0-based
    int jumps;
};

struct LaterJumps : Jumps, ::testing::TestWithParam<JumpCase> {};

// The jumps of the later courses are real flights at the speed the driving line sets: one
// and a half to three seconds with every wheel off the ground, each landing without a bounce
// into the air, and the bus finishes.
TEST_P(LaterJumps, FlyOneAndAHalfToThreeSecondsAndLandWithoutBouncing) {
    const JumpCase c = GetParam();
    const std::vector<Flight> flights = Fly(c.level);
    EXPECT_EQ(flights.size(), static_cast<std::size_t>(c.jumps)) << Show(flights);
    for (const Flight& f : flights) {
        EXPECT_GE(f.seconds, 1.5f) << Show(flights);
        EXPECT_LE(f.seconds, 3.0f) << Show(flights);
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
        for (const Flight& f : Fly(c.level, "SavePoint" + std::to_string(n)))
            EXPECT_GE(f.seconds, 1.5f) << Show({f});
    }
}

INSTANTIATE_TEST_SUITE_P(Courses, LaterJumps,
                         ::testing::Values(JumpCase{4, 2}, JumpCase{6, 2}, JumpCase{7, 2},
                                           JumpCase{8, 2}, JumpCase{9, 2}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level + 1);
                         });

}  // namespace
