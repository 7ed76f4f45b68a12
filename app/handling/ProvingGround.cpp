#include "handling/ProvingGround.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/PortableMath.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/wheel/WheelCollider.h"
#include "game/content/Autopilot.h"
#include "game/content/CourseData.h"
#include "game/content/DrivingLine.h"
#include "game/content/Scenes.h"
#include "game/vehicle/AiCar.h"
#include "game/vehicle/Deck.h"
#include "kit/InputSource.h"
#include "kit/SpeedUnits.h"
#include "kit/VehicleSettings.h"
#include "kit/WheelComponent.h"

namespace handling {

namespace {

using engine::Vector3;
using kit::ScriptedAxis;

constexpr float kStep = 0.02f;  // s: every frame is one physics step
constexpr float kGravity = 9.81f;
constexpr float kRoadTop = 10;  // m, the height of every flat track

// One deck of a track: a flat or sloped box of road with its surface.
struct Piece {
    game::DeckSpec deck;
    const char* surface = "Asphalt";
};

Piece Flat(float width, float fromZ, float toZ, const char* surface = "Asphalt") {
    Piece piece;
    piece.deck.width = width;
    piece.deck.length = toZ - fromZ;
    piece.deck.centerZ = (fromZ + toZ) / 2;
    piece.deck.top = kRoadTop;
    piece.surface = surface;
    return piece;
}

// A hill from the end of the flat road at z = 0: a rounded foot of a few short pieces, each
// pitched a little more, so that the bus's front overhang clears it, then `length` metres
// rising at `degrees`, which begin at `slopeFoot`.
struct Hill {
    std::vector<Piece> pieces;
    Vector3 slopeFoot;
};

Hill MakeHill(float degrees, float length) {
    constexpr int kFoot = 5;
    constexpr float kFootPiece = 4;  // m
    Hill hill;
    float z = 0, y = kRoadTop;
    for (int i = 1; i <= kFoot + 1; ++i) {
        const float pitch = degrees * engine::kDeg2Rad * std::min(1.0f, i / float(kFoot + 1));
        const float along = i <= kFoot ? kFootPiece : length;
        Piece piece = Flat(20, 0, along);
        piece.deck.grade = engine::portable::Tan(pitch);
        piece.deck.centerZ = z + along / 2 * engine::portable::Cos(pitch);
        piece.deck.top = y + along / 2 * engine::portable::Sin(pitch);
        hill.pieces.push_back(piece);
        if (i > kFoot) hill.slopeFoot = {0, y, z};
        z += along * engine::portable::Cos(pitch);
        y += along * engine::portable::Sin(pitch);
    }
    return hill;
}

// A fresh engine with a track and one bus standing on it, driven through the scripted controls
// as a player drives: one physics step a frame.
class Rig {
public:
    // `clock` collects the seconds driven.
    Rig(double& clock, const game::content::BusDesign& design, std::vector<Piece> track,
        Vector3 spawn, float yaw = 0)
        : Rig(clock, design, std::move(track), spawn, engine::Quaternion::Euler(0, yaw, 0)) {}
    Rig(double& clock, const game::content::BusDesign& design, std::vector<Piece> track,
        Vector3 spawn, engine::Quaternion pose)
        : clock_(clock), engine_(prefs_) {
        kit::VehicleSettings::Of(engine_).controllerType = kit::ControllerType::Scripted;
        engine_.LoadScene(engine_.RegisterScene(
            "ProvingGround", [this, &design, track, spawn, pose](engine::Engine& e) {
                for (const Piece& piece : track)
                    game::BuildDeck(e, piece.deck).AddComponent<kit::GroundMaterial>().surfaceName =
                        piece.surface;
                engine::Object& bus = game::content::BuildBus(e, design, 1);
                bus.transform().SetPositionAndRotation(spawn, pose);
                car_ = bus.GetComponent<game::AiCar>();
            }));
        engine_.Tick(kStep);
    }
    ~Rig() { clock_ += seconds_; }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    game::AiCar& car() const { return *car_; }
    engine::Engine& engine() { return engine_; }
    float seconds() const { return seconds_; }
    Vector3 position() const { return car_->transform().position(); }
    float speed() const { return car_->rigid->velocity().magnitude() * kit::kKmhPerMs; }
    float forwardSpeed() const {  // km/h, negative backwards
        return car_->transform().InverseTransformDirection(car_->rigid->velocity()).z *
               kit::kKmhPerMs;
    }
    // Degrees in (-180, 180]: positive leans to the left.
    float roll() const {
        const float z = car_->transform().eulerAngles().z;
        return z > 180 ? z - 360 : z;
    }

