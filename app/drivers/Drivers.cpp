#include "drivers/Drivers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/PortableMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/content/CourseData.h"
#include "game/content/Scenes.h"
#include "game/vehicle/AiCar.h"
#include "kit/InputSource.h"
#include "kit/SpeedUnits.h"
#include "kit/VehicleSettings.h"
#include "kit/WheelComponent.h"

namespace drivers {

namespace {

using engine::Vector3;
using kit::TouchControl;

constexpr float kStep = 0.02f;           // s: a frame, one physics step
constexpr float kGiveUpAfter = 600;      // s of game time on one course
constexpr int kMostFalls = 5;            // then the course counts as not finished
constexpr float kLookMin = 7;            // m ahead at a standstill
constexpr float kLookPerSpeed = 0.9f;    // m more per m/s
constexpr float kLookMax = 30;           // m
constexpr float kPlannedBraking = 2.0f;  // m/s^2 a driver counts on before a slower point
constexpr float kBrakeHorizon = 200;     // m of line ahead looked at for slower points
constexpr float kGasBelow = 3;           // km/h under the line's speed: on the gas
constexpr float kBrakeAbove = 6;         // km/h over it: on the brake
constexpr float kSteerBand = 0.25f;      // share of lock the keys may be off before a press
constexpr float kLostLine = 8;           // m from the line: find the nearest point again

Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
}

// The driving line with the distance along it of each point.
class Line {
public:
    explicit Line(const std::vector<game::content::Waypoint>& points) : points_(points) {
        along_.push_back(0);
        for (std::size_t i = 1; i < points_.size(); ++i)
            along_.push_back(along_.back() + engine::Distance(Flat(points_[i].position),
                                                              Flat(points_[i - 1].position)));
    }

    struct Place {
        std::size_t segment = 0;
        float along = 0;     // m
        float distance = 0;  // m, horizontally from the line
    };

    // The nearest place to `p` on the segments from `from` on (all of them when `from` is none).
    Place Nearest(Vector3 p, const Place* from) const {
        Place best{0, 0, 1e9f};
        const std::size_t first = from ? from->segment : 0;
        const std::size_t last =
            from ? std::min(points_.size() - 1, first + 40) : points_.size() - 1;
        for (std::size_t i = first; i < last; ++i) {
            const Vector3 a = Flat(points_[i].position), b = Flat(points_[i + 1].position);
            const Vector3 ab = b - a;
            const float length2 = std::max(engine::Dot(ab, ab), 1e-6f);
            const float t = engine::Clamp01(engine::Dot(Flat(p) - a, ab) / length2);
            const float d = engine::Distance(Flat(p), a + ab * t);
            if (d < best.distance) best = {i, along_[i] + t * std::sqrt(length2), d};
        }
        return best;
    }

    Vector3 At(float along) const {
        along = engine::Clamp(along, 0, along_.back());
        std::size_t i = 0;
        while (i + 2 < along_.size() && along_[i + 1] < along) ++i;
        const float span = std::max(along_[i + 1] - along_[i], 1e-3f);
        const float t = engine::Clamp01((along - along_[i]) / span);
        return points_[i].position + (points_[i + 1].position - points_[i].position) * t;
    }

    // The speed to drive at now, km/h: the slowest of the points ahead as braking reaches it.
    float Pace(const Place& place) const {
        float pace = points_[place.segment + 1].speed;
        for (std::size_t j = place.segment + 1; j < points_.size(); ++j) {
            const float ahead = along_[j] - place.along;
            if (ahead > kBrakeHorizon) break;
            const float v = points_[j].speed / kit::kKmhPerMs;
            pace = std::min(pace, std::sqrt(v * v + 2 * kPlannedBraking * ahead) * kit::kKmhPerMs);
        }
        return pace;
    }

