/*
 * Checks the curve's evaluation rules on torque-like data and on small key sets: exact values at
 * the keys, flat ends, no jumps or overshoot between keys, and ordered keys with unique times.
 */
#include <gtest/gtest.h>

#include "kit/Curve.h"

namespace {

using kit::Curve;

TEST(CurveTest, PassesThroughItsKeysAndHoldsTheEndValuesBeyondThem) {
    const Curve curve{{0, 0}, {4500, 250}, {7000, 250 / 1.5f}};
    EXPECT_FLOAT_EQ(curve.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(curve.Evaluate(4500), 250);
    EXPECT_NEAR(curve.Evaluate(7000), 166.67f, 0.01f);
    EXPECT_FLOAT_EQ(curve.Evaluate(-100), 0);
    EXPECT_NEAR(curve.Evaluate(9000), 166.67f, 0.01f);
}

TEST(CurveTest, IsContinuousAndNeverOvershootsItsKeys) {
    const Curve curve{{0, 0}, {4500, 250}, {7000, 166.67f}};
    float previous = curve.Evaluate(0);
    for (float rpm = 10; rpm <= 7000; rpm += 10) {
        const float value = curve.Evaluate(rpm);
        // A straight line would climb 250 / 4500 * 10 = 0.56 per sample. The limit of 2 leaves
        // room for a smooth curve's steeper parts but catches a jump.
        EXPECT_LT(std::abs(value - previous), 2.0f) << rpm;
        EXPECT_GE(value, 0) << rpm;
        EXPECT_LE(value, 250) << rpm;
        if (rpm <= 4500)
            EXPECT_GE(value, previous) << rpm;  // rises to the peak
        else
            EXPECT_LE(value, previous) << rpm;  // falls after it
        previous = value;
    }
}

TEST(CurveTest, KeysStayInTimeOrderAndAKeyAtAnExistingTimeReplacesIt) {
    Curve curve;
    EXPECT_FLOAT_EQ(curve.Evaluate(5), 0);  // empty
    // Added out of order on purpose: the key at 0 must move to the front, and the second key at 10
    // must overwrite the value 1 with 2, leaving two keys.
    curve.AddKey(10, 1);
    curve.AddKey(0, 3);
    curve.AddKey(10, 2);
    ASSERT_EQ(curve.length(), 2);
    EXPECT_EQ(curve.keys()[0], (Curve::Key{0, 3}));
    EXPECT_EQ(curve.keys()[1], (Curve::Key{10, 2}));
    EXPECT_FLOAT_EQ(curve.Evaluate(20), 2);
    curve.Clear();
    EXPECT_EQ(curve.length(), 0);
    EXPECT_FLOAT_EQ(curve.Evaluate(5), 0);
}

TEST(CurveTest, OneKeyIsFlat) {
    const Curve curve{{100, 7}};
    EXPECT_FLOAT_EQ(curve.Evaluate(0), 7);
    EXPECT_FLOAT_EQ(curve.Evaluate(1000), 7);
}

}  // namespace