    void Hold(ScriptedAxis axis, float value) {
        kit::InputSource::Of(engine_).SetScripted(axis, value);
    }
    void Release() { kit::InputSource::Of(engine_).ReleaseScripted(); }
    void Step() {
        engine_.Tick(kStep);
        seconds_ += kStep;
    }
    // Steps while `more` holds, at most `limit` seconds; false when the time ran out.
    bool StepWhile(const std::function<bool()>& more, float limit) {
        const float end = seconds_ + limit;
        while (more()) {
            if (seconds_ >= end) return false;
            Step();
        }
        return true;
    }

private:
    double& clock_;
    engine::MemoryPrefs prefs_;
    engine::Engine engine_;
    game::AiCar* car_ = nullptr;
    float seconds_ = 0;
};

// A plain cruise control on the throttle, for reaching and holding a speed.
float CruiseThrottle(float speed, float target) {
    return engine::Clamp01((target + 0.5f - speed) / 3);
}

// ---------------------------------------------------------------------------------------------
// The long straight

constexpr float kStraightEnd = 7000;  // m

// A held throttle from a standstill until the speed stops rising; with the brake pedal instead
// (reverse) when `reverse`.
SpeedRun StraightRun(double& clock, const game::content::BusDesign& design, float throttle,
                     bool reverse, float* zeroToFifty) {
    const float start = reverse ? kStraightEnd - 100 : 0;
    Rig rig(clock, design, {Flat(40, -50, kStraightEnd)}, {0, kRoadTop, start});
    SpeedRun run;
    run.throttle = throttle;
    rig.Hold(reverse ? ScriptedAxis::Brake : ScriptedAxis::Throttle, throttle);
    constexpr float kSettled = 10;  // s without a gain of kGain
    constexpr float kGain = 0.2f;   // km/h
    float best = 0, bestAt = 0;
    int gear = rig.car().currentGear;
    bool cut = false;
    while (rig.seconds() < 150 && rig.position().z < kStraightEnd - 50 && rig.position().z > -40) {
        rig.Step();
        const float speed = rig.forwardSpeed() * (reverse ? -1.0f : 1.0f);
        if (speed > best + kGain) {
            best = speed;
            bestAt = rig.seconds();
        }
        run.topSpeed = std::max(run.topSpeed, speed);
        if (zeroToFifty && *zeroToFifty < 0 && speed >= 50) *zeroToFifty = rig.seconds();
        const game::AiCar& car = rig.car();
        if (car.direction == 1 && car.currentGear < gear) ++run.downShifts;
        gear = car.currentGear;
        if (car.cutGas && !cut) ++run.limiterCuts;
        cut = car.cutGas;
        if (static_cast<int>(rig.seconds() / kStep + 0.5f) % 10 == 0)
            run.curve.push_back({rig.seconds(), rig.forwardSpeed()});
        if (rig.seconds() - bestAt > kSettled && rig.seconds() > 20) break;
    }
    return run;
}

float LightThrottleSpeed(double& clock, const game::content::BusDesign& design) {
    Rig rig(clock, design, {Flat(40, -50, 1000)}, {0, kRoadTop, 0});
    rig.Hold(ScriptedAxis::Throttle, kLightThrottle);
    rig.StepWhile([] { return true; }, kLightThrottleSeconds);
    return rig.forwardSpeed();
}

// Whether each side of the bus has a wheel on the ground.
struct Sides {
    bool leftDown, rightDown;
};

Sides WheelsDown(const game::AiCar& car) {
    auto down = [](const kit::WheelComponent* w) { return w->wheelCollider().isGrounded(); };
    return {down(car.FrontLeftWheelCollider) || down(car.RearLeftWheelCollider),
            down(car.FrontRightWheelCollider) || down(car.RearRightWheelCollider)};
}

// ---------------------------------------------------------------------------------------------
// Braking strips: 50 km/h reached and held on asphalt, then the full brake on the strip.

float Stop(double& clock, const game::content::BusDesign& design, const char* surface, float pedal,
           float fromKmh) {
    constexpr float kStripStart = 400;
    Rig rig(clock, design, {Flat(40, -50, kStripStart), Flat(40, kStripStart, 1500, surface)},
            {0, kRoadTop, 0});
    rig.StepWhile(
        [&] {
            rig.Hold(ScriptedAxis::Throttle, CruiseThrottle(rig.forwardSpeed(), fromKmh));
            return rig.position().z < kStripStart;
        },
        120);
    const float from = rig.position().z;
    rig.Hold(ScriptedAxis::Throttle, 0);
    rig.Hold(ScriptedAxis::Brake, pedal);
    if (!rig.StepWhile([&] { return rig.forwardSpeed() > 0.2f; }, 90)) return -1;
    return rig.position().z - from;
}

float FiftyToZero(double& clock, const game::content::BusDesign& design, const char* surface) {
    return Stop(clock, design, surface, 1, 50);
}

// ---------------------------------------------------------------------------------------------
// The key turn: a player at the keyboard, the throttle key down, the steering key held.

KeyTurn KeyTurnRun(double& clock, const game::content::BusDesign& design, float kmh) {
    Rig rig(clock, design, {Flat(1200, -100, 1500)}, {0, kRoadTop, 0});
    rig.StepWhile(
        [&] {
            rig.Hold(ScriptedAxis::Throttle, CruiseThrottle(rig.forwardSpeed(), kmh));
            return rig.forwardSpeed() < kmh - 1 || rig.seconds() < 20;
        },
        120);
    rig.Release();
    engine::Input& keys = rig.engine().input();
    kit::VehicleSettings::Of(rig.engine()).controllerType = kit::ControllerType::Keyboard;
    const kit::KeyboardBindings& bindings = kit::VehicleSettings::Of(rig.engine()).keyboard;
    keys.SetKey(bindings.throttle, true);
    keys.SetKey(bindings.steerRight, true);
    KeyTurn turn;
    turn.speed = rig.forwardSpeed();
    auto heading = [&] { return rig.car().transform().eulerAngles().y; };
    auto turned = [](float from, float to) {
        const float d = engine::portable::Fmod(to - from + 540.0f, 360.0f) - 180.0f;
        return d;
    };
    auto watch = [&] {
        turn.highestRoll = std::max(turn.highestRoll, std::fabs(rig.roll()));
        const Sides sides = WheelsDown(rig.car());
        if (!sides.leftDown || !sides.rightDown) turn.wheelLifted = true;
    };
    const float start = heading();
    rig.StepWhile([&] { return watch(), true; }, kKeyTurnSeconds);
    keys.SetKey(bindings.steerRight, false);
    const float released = heading();
    turn.heading = turned(start, released);
    float sinceRelease = 0;
    rig.StepWhile(
        [&] {
            watch();
            sinceRelease += kStep;
            const float yawRate =
                std::fabs(rig.car().rigid->angularVelocity().y) * engine::kRad2Deg;
            if (turn.settled < 0 && yawRate < 2) turn.settled = sinceRelease;
            return true;
        },
        3);
    turn.headingAfter = turned(released, heading());
    return turn;
}

// ---------------------------------------------------------------------------------------------
// The skid pad

// The circle, by least squares, through the points (x, z): its diameter.
float CircleDiameter(const std::vector<Vector3>& points) {
    // x^2 + z^2 + a x + b z + c = 0, solved by the normal equations.
    double m[3][4] = {};
    for (const Vector3& p : points) {
        const double row[3] = {p.x, p.z, 1};
        const double rhs = -(double(p.x) * p.x + double(p.z) * p.z);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) m[i][j] += row[i] * row[j];
            m[i][3] += row[i] * rhs;
        }
    }
    for (int i = 0; i < 3; ++i) {
        int pivot = i;
        for (int r = i + 1; r < 3; ++r)
            if (std::fabs(m[r][i]) > std::fabs(m[pivot][i])) pivot = r;
        std::swap(m[i], m[pivot]);
        if (std::fabs(m[i][i]) < 1e-12) return 0;
        for (int r = 0; r < 3; ++r) {
            if (r == i) continue;
            const double f = m[r][i] / m[i][i];
            for (int c = i; c < 4; ++c) m[r][c] -= f * m[i][c];
        }
    }
    const double a = m[0][3] / m[0][0], b = m[1][3] / m[1][1], c = m[2][3] / m[2][2];
    return static_cast<float>(2 * std::sqrt(std::max(0.0, a * a / 4 + b * b / 4 - c)));
}