    float length() const { return along_.back(); }
    float AlongOf(Vector3 p) const { return Nearest(p, nullptr).along; }

private:
    const std::vector<game::content::Waypoint>& points_;
    std::vector<float> along_;
};

// What the driver wants, decided from what it saw.
struct Intent {
    float steer = 0;  // share of the steering the controls give, [-1, 1]
    float ramp = 0;   // where the on/off steering stood then, same share
    int pedal = 0;    // 1 gas, -1 brake, 0 neither
};

// A control held in whole presses of at least kShortestPress.
class Press {
public:
    // Whether it is held after wanting `on` at time `now`.
    bool Want(bool on, float now) {
        if (on == held_) return held_;
        if (!on && now - since_ < kShortestPress) return held_;
        held_ = on;
        since_ = now;
        return held_;
    }
    bool held() const { return held_; }

private:
    bool held_ = false;
    float since_ = -1;
};

class Course {
public:
    Course(Model model, const game::content::BusDesign& design, const game::content::Course& course)
        : model_(model), course_(course), line_(course.drivingLine), engine_(prefs_) {
        kit::VehicleSettings& settings = kit::VehicleSettings::Of(engine_);
        settings.controllerType =
            model == Model::Keyboard ? kit::ControllerType::Keyboard : kit::ControllerType::Mobile;
        settings.mobileSteering = model == Model::TouchWheel ? kit::MobileSteering::Wheel
                                  : model == Model::Tilt     ? kit::MobileSteering::Tilt
                                                             : kit::MobileSteering::Buttons;
        engine_.LoadScene(engine_.RegisterScene("Drivers", [this, &design](engine::Engine& e) {
            for (const game::content::DeckPiece& piece : course_.decks) {
                engine::Object& deck = e.CreateObject("Deck");
                deck.transform().SetPositionAndRotation(piece.position,
                                                        engine::Quaternion::Euler(piece.rotation));
                deck.AddComponent<engine::BoxCollider>().size = piece.size;
                deck.AddComponent<kit::GroundMaterial>().surfaceName = piece.surface;
            }
            engine::Object& bus = game::content::BuildBus(e, design, 1);
            bus.transform().SetPositionAndRotation(
                course_.spawn.position, engine::Quaternion::Euler(0, course_.spawn.yaw, 0));
            car_ = bus.GetComponent<game::AiCar>();
        }));
        engine_.Tick(kStep);
        finishAlong_ = line_.AlongOf(course_.finish.position);
        for (const game::content::RoadMark& mark : course_.checkpoints)
            checkpoints_.push_back({line_.AlongOf(mark.position), &mark});
        restart_ = &course_.spawn;
        place_ = line_.Nearest(Reference(), nullptr);
    }

    CourseRun Drive() {
        CourseRun run;
        double distance = 0;
        long frames = 0;
        while (seconds_ < kGiveUpAfter) {
            place_ = line_.Nearest(Reference(), &place_);
            if (place_.distance > kLostLine) place_ = line_.Nearest(Reference(), nullptr);
            distance += place_.distance;
            ++frames;
            if (place_.along >= finishAlong_ - 1 && place_.distance < 6) {
                run.finished = true;
                break;
            }
            for (const Checkpoint& c : checkpoints_)
                if (place_.along >= c.along) restart_ = c.mark;
            if (Fallen()) {
                if (++run.falls > kMostFalls) break;
                PutBack();
                continue;
            }
            seen_.push_back({seconds_, Decide()});
            while (seen_.size() > 1 && seen_[1].at <= seconds_ - kReaction) seen_.pop_front();
            if (seen_.front().at <= seconds_ - kReaction + 1e-4f) Act(seen_.front().intent);
            engine_.Tick(kStep);
            seconds_ += kStep;
        }
        run.seconds = seconds_;
        run.meanDistance = frames ? static_cast<float>(distance / static_cast<double>(frames)) : 0;
        return run;
    }

private:
    struct Checkpoint {
        float along;
        const game::content::RoadMark* mark;
    };
    struct Seen {
        float at;
        Intent intent;
    };

    // The rear axle's middle, which the bus turns about.
    Vector3 Reference() const {
        const float rearZ = car_->RearLeftWheelCollider->transform().localPosition().z;
        return car_->transform().TransformPoint({0, 0, rearZ});
    }

    float Wheelbase() const {
        return std::fabs(car_->FrontLeftWheelCollider->transform().localPosition().z -
                         car_->RearLeftWheelCollider->transform().localPosition().z);
    }

    // Looks ahead along the line: the turn that brings the bus onto the point there (pure
    // pursuit), as a share of what the controls steer at this speed; and the pedal the line's
    // pace asks for.
    Intent Decide() const {
        const float speed = car_->speed;
        const float look =
            engine::Clamp(kLookMin + kLookPerSpeed * speed / kit::kKmhPerMs, kLookMin, kLookMax);
        const Vector3 target = line_.At(place_.along + look);
        Vector3 local = car_->transform().InverseTransformPoint(target);
        local.z -= car_->RearLeftWheelCollider->transform().localPosition().z;
        const float reach = std::max(std::sqrt(local.x * local.x + local.z * local.z), 1.0f);
        const float curvature = 2 * local.x / (reach * reach);
        const float wheelAngle = engine::portable::Atan(curvature * Wheelbase());
        constexpr float kMeanWheelShare =
            kit::WheelComponent::kSteerScale *
            (kit::WheelComponent::kOuterWheelFactor + kit::WheelComponent::kInnerWheelFactor) / 2;
        const float lock = std::max(car_->steerAngle * kMeanWheelShare * engine::kDeg2Rad, 1e-3f);
        const float limit = car_->AssistedSteerLimit();
        Intent intent;
        intent.steer = engine::Clamp(wheelAngle / lock / limit, -1, 1);
        intent.ramp = engine::Clamp(car_->steerInput / limit, -1, 1);
        const float pace = line_.Pace(place_);
        intent.pedal = speed < pace - kGasBelow                  ? 1
                       : speed > pace + kBrakeAbove && speed > 8 ? -1
                                                                 : 0;
        return intent;
    }

