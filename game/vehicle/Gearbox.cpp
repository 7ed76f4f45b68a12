#include "game/vehicle/Gearbox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/Math.h"

namespace game {

void Gear::SetGear(float ratio, int speed, int targetSpeed) {
    maxRatio = ratio;
    maxSpeed = speed;
    targetSpeedForNextGear = targetSpeed;
}

void Gearbox::ClampThreshold() {
    gearShiftingThreshold = engine::Clamp(gearShiftingThreshold, 0.25f, 1.0f);
}

void Gearbox::BuildGears(float maxspeed) {
    static constexpr std::array<std::array<float, kMaxGears>, kMaxGears> kRatios{{
        {1},
        {2, 1},
        {2, 1.5f, 1},
        {2.86f, 1.62f, 1, 0.72f},
        {4.23f, 2.52f, 1.66f, 1.22f, 1},
        {4.35f, 2.5f, 1.66f, 1.23f, 1, 0.85f},
        {4.5f, 2.5f, 1.66f, 1.23f, 1, 0.9f, 0.8f},
        {4.6f, 2.5f, 1.86f, 1.43f, 1.23f, 1.05f, 0.9f, 0.72f},
    }};
    const int n = std::max(0, totalGears);
    gears.assign(static_cast<std::size_t>(n), Gear{});
    const bool known = n >= 1 && n <= kMaxGears;
    const float count = static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        const float ratio = known ? kRatios[static_cast<std::size_t>(n - 1)][i] : 0.0f;
        const float gearNumber = static_cast<float>(i + 1);
        const auto top = static_cast<int>(maxspeed / count * gearNumber);
        const auto shift =
            static_cast<int>(maxspeed * gearShiftingThreshold * (gearNumber / count));
        gears[static_cast<std::size_t>(i)].SetGear(ratio, top, shift);
    }
}

float Gearbox::DrivenRPM(float wheelRPM) const {
    return finalRatio * std::fabs(wheelRPM) * Ratio();
}

bool Gearbox::WantsUpShift(float speed, float rpm) const {
    return currentGear < lastGear() && !changingGear && direction == 1 &&
           speed >= static_cast<float>(gears[currentGear].targetSpeedForNextGear) &&
           rpm >= gearShiftUpRPM;
}

bool Gearbox::WantsDownShift(float speed, float rpm) const {
    return currentGear > 0 && !changingGear && direction != -1 &&
           speed < static_cast<float>(gears[currentGear - 1].targetSpeedForNextGear) &&
           rpm <= gearShiftDownRPM;
}

int Gearbox::ReverseShift(float brake, float throttle, float forwardVelocity) const {
    if (brake > 0.9f && forwardVelocity < 1 && canGoReverseNow && direction != -1) return -1;
    if (throttle < 0.1f && forwardVelocity > -1 && direction == -1) return 0;
    return kNoShift;
}

void Gearbox::UpdateReverseAllowed(bool always, float brake, float speed, float forwardVelocity) {
    if (always || (brake < 0.5f && speed < 5))
        canGoReverseNow = true;
    else if (brake > 0 && forwardVelocity > 1)
        canGoReverseNow = false;
}

void Gearbox::Engage(int gear) {
    currentGear = gear == -1 ? 0 : gear;
    direction = NGear ? 0 : (gear == -1 ? -1 : 1);
    changingGear = false;
}

void Gearbox::UpdateLaunched(float throttle, float dt) {
    if (throttle >= 0.1f)
        launched += throttle * dt;
    else
        launched -= dt;
    launched = engine::Clamp01(launched);
}

float Gearbox::StepClutch(float clutch, float dt, float wheelRPM, float speed, float throttle,
                          bool cutGas, float handbrake) const {
    const float rate = 5 * dt;
    float target = 0;
    if (currentGear != 0) {
        target = changingGear ? 1.0f : 0.0f;
    } else if (launched >= 0.25f) {
        // From a standstill the clutch bites the harder the more throttle is given, down to
        // clutchInertia at full throttle; it closes fully once the wheels turn, either way, as
        // fast as the first up-shift speed says, at any throttle: a light throttle pulls away
        // rather than slipping the clutch for ever, and reverse engages as first gear does.
        // A table too slow to have a first up-shift speed would divide by zero.
        const int firstShift = std::max(1, gears[0].targetSpeedForNextGear);
        const float bite = engine::Lerp(1, clutchInertia, std::fabs(throttle));
        target = engine::Lerp(bite, 0, std::fabs(wheelRPM) / static_cast<float>(firstShift));
    } else {
        // Open until the vehicle rolls: the target exceeds 1 below 1 km/h.
        target = speed > 0 ? 1 / speed : std::numeric_limits<float>::infinity();
    }
    clutch = clutch + (target - clutch) * std::min(1.0f, rate);
    if (cutGas || handbrake >= 0.1f) clutch = 1;
    if (NGear) clutch = 1;
    return engine::Clamp01(clutch);
}

}  // namespace game