// Full lock to the right at a walking pace: the circle of the outer (left) front wheel.
float TurningCircle(double& clock, const game::content::BusDesign& design) {
    Rig rig(clock, design, {Flat(200, -100, 100)}, {0, kRoadTop, 0});
    rig.Hold(ScriptedAxis::Steer, 1);
    std::vector<Vector3> path;
    rig.StepWhile(
        [&] {
            rig.Hold(ScriptedAxis::Throttle, CruiseThrottle(rig.forwardSpeed(), 8));
            if (rig.seconds() > 8)
                path.push_back(rig.car().FrontLeftWheelCollider->transform().position());
            return true;
        },
        30);
    return CircleDiameter(path);
}

// The autopilot laps a 40 m circle, a little faster each lap, until the bus lifts its inner
// wheels or slides off the circle.
void SkidPad(double& clock, const game::content::BusDesign& design, BusReport& report) {
    constexpr float kRadius = 40;
    constexpr int kLaps = 12, kPointsPerLap = 72;
    constexpr float kFrom = 15, kTo = 110;  // km/h
    // Anticlockwise seen from above, from (kRadius, 0) facing +z: the circle's centre on the left.
    Rig rig(clock, design, {Flat(400, -200, 200)}, {kRadius, kRoadTop, 0}, 0);
    auto& line =
        rig.engine().CreateObject("SkidPadLine").AddComponent<game::content::DrivingLine>();
    for (int i = 0; i <= kLaps * kPointsPerLap; ++i) {
        const float share = static_cast<float>(i) / (kLaps * kPointsPerLap);
        const float angle = 2 * engine::kPi * static_cast<float>(i) / kPointsPerLap;
        line.points.push_back({{kRadius * engine::portable::Cos(angle), kRoadTop,
                                kRadius * engine::portable::Sin(angle)},
                               kFrom + (kTo - kFrom) * share});
    }
    auto& driver = rig.car().gameObject().AddComponent<game::content::Autopilot>();
    driver.line = &line;
    driver.tuning.ownPace = false;  // the line's rising speeds, whatever the bus holds
    float smoothed = 0;
    int liftedSteps = 0;
    rig.StepWhile(
        [&] {
            const engine::Vector3 velocity = rig.car().rigid->velocity();
            const float lateral = Vector3{velocity.x, 0, velocity.z}.magnitude() *
                                  std::fabs(rig.car().rigid->angularVelocity().y);
            smoothed += (lateral - smoothed) * (kStep / 0.25f);
            const Sides sides = WheelsDown(rig.car());
            if (rig.car().isGrounded)
                report.liftAcceleration = std::max(report.liftAcceleration, smoothed / kGravity);
            if (report.leanAtThirdG == 0 && smoothed >= 0.3f * kGravity)
                report.leanAtThirdG = std::fabs(rig.roll());
            liftedSteps = sides.leftDown ? 0 : liftedSteps + 1;  // the inner wheels are the left
            if (liftedSteps >= 5) {
                report.innerWheelsLifted = true;
                return false;
            }
            const float off =
                std::fabs(Vector3{rig.position().x, 0, rig.position().z}.magnitude() - kRadius);
            return off < 8 && std::fabs(rig.roll()) < 30;
        },
        400);
}

