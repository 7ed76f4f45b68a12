#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/content/Autopilot.h"
#include "game/content/DrivingLine.h"
#include "support/CountingNew.h"
#include "vehicle/VehicleFixture.h"

namespace {

using engine::Vector3;
using game::content::Autopilot;
using game::content::DrivingLine;
using game::content::Waypoint;

constexpr float kTop = vehicletest::kDeckTop;
constexpr float kStart = -150;  // z of the bus's rear on the straight

// A wide pad (so that straying costs no fall) and a line that runs 120 m straight along +z, then
// a right-hand quarter circle of 40 m radius, then straight on along +x.
std::vector<Waypoint> CurveLine(float straightKmh, float curveKmh) {
    std::vector<Waypoint> points;
    for (float z = kStart; z <= -30; z += 20) points.push_back({{0, kTop, z}, straightKmh});
    constexpr float kRadius = 40;
    for (int i = 1; i <= 9; ++i) {
        const float a = static_cast<float>(i) * engine::kPi / 18;  // 10 degrees a step
        points.push_back(
            {{kRadius - kRadius * std::cos(a), kTop, -30 + kRadius * std::sin(a)}, curveKmh});
    }
    for (float x = 60; x <= 160; x += 20) points.push_back({{x, kTop, 10}, straightKmh});
    return points;
}

class AutopilotTest : public vehicletest::DriveTest {
protected:
    Autopilot* pilot = nullptr;

    void Drive(std::vector<Waypoint> points, engine::Vector3 start = {0, 0, kStart}) {
        Load([this, points, start](engine::Engine& e) {
            game::DeckSpec pad;
            pad.width = 400;
            pad.length = 400;
            game::BuildDeck(e, pad);
            engine::Object& course = e.CreateObject("Course");
            course.AddComponent<DrivingLine>().points = points;
            engine::Object& root = vehicletest::NewBusRoot(e, {start.x, kTop, start.z + 2.8f});
            car = &game::SetUpBus(root);
            pilot = &root.AddComponent<Autopilot>();
            pilot->line = course.GetComponent<DrivingLine>();
        });
    }
    float Speed() const { return car->speed; }
    // Steps until the bus's rear axle passes the plane, or the limit; returns the worst distance
    // from the line on the way.
    float WorstErrorUntil(const std::function<bool()>& done, float limit) {
        float worst = 0;
        for (int i = 0; i * vehicletest::kStep < limit && !done(); ++i) {
            engine.Tick(vehicletest::kStep);
            worst = std::max(worst, pilot->crossTrackError());
        }
        return worst;
    }
};

TEST_F(AutopilotTest, StaysOnTheLineThroughACurveAndComesOutOnTheFarStraight) {
    Drive(CurveLine(50, 30));
    const float worst = WorstErrorUntil([&] { return position().x > 120; }, 60);
    EXPECT_GT(position().x, 120) << "the bus never reached the far straight";
    EXPECT_LT(worst, 1.5f) << "the bus strayed from the line";
    EXPECT_NEAR(position().z, 10, 1.0f);
    EXPECT_NEAR(position().y, kTop, 0.3f);
    EXPECT_EQ(pilot->recoveries(), 0);
}

TEST_F(AutopilotTest, BrakesBeforeASlowPointAndSpeedsUpAfterIt) {
    std::vector<Waypoint> points;
    for (float z = kStart; z <= 250; z += 25) points.push_back({{0, kTop, z}, 70});
    points[10].speed = 20;  // at z = 100
    Drive(points);
    float fastest = 0;
    while (position().z < 60) {
        engine.Tick(vehicletest::kStep);
        fastest = std::max(fastest, Speed());
        ASSERT_LT(engine.time().time, 60) << "the bus never got there";
    }
    EXPECT_GT(fastest, 55) << "the bus never picked up speed on the way";
    while (position().z < 100) engine.Tick(vehicletest::kStep);
    EXPECT_LT(Speed(), 24) << "the bus passed the slow point too fast";
    EXPECT_GT(Speed(), 8) << "the bus crawled up to the slow point";
    Seconds(12);
    EXPECT_GT(Speed(), 50) << "the bus did not speed up again after the slow point";
}

TEST_F(AutopilotTest, FindsTheLineAgainAfterBeingMovedAside) {
    Drive(CurveLine(40, 30));
    Seconds(6);
    ASSERT_LT(pilot->crossTrackError(), 1.0f);
    // Put aside and back down the course, standing still and facing along it, as a put-back on
    // a checkpoint beside the line would leave it.
    car->transform().SetPosition({5, kTop, kStart + 20});
    car->transform().SetRotation(engine::Quaternion::identity());
    body().SetVelocity({});
    body().SetAngularVelocity({});
    body().isKinematic = true;  // held there for a moment, as a put-back is
    Steps(10);
    EXPECT_EQ(car->throttleInput, 0) << "the wheels spin up while the bus is held";
    EXPECT_GT(car->brakeInput, 0);
    body().isKinematic = false;
    EXPECT_EQ(pilot->recoveries(), 1);
    EXPECT_LE(pilot->segment(), 1u) << "the autopilot did not take up the nearest point";
    Seconds(8);
    EXPECT_LT(pilot->crossTrackError(), 1.0f) << "the bus did not get back onto the line";
    const float worst = WorstErrorUntil([&] { return position().x > 100; }, 60);
    EXPECT_GT(position().x, 100);
    EXPECT_LT(worst, 5.5f);
}

TEST_F(AutopilotTest, ItsPathIsTheSameOnEveryRun) {
    // A fresh engine, kit and scene per run, each with the engine's default seed.
    struct Run : AutopilotTest {
        void TestBody() override {}
        std::vector<Vector3> Path() {
            Drive(CurveLine(50, 30));
            std::vector<Vector3> positions;
            for (int i = 0; i < 1500; ++i) {
                engine.Tick(vehicletest::kStep);
                positions.push_back(position());
            }
            return positions;
        }
    };
    auto path = [] { return Run().Path(); };
    const std::vector<Vector3> first = path();
    EXPECT_EQ(first, path());
    EXPECT_GT(first.back().x, 40) << "the bus should be round the curve by then";
}

// Its steps read what Start measured: driving on, finding the line again and braking take no
// heap memory.
TEST_F(AutopilotTest, AStepAllocatesNothing) {
    btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
    Drive(CurveLine(50, 20));
    long stepAllocations = 0;
    for (int i = 0; i < 1200; ++i) {
        engine.Tick(vehicletest::kStep);
        if (i == 600) car->transform().SetPosition(position() + Vector3{6, 0, 0});
        allocations = 0;
        counting = true;
        pilot->FixedUpdate();
        counting = false;
        stepAllocations += allocations;
    }
    btAlignedAllocSetCustom(nullptr, nullptr);
    EXPECT_GE(pilot->recoveries(), 1);
    EXPECT_EQ(stepAllocations, 0);
}

}  // namespace
