#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/content/Autopilot.h"
#include "game/content/DrivingLine.h"
#include "game/content/HandlingFigures.h"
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

    // With `figures`, the bus carries them as a garage bus carries what was measured of it.
    void Drive(std::vector<Waypoint> points, engine::Vector3 start = {0, 0, kStart},
               const game::content::MeasuredHandling* figures = nullptr, bool ownPace = true) {
        Load([this, points, start, figures, ownPace](engine::Engine& e) {
            game::DeckSpec pad;
            pad.width = 400;
            pad.length = 400;
            game::BuildDeck(e, pad);
            engine::Object& course = e.CreateObject("Course");
            course.AddComponent<DrivingLine>().points = points;
            engine::Object& root = vehicletest::NewBusRoot(e, {start.x, kTop, start.z + 2.8f});
            car = &game::SetUpBus(root);
            if (figures) root.AddComponent<game::content::HandlingFigures>().measured = *figures;
            pilot = &root.AddComponent<Autopilot>();
            pilot->line = course.GetComponent<DrivingLine>();
            pilot->tuning.ownPace = ownPace;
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

// A line with one of each kind of section: open road at 150 km/h, a 40 m curve drawn half as fast
// again as the line's 0.22 g allows (so a bus's own pace must take it from its radius), a slow
// straight (a narrow bridge) and a kicker's run-up and ramp, each point marked with its kind (a
// joint: where the open road and the curve meet, each taking on some of the other's pace).
enum class Kind { Open, Joint, Curve, Bridge, RunUp };
struct Marked {
    std::vector<Waypoint> points;
    std::vector<Kind> kinds;
    void Add(Vector3 at, float kmh, Kind kind) {
        points.push_back({at, kmh});
        kinds.push_back(kind);
    }
};

Marked EveryKindOfSection() {
    Marked line;
    constexpr float kRadius = 40;
    const float curveKmh = 1.5f * std::sqrt(0.22f * 9.81f * kRadius) * 3.6f;
    for (float z = kStart; z < -30; z += 10) line.Add({0, kTop, z}, 150, Kind::Open);
    line.Add({0, kTop, -30}, 150, Kind::Joint);
    for (int i = 1; i <= 17; ++i) {
        const float a = static_cast<float>(i) * engine::kPi / 36;  // 5 degrees a step
        line.Add({kRadius - kRadius * std::cos(a), kTop, -30 + kRadius * std::sin(a)}, curveKmh,
                 i > 3 && i < 15 ? Kind::Curve : Kind::Joint);
    }
    for (float x = 50; x <= 120; x += 10) line.Add({x, kTop, 10}, 150, Kind::Open);
    for (float x = 130; x <= 200; x += 10) line.Add({x, kTop, 10}, 35, Kind::Bridge);
    for (float x = 210; x <= 300; x += 10) line.Add({x, kTop, 10}, 150, Kind::Open);
    line.Add({310, kTop, 10}, 150, Kind::Open);
    for (float x = 320; x <= 370; x += 10) line.Add({x, kTop, 10}, 50, Kind::RunUp);
    for (int i = 1; i <= 3; ++i)  // up the ramp, rising ever steeper
        line.Add({370 + 4.0f * i, kTop + 0.5f * i * i, 10}, 50, Kind::RunUp);
    return line;
}

// The pace each point gets: the line's where the bus has no figures or is told to keep to it;
// else the line's speeds scaled by the bus's grip against the line's 0.22 g, and on the curve no
// more than its grip allows at the curve's radius, the kicker's run-up and ramp as the line has
// them, and braking planned on a share of the bus's own deceleration.
TEST_F(AutopilotTest, ItsPaceComesFromTheBusesMeasuredGripAndBraking) {
    const Marked line = EveryKindOfSection();
    game::content::MeasuredHandling weak, strong;
    weak.lateralG = 0.5f;
    weak.stopFrom80 = 30;
    strong.lateralG = 1.0f;
    strong.stopFrom80 = 18;
    const game::content::AutopilotTuning tuning;
    struct Case {
        const game::content::MeasuredHandling* figures;
        bool ownPace;
    };
    for (const Case& c :
         {Case{nullptr, true}, Case{&weak, false}, Case{&weak, true}, Case{&strong, true}}) {
        Drive(line.points, {0, 0, kStart}, c.figures, c.ownPace);
        const std::vector<float> pace = pilot->pace();
        ASSERT_EQ(pace.size(), line.points.size());
        const bool own = c.figures && c.ownPace;
        const float lateral = own ? tuning.cornerShare * c.figures->lateralG : tuning.lineLateralG;
        const float scale = std::sqrt(lateral / tuning.lineLateralG);
        SCOPED_TRACE(own ? "own pace at " + std::to_string(lateral) + " g" : "the line's pace");
        for (std::size_t i = 0; i < pace.size(); ++i) {
            const float drawn = line.points[i].speed;
            switch (line.kinds[i]) {
                case Kind::Open:
                case Kind::Bridge:
                    EXPECT_NEAR(pace[i], drawn * scale, 0.01f * drawn) << i;
                    break;
                case Kind::Curve: {
                    const float grip = std::sqrt(lateral * 9.81f * 40) * 3.6f;  // km/h on 40 m
                    EXPECT_NEAR(pace[i], own ? grip : drawn, 0.03f * drawn) << i;
                    break;
                }
                case Kind::RunUp:
                    EXPECT_FLOAT_EQ(pace[i], drawn) << i;
                    break;
                case Kind::Joint:
                    EXPECT_LE(pace[i], drawn * scale) << i;
                    break;
            }
        }
        EXPECT_FLOAT_EQ(
            pilot->plannedDeceleration(),
            own ? tuning.brakeShare * c.figures->Deceleration() : tuning.plannedDeceleration);
    }
    EXPECT_LT(tuning.cornerShare * weak.lateralG, tuning.lineLateralG) << "one case drives slower";
}

// A bus that grips more takes the curve faster on its own pace, and still on the line.
TEST_F(AutopilotTest, AGrippierBusTakesTheCurveFasterAndStaysOnTheLine) {
    auto through = [this](const game::content::MeasuredHandling* figures, float* worst) {
        Drive(CurveLine(50, 30), {0, 0, kStart}, figures);
        const double begin = engine.time().time;
        *worst = WorstErrorUntil([&] { return position().x > 60; }, 60);
        return engine.time().time - begin;
    };
    game::content::MeasuredHandling strong;
    strong.lateralG = 0.9f;
    strong.stopFrom80 = 20;
    float drawnWorst = 0, ownWorst = 0;
    const double drawn = through(nullptr, &drawnWorst);
    const double own = through(&strong, &ownWorst);
    EXPECT_LT(own, drawn - 1) << "no faster through the curve";
    EXPECT_LT(ownWorst, 1.5f) << "the faster bus strayed from the line";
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