// ---------------------------------------------------------------------------------------------
// The hairpin: full lock at full speed, throttle kept down.

void Hairpin(double& clock, const game::content::BusDesign& design, BusReport& report) {
    Rig rig(clock, design, {Flat(1600, -100, 3500)}, {0, kRoadTop, 0});
    rig.Hold(ScriptedAxis::Throttle, 1);
    const float fullSpeed = std::min(design.build.maxspeed, 100.0f) * 0.97f;
    rig.StepWhile([&] { return rig.forwardSpeed() < fullSpeed && rig.position().z < 2800; }, 150);
    rig.Hold(ScriptedAxis::Steer, 1);
    float tippedAt = -1, uprightFor = 0;
    rig.StepWhile(
        [&] {
            if (!WheelsDown(rig.car()).rightDown) report.hairpinLifted = true;
            if (tippedAt < 0 && std::fabs(rig.roll()) > 60) {
                report.hairpinTipped = true;
                tippedAt = rig.seconds();
                rig.Release();
            }
            if (tippedAt < 0) return rig.seconds() < 200;
            const bool upright = std::fabs(rig.roll()) < 10 && rig.car().isGrounded;
            uprightFor = upright ? uprightFor + kStep : 0;
            report.hairpinRighted = uprightFor >= 1;
            return !report.hairpinRighted && rig.seconds() - tippedAt < 30;
        },
        60);
}

// ---------------------------------------------------------------------------------------------
// Slopes: the bus stands on the slope facing up it, rolling up at a walking pace as if it had
// just driven there (a weaker bus could not climb the steepest), and the brake pedal is held at
// 0.85 (a full pedal at rest would select reverse): it must stop and stay still.

