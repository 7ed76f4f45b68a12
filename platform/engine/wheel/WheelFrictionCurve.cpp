#include <algorithm>
#include <cmath>

#include "engine/wheel/WheelCollider.h"
#include "engine/wheel/WheelMath.h"

namespace engine {

namespace {

constexpr float kMinSlipSpan = 1e-4f;

// The curve's points with their spans kept positive, so a hand-edited curve cannot divide by 0.
struct Shape {
    float extremumSlip, extremumValue, asymptoteSlip, asymptoteValue;
};

Shape ShapeOf(const WheelFrictionCurve& c) {
    const float extremum = std::max(c.extremumSlip, kMinSlipSpan);
    return {extremum, c.extremumValue, std::max(c.asymptoteSlip, extremum + kMinSlipSpan),
            c.asymptoteValue};
}

// Rise: 1.5 t - 0.5 t^3 from 0 to 1, flat at t = 1 and odd, so it is smooth through 0 as well.
// Fall: smoothstep from the extremum to the asymptote, flat at both ends.
float Magnitude(const Shape& s, float x) {
    if (x <= s.extremumSlip) {
        const float t = x / s.extremumSlip;
        return s.extremumValue * (1.5f - 0.5f * t * t) * t;
    }
    if (x < s.asymptoteSlip) {
        const float u = (x - s.extremumSlip) / (s.asymptoteSlip - s.extremumSlip);
        return s.extremumValue + (s.asymptoteValue - s.extremumValue) * u * u * (3 - 2 * u);
    }
    return s.asymptoteValue;
}

float MagnitudeSlope(const Shape& s, float x) {
    if (x <= s.extremumSlip) {
        const float t = x / s.extremumSlip;
        return s.extremumValue * 1.5f * (1 - t * t) / s.extremumSlip;
    }
    if (x < s.asymptoteSlip) {
        const float span = s.asymptoteSlip - s.extremumSlip;
        const float u = (x - s.extremumSlip) / span;
        return (s.asymptoteValue - s.extremumValue) * 6 * u * (1 - u) / span;
    }
    return 0;
}

}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
    const float value = Magnitude(ShapeOf(*this), std::fabs(slip)) * stiffness;
    return slip < 0 ? -value : value;
}

float FrictionSlope(const WheelFrictionCurve& curve, float slip) {
    return MagnitudeSlope(ShapeOf(curve), std::fabs(slip)) * curve.stiffness;
}

float FrictionPeak(const WheelFrictionCurve& curve) {
    return std::max(curve.extremumValue, curve.asymptoteValue) * curve.stiffness;
}

}  // namespace engine
