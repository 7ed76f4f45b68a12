#pragma once

#include <cmath>

namespace engine {

// A tyre's friction against slip: rises from (0, 0) to the extremum, falls to the asymptote,
// then holds; smooth, with a zero tangent at both points. Values are multiples of the normal load.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;            // scales the whole curve
    float Evaluate(float slip) const;  // for |slip|, sign kept
};

// A curve as a step evaluates it many times: its points taken once, with the spans kept
// positive so that a hand-edited curve cannot divide by 0. Evaluate and Slope run several times
// in every wheel sub-step, so they are defined here, where the step can inline them.
class FrictionShape {
public:
    FrictionShape() = default;
    explicit FrictionShape(const WheelFrictionCurve& curve);
    float Evaluate(float slip) const;  // as WheelFrictionCurve::Evaluate
    float Slope(float slip) const;     // d Evaluate / d |slip|, for the linearised spin update
    float Peak() const;                // the highest value anywhere on the curve

private:
    float extremumSlip_ = 1, extremumValue_ = 0, asymptoteSlip_ = 2, asymptoteValue_ = 0;
    float stiffness_ = 0;
};

// Rise: 1.5 t - 0.5 t^3 from 0 to 1, flat at t = 1 and odd, so it is smooth through 0 as well.
// Fall: smoothstep from the extremum to the asymptote, flat at both ends.
inline float FrictionShape::Evaluate(float slip) const {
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

inline float FrictionShape::Slope(float slip) const {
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

}  // namespace engine