bool HeldOnSlope(double& clock, const game::content::BusDesign& design, float degrees) {
    constexpr float kUp = 12;        // m up the slope, so that every wheel stands on it
    constexpr float kRolling = 3;    // m/s up the slope at the start
    constexpr float kStill = 0.05f;  // m it may move while held
    const Hill hill = MakeHill(degrees, 60);
    std::vector<Piece> track = hill.pieces;
    track.push_back(Flat(20, -40, 0));
    const float pitch = degrees * engine::kDeg2Rad;
    const Vector3 upSlope{0, engine::portable::Sin(pitch), engine::portable::Cos(pitch)};
    Rig rig(clock, design, track, hill.slopeFoot + upSlope * kUp,
            engine::Quaternion::Euler(-degrees, 0, 0));
    rig.car().rigid->SetVelocity(upSlope * kRolling);
    rig.Hold(ScriptedAxis::Brake, 0.85f);
    if (!rig.StepWhile([&] { return std::fabs(rig.forwardSpeed()) > 0.05f; }, 10)) return false;
    rig.StepWhile([] { return true; }, 2);
    const Vector3 stopped = rig.position();
    rig.StepWhile([] { return true; }, 8);
    const float climbed = engine::Dot(stopped - hill.slopeFoot, upSlope);
    return climbed > kUp - kStill && engine::Distance(rig.position(), stopped) < kStill;
}

// Standing on the spawn point with no pedal pressed.
float SpawnBounce(double& clock, const game::content::BusDesign& design) {
    Rig rig(clock, design, {Flat(40, -50, 50)}, {0, kRoadTop, 0});
    float bounce = std::fabs(rig.car().rigid->velocity().y);
    rig.StepWhile(
        [&] {
            bounce = std::max(bounce, std::fabs(rig.car().rigid->velocity().y));
            return true;
        },
        1);
    return bounce;
}

}  // namespace

float SteepestSlope(const std::vector<game::content::Course>& courses) {
    float steepest = 0;
    for (const game::content::Course& course : courses)
        for (const game::content::DeckPiece& deck : course.decks)
            steepest = std::max(
                steepest, engine::Angle(engine::Quaternion::Euler(deck.rotation) * Vector3::up(),
                                        Vector3::up()));
    return steepest;
}

std::vector<float> ProvingSlopes(float courseSlope) {
    std::vector<float> slopes(kSlopes.begin(), kSlopes.end());
    if (std::none_of(slopes.begin(), slopes.end(),
                     [&](float s) { return std::fabs(s - courseSlope) < 0.5f; }))
        slopes.push_back(courseSlope);
    std::sort(slopes.begin(), slopes.end());
    return slopes;
}

float StoppingDistance(const game::content::BusDesign& bus, const char* surface, float pedal,
                       float fromKmh) {
    double clock = 0;
    return Stop(clock, bus, surface, pedal, fromKmh);
}

KeyTurn KeyTurnAt(const game::content::BusDesign& bus, float kmh) {
    double clock = 0;
    return KeyTurnRun(clock, bus, kmh);
}

game::content::MeasuredHandling Measured(const BusReport& report) {
    game::content::MeasuredHandling measured;
    measured.topSpeed = report.straight.back().topSpeed;
    measured.zeroToFifty = report.zeroToFifty;
    measured.stopFrom80 = report.stops[0].back();
    measured.lateralG = report.liftAcceleration;
    measured.leanAtThirdG = report.leanAtThirdG;
    return measured;
}

BusReport Prove(const game::content::BusDesign& bus, float courseSlope) {
    BusReport report;
    report.name = bus.name;
    report.designTopSpeed = bus.build.maxspeed;
    report.designReverseSpeed = bus.build.reverseSpeed;
    double& clock = report.gameSeconds;
    for (std::size_t i = 0; i < kThrottles.size(); ++i)
        report.straight[i] = StraightRun(clock, bus, kThrottles[i], false,
                                         kThrottles[i] == 1.0f ? &report.zeroToFifty : nullptr);
    report.reverse = StraightRun(clock, bus, 1, true, nullptr);
    report.lightThrottleSpeed = LightThrottleSpeed(clock, bus);
    for (std::size_t i = 0; i < kStrips.size(); ++i) {
        report.fiftyToZero[i] = FiftyToZero(clock, bus, kStrips[i]);
        for (std::size_t p = 0; p < kPedals.size(); ++p)
            report.stops[i][p] = Stop(clock, bus, kStrips[i], kPedals[p], kStopFrom);
    }
    report.keyTurn = KeyTurnRun(clock, bus, kKeyTurnSpeed);
    report.turningCircle = TurningCircle(clock, bus);
    SkidPad(clock, bus, report);
    Hairpin(clock, bus, report);
    report.courseSlope = courseSlope;
    for (float degrees : ProvingSlopes(courseSlope))
        report.slopes.push_back({degrees, HeldOnSlope(clock, bus, degrees)});
    report.spawnBounce = SpawnBounce(clock, bus);
    return report;
}

}  // namespace handling
