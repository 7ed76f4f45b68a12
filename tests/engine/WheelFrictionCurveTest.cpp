// The tyre's friction curve: its points, its flat tangents there, its symmetry and its scale.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/wheel/WheelCollider.h"

namespace wheeltest {
namespace {

using engine::WheelFrictionCurve;

// In field order: extremum slip 0.4 and value 1, asymptote slip 0.8 and value 0.5, then stiffness
// 1, so expected values below need no scaling.
const WheelFrictionCurve kCurve{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};

struct CurvePoint {
    float slip;
    float value;
    // GoogleTest finds this by argument-dependent lookup and names the failing slip instead of
    // dumping the struct's bytes.
    friend void PrintTo(const CurvePoint& c, std::ostream* os) { *os << "slip " << c.slip; }
};

class WheelFrictionCurveTest : public ::testing::TestWithParam<CurvePoint> {};

TEST_P(WheelFrictionCurveTest, PassesThroughItsPointsWithTheSignOfTheSlip) {
    const CurvePoint p = GetParam();
    EXPECT_NEAR(kCurve.Evaluate(p.slip), p.value, 1e-6f);
    // Negating the slip must only negate the result, so the points need listing for positive slip
    // only.
    EXPECT_NEAR(kCurve.Evaluate(-p.slip), -p.value, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Points, WheelFrictionCurveTest,
                         ::testing::Values(CurvePoint{0, 0},
                                           // 1.5 t - 0.5 t^3 at t = 1/2
                                           CurvePoint{0.2f, 0.6875f}, CurvePoint{0.4f, 1.0f},
                                           // halfway down the smoothstep
                                           CurvePoint{0.6f, 0.75f}, CurvePoint{0.8f, 0.5f},
                                           CurvePoint{3.0f, 0.5f}),
                         [](const auto& info) {
                             // Test names must be unique and free of dots, so slip 0.6 becomes
                             // "Slip6"; two points that round to the same tenth would clash.
                             return "Slip" + std::to_string(std::lround(info.param.slip * 10));
                         });

TEST(WheelFrictionCurve, IsFlatAtTheExtremumAndTheAsymptoteAndSmoothThroughZero) {
    const float d = 1e-3f;
    // Central difference over 2 d, so at a curve point it samples the pieces on both sides.
    auto slope = [&](float x) {
        return (kCurve.Evaluate(x + d) - kCurve.Evaluate(x - d)) / (2 * d);
    };
    EXPECT_NEAR(slope(0.4f), 0, 0.01f);
    EXPECT_NEAR(slope(0.8f), 0, 0.01f);
    // A smoothstep is steepest halfway: 1.5 * (0.5 - 1) / (0.8 - 0.4) = -1.875.
    EXPECT_LT(slope(0.6f), -1);  // while falling in between
    // Rising at 1.5 extremumValue / extremumSlip through 0 with no kink.
    EXPECT_NEAR(slope(0), 3.75f, 1e-2f);
    // These two differences span 0 to 2 d and -2 d to 0, one side of zero each.
    EXPECT_NEAR(slope(d), slope(-d), 1e-2f);
    // Never above the extremum, never below the asymptote past it.
    for (float x = 0; x < 2; x += 0.01f) {
        EXPECT_LE(kCurve.Evaluate(x), 1.0f + 1e-6f);
        if (x > 0.4f) {
            EXPECT_GE(kCurve.Evaluate(x), 0.5f - 1e-6f);
        }
    }
}

TEST(WheelFrictionCurve, StiffnessScalesTheWholeCurve) {
    WheelFrictionCurve soft = kCurve;
    soft.stiffness = 0.5f;
    // One slip each on the rise, at the extremum, on the fall and past the asymptote.
    for (float x : {0.1f, 0.4f, 0.7f, 2.0f})
        EXPECT_FLOAT_EQ(soft.Evaluate(x), 0.5f * kCurve.Evaluate(x));
}

TEST(WheelFrictionCurve, DegenerateCurvesStayFinite) {
    // Both slips are 0, leaving the rise and the fall no width to divide by.
    const WheelFrictionCurve flat{0, 1, 0, 1, 1};
    // The asymptote slip lies before the extremum slip, and 0.3 below falls between them.
    const WheelFrictionCurve crossed{0.5f, 1, 0.2f, 0.6f, 1};
    for (float x : {0.0f, 1e-5f, 0.3f, 5.0f}) {
        EXPECT_TRUE(std::isfinite(flat.Evaluate(x)));
        EXPECT_TRUE(std::isfinite(crossed.Evaluate(x)));
    }
    EXPECT_NEAR(flat.Evaluate(1), 1, 1e-6f);
    EXPECT_NEAR(crossed.Evaluate(5), 0.6f, 1e-6f);
}

}  // namespace
}  // namespace wheeltest
