#pragma once

// A plain line follower for the course tests: pure pursuit on a course's DrivingLine with the
// scripted pedals, the way a steady player would drive it. It shows that a course can be driven
// at its target speeds, not how well any particular driver drives.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "game/content/DrivingLine.h"
#include "game/vehicle/AiCar.h"
#include "kit/InputSource.h"
#include "kit/VehicleSettings.h"

namespace contenttest {

class LineDriver {
public:
    static constexpr float kWheelBase = 6.0f;  // m, the shipped buses' axle spacing
    static constexpr float kBraking = 2.0f;    // m/s^2 planned when slowing for a point ahead

    LineDriver(const std::vector<game::content::Waypoint>& line, engine::Object& bus)
        : line_(line), bus_(bus), car_(*bus.GetComponent<game::AiCar>()) {
        kit::VehicleSettings::Instance().controllerType = kit::ControllerType::Scripted;
    }

    // One frame's pedals and wheel.
    void Drive() {
        const engine::Vector3 forward = Flat(bus_.transform().forward()).normalized();
        const engine::Vector3 rear = bus_.transform().position() + forward * -2.8f;
        Advance(rear);
        const float speed = car_.speed / 3.6f;
        const float reach = std::clamp(0.8f * speed + 6.0f, 8.0f, 25.0f);
        const engine::Vector3 aim = Flat(PointAhead(rear, reach) - rear);
        const engine::Vector3 right{forward.z, 0, -forward.x};
        const float alpha = std::atan2(engine::Dot(aim, right), engine::Dot(aim, forward));
        const float wheel = std::atan(2 * kWheelBase * std::sin(alpha) / reach) * engine::kRad2Deg;
        auto& input = kit::InputSource::Instance();
        input.SetScripted(kit::ScriptedAxis::Steer,
                          std::clamp(wheel / std::max(car_.steerAngle, 1.0f), -1.0f, 1.0f));
        const float target = TargetSpeed(rear);
        const float throttle = std::clamp((target - speed) * 0.6f + 0.2f, 0.0f, 1.0f);
        const float brake = speed > 3 ? std::clamp((speed - target - 1) * 0.2f, 0.0f, 0.8f) : 0;
        input.SetScripted(kit::ScriptedAxis::Throttle, brake > 0 ? 0 : throttle);
        input.SetScripted(kit::ScriptedAxis::Brake, brake);
    }

    void Release() { kit::InputSource::Instance().ReleaseScripted(); }

private:
    static engine::Vector3 Flat(engine::Vector3 v) { return {v.x, 0, v.z}; }

    // Moves on to the next segment once the bus is past the current segment's end.
    void Advance(engine::Vector3 at) {
        while (next_ + 1 < line_.size()) {
            const engine::Vector3 a = line_[next_ - 1].position, b = line_[next_].position;
            if (engine::Dot(Flat(at - b), Flat(b - a)) < 0) break;
            ++next_;
        }
    }

    engine::Vector3 PointAhead(engine::Vector3 at, float reach) const {
        for (std::size_t i = next_; i < line_.size(); ++i) {
            if (engine::Distance(Flat(line_[i].position), Flat(at)) >= reach)
                return line_[i].position;
        }
        return line_.back().position;
    }

    // The fastest speed from which every point ahead can still be met braking gently.
    float TargetSpeed(engine::Vector3 at) const {
        float target = line_[next_].speed / 3.6f;
        float along = engine::Distance(Flat(at), Flat(line_[next_].position));
        for (std::size_t i = next_; i < line_.size() && along < 150; ++i) {
            if (i > next_) along += engine::Distance(line_[i - 1].position, line_[i].position);
            const float v = line_[i].speed / 3.6f;
            target = std::min(target, std::sqrt(v * v + 2 * kBraking * along));
        }
        return target;
    }

    const std::vector<game::content::Waypoint>& line_;
    engine::Object& bus_;
    game::AiCar& car_;
    std::size_t next_ = 1;
};

}  // namespace contenttest
