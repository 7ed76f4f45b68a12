#include <algorithm>
#include <cmath>

#include "engine/wheel/WheelCollider.h"

namespace engine {

namespace {

constexpr float kMinSlipSpan = 1e-4f;

}  // namespace

FrictionShape::FrictionShape(const WheelFrictionCurve& c)
    : extremumSlip_(std::max(c.extremumSlip, kMinSlipSpan)),
      extremumValue_(c.extremumValue),
      asymptoteSlip_(std::max(c.asymptoteSlip, extremumSlip_ + kMinSlipSpan)),
      asymptoteValue_(c.asymptoteValue),
      stiffness_(c.stiffness) {}

// Rise: 1.5 t - 0.5 t^3 from 0 to 1, flat at t = 1 and odd, so it is smooth through 0 as well.
// Fall: smoothstep from the extremum to the asymptote, flat at both ends.
float FrictionShape::Evaluate(float slip) const {
    const float x = std::fabs(slip);
    float magnitude = asymptoteValue_;
    if (x <= extremumSlip_) {
        const float t = x / extremumSlip_;
        magnitude = extremumValue_ * (1.5f - 0.5f * t * t) * t;
    } else if (x < asymptoteSlip_) {
        const float u = (x - extremumSlip_) / (asymptoteSlip_ - extremumSlip_);
        magnitude = extremumValue_ + (asymptoteValue_ - extremumValue_) * u * u * (3 - 2 * u);
    }
    const float value = magnitude * stiffness_;
    return slip < 0 ? -value : value;
}

float FrictionShape::Slope(float slip) const {
    const float x = std::fabs(slip);
    float slope = 0;
    if (x <= extremumSlip_) {
        const float t = x / extremumSlip_;
        slope = extremumValue_ * 1.5f * (1 - t * t) / extremumSlip_;
    } else if (x < asymptoteSlip_) {
        const float span = asymptoteSlip_ - extremumSlip_;
        const float u = (x - extremumSlip_) / span;
        slope = (asymptoteValue_ - extremumValue_) * 6 * u * (1 - u) / span;
    }
    return slope * stiffness_;
}

float FrictionShape::Peak() const {
    return std::max(extremumValue_, asymptoteValue_) * stiffness_;
}

float WheelFrictionCurve::Evaluate(float slip) const {
    return FrictionShape(*this).Evaluate(slip);
}

}  // namespace engine