    // What the driver saw kReaction ago, against where its own fingers have the steering now:
    // it knows what it is pressing.
    void Act(Intent intent) {
        intent.ramp = engine::Clamp(car_->steerInput / car_->AssistedSteerLimit(), -1, 1);
        kit::InputSource& source = kit::InputSource::Of(engine_);
        const bool right = right_.Want(
            intent.steer - intent.ramp > kSteerBand ||
                (intent.steer > kSteerBand && right_.held() && intent.steer >= intent.ramp),
            seconds_);
        const bool left = left_.Want(
            intent.steer - intent.ramp < -kSteerBand ||
                (intent.steer < -kSteerBand && left_.held() && intent.steer <= intent.ramp),
            seconds_);
        const bool gas = gas_.Want(intent.pedal > 0, seconds_);
        const bool brake = brake_.Want(intent.pedal < 0, seconds_);
        switch (model_) {
            case Model::Keyboard: {
                engine::Input& keys = engine_.input();
                const kit::KeyboardBindings& b = kit::VehicleSettings::Of(engine_).keyboard;
                keys.SetKey(b.steerRight, right);
                keys.SetKey(b.steerLeft, left);
                keys.SetKey(b.throttle, gas);
                keys.SetKey(b.brake, brake);
                return;
            }
            case Model::TouchButtons:
                Finger(source, TouchControl::Right, 1, right);
                Finger(source, TouchControl::Left, 2, left);
                break;
            case Model::TouchWheel:
                Finger(source, TouchControl::Wheel, 1, true);
                source.TurnWheel(1, intent.steer);
                break;
            case Model::Tilt: {
                const kit::VehicleSettings& s = kit::VehicleSettings::Of(engine_);
                const float degrees =
                    s.tiltDeadZone + std::fabs(intent.steer) * (s.tiltFullLock - s.tiltDeadZone);
                engine_.input().SetAxis(s.tiltAxis, std::copysign(degrees, intent.steer) / 90);
                break;
            }
        }
        Finger(source, TouchControl::Gas, 3, gas);
        Finger(source, TouchControl::Brake, 4, brake);
    }

    static void Finger(kit::InputSource& source, TouchControl control, std::int64_t finger,
                       bool on) {
        if (on == source.touched(control)) return;
        if (on)
            source.TouchDown(control, finger);
        else
            source.TouchUp(finger);
    }

    // Off the course: below the decks it drove on, or on its side.
    bool Fallen() const {
        const float below = course_.fallZone.center.y + course_.fallZone.size.y / 2;
        const float z = car_->transform().eulerAngles().z;
        const float roll = std::fabs(z > 180 ? z - 360 : z);
        tipped_ = roll > 70 ? tipped_ + kStep : 0;
        return car_->transform().position().y < below || tipped_ > 2;
    }

    // As the second chance does: on the last checkpoint passed, standing, facing along the road.
    void PutBack() {
        car_->transform().SetPositionAndRotation(restart_->position,
                                                 engine::Quaternion::Euler(0, restart_->yaw, 0));
        car_->rigid->SetVelocity({});
        car_->rigid->SetAngularVelocity({});
        tipped_ = 0;
        seen_.clear();
        place_ = line_.Nearest(Reference(), nullptr);
        engine_.Tick(kStep);
        seconds_ += kStep;
    }

    Model model_;
    const game::content::Course& course_;
    Line line_;
    engine::MemoryPrefs prefs_;
    engine::Engine engine_;
    game::AiCar* car_ = nullptr;
    std::vector<Checkpoint> checkpoints_;
    const game::content::RoadMark* restart_ = nullptr;
    float finishAlong_ = 0;
    Line::Place place_;
    std::deque<Seen> seen_;
    Press right_, left_, gas_, brake_;
    float seconds_ = 0;
    mutable float tipped_ = 0;
};

}  // namespace

const char* NameOf(Model model) {
    switch (model) {
        case Model::Keyboard:
            return "keyboard";
        case Model::TouchButtons:
            return "touch buttons";
        case Model::TouchWheel:
            return "touch wheel";
        case Model::Tilt:
            return "tilt";
    }
    return "";
}

CourseRun Drive(Model model, const game::content::BusDesign& bus,
                const game::content::Course& course) {
    return Course(model, bus, course).Drive();
}

std::vector<DriverRow> DriveAll(const std::vector<game::content::BusDesign>& buses,
                                const std::vector<game::content::Course>& courses) {
    std::vector<DriverRow> rows;
    for (const Model model : kModels)
        for (const int place : kBuses) {
            const game::content::BusDesign& bus = buses[static_cast<std::size_t>(place - 1)];
            DriverRow row{model, place, bus.name, 0, 0, 0, 0};
            double distance = 0;
            for (const game::content::Course& course : courses) {
                const CourseRun run = Drive(model, bus, course);
                row.finished += run.finished;
                row.falls += run.falls;
                distance += run.meanDistance;
                ++row.courses;
            }
            row.meanDistance =
                row.courses ? static_cast<float>(distance / static_cast<double>(row.courses)) : 0;
            rows.push_back(row);
        }
    return rows;
}

}  // namespace drivers
