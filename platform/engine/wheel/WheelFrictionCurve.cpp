/*
 * Prepares a friction curve's points for repeated evaluation, and evaluates a raw curve through
 * the same shape.
 */
#include <algorithm>

#include "engine/wheel/WheelFriction.h"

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

float FrictionShape::Peak() const {
    return std::max(extremumValue_, asymptoteValue_) * stiffness_;
}

float WheelFrictionCurve::Evaluate(float slip) const {
    return FrictionShape(*this).Evaluate(slip);
}

}  // namespace engine
