/*
 * Checks the engine's portable math functions in four ways. Dense sweeps over ranges compare them
 * with the standard library's double results rounded to float and count the error in units in the
 * last place. A grid does the same for the two-argument arctangent, and the paired sine and cosine
 * must equal the single calls. Tables then cover zeros, infinities, domain errors and a few exact
 * bit patterns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "engine/PortableMath.h"

namespace {

namespace portable = engine::portable;

// Distance in units in the last place between two finite floats of any sign.
std::int64_t UlpsApart(float a, float b) {
    // Turns a float's bits into an integer that grows with the float, so neighbouring floats
    // differ by 1. A negative float's bits, read as an integer, grow as the float falls, and the
    // subtraction reverses that: INT32_MIN + 5 becomes -5. Both zeros become 0.
    auto ordered = [](float f) {
        std::int32_t i;
        std::memcpy(&i, &f, sizeof i);
        return i < 0 ? std::int64_t{INT32_MIN} - i : std::int64_t{i};
    };
    // Needs 64 bits: the largest float and its negative lie more than 4 billion steps apart, too
    // many for 32.
    const std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

// A function of one argument over a range, against the standard library's double-precision
// function rounded to float: never more than so many ulp apart (or an absolute error near zero,
// where the result's ulp is smaller than any rounding before it), and rounded the same way in all
// but one sample in a thousand, which an error of a tenth of an ulp would already break.
struct Range {
    std::string name;
    std::function<float(float)> portable;
    // Called with the same float widened to double, so its result is rounded to float only once.
    std::function<double(double)> reference;
    // Both ends are sampled, so the function must be defined at each of them.
    float from, to;
    std::int64_t ulps;
    // Left at 0, it lets only equal results skip the ulp count.
    double absolute = 0;
};

class PortableMathRange : public testing::TestWithParam<Range> {};

TEST_P(PortableMathRange, StaysWithinItsUlpsOfTheStandardLibrary) {
    const Range& r = GetParam();
    // One more than an even number of steps: the first sample is r.from, the last is r.to, and a
    // range symmetric about zero has a sample in the middle.
    constexpr int kSamples = 200001;
    std::int64_t worst = 0;
    float worstAt = r.from;
    int roundedOtherwise = 0;
    for (int i = 0; i < kSamples; ++i) {
        const float x = r.from + (r.to - r.from) * (static_cast<float>(i) / (kSamples - 1));
        const float expected = static_cast<float>(r.reference(x));
        const float got = r.portable(x);
        // An equal result leaves here as well, its error being 0. A NaN fails the comparison and
        // goes on to the ulp count, where its bits put it far from an ordinary result.
        if (std::fabs(static_cast<double>(got) - expected) <= r.absolute) continue;
        const std::int64_t apart = UlpsApart(got, expected);
        // Counts a miss of a single ulp too. A function can therefore stay within its worst case
        // and still fail for being off too often.
        if (apart != 0) ++roundedOtherwise;
        if (apart > worst) {
            worst = apart;
            worstAt = x;
        }
    }
    EXPECT_LE(worst, r.ulps) << r.name << " is " << worst << " ulp off at " << worstAt;
    // Integer division: at most 200 of the 200001 samples may differ.
    EXPECT_LE(roundedOtherwise, kSamples / 1000) << r.name << " rounds otherwise too often";
}

// Shared by the three sine rows of the table.
float Sin(float x) {
    return portable::Sin(x);
}
float Cos(float x) {
    return portable::Cos(x);
}

// The ranges follow the functions' edges. The first tan range stops short of the pole at about
// 1.5708; the wide one crosses many poles and is allowed 2 ulp. exp(-87) is just above the
// smallest normal float, and the next row carries on down to subnormal results. pow_root works out
// its exponent in float for both sides, so the reference sees the same rounded value and not an
// exact -50.
INSTANTIATE_TEST_SUITE_P(
    Table, PortableMathRange,
    testing::Values(
        Range{"sin", Sin, [](double x) { return std::sin(x); }, -7, 7, 1, 1e-45},
        Range{"sin_far", Sin, [](double x) { return std::sin(x); }, -1e6f, 1e6f, 1, 1e-45},
        Range{"sin_tiny", Sin, [](double x) { return std::sin(x); }, -1e-3f, 1e-3f, 1},
        Range{"cos", Cos, [](double x) { return std::cos(x); }, -7, 7, 1, 1e-45},
        Range{"cos_far", Cos, [](double x) { return std::cos(x); }, -1e6f, 1e6f, 1, 1e-45},
        Range{"tan", [](float x) { return portable::Tan(x); }, [](double x) { return std::tan(x); },
              -1.5f, 1.5f, 1},
        Range{"tan_wide", [](float x) { return portable::Tan(x); },
              [](double x) { return std::tan(x); }, -100, 100, 2},
        Range{"atan", [](float x) { return portable::Atan(x); },
              [](double x) { return std::atan(x); }, -4, 4, 1},
        Range{"atan_wide", [](float x) { return portable::Atan(x); },
              [](double x) { return std::atan(x); }, -1e6f, 1e6f, 1},
        Range{"asin", [](float x) { return portable::Asin(x); },
              [](double x) { return std::asin(x); }, -1, 1, 1},
        Range{"acos", [](float x) { return portable::Acos(x); },
              [](double x) { return std::acos(x); }, -1, 1, 1},
        Range{"exp", [](float x) { return portable::Exp(x); }, [](double x) { return std::exp(x); },
              -87, 88, 1},
        Range{"exp_subnormal", [](float x) { return portable::Exp(x); },
              [](double x) { return std::exp(x); }, -103, -87, 1},
        Range{"log", [](float x) { return portable::Log(x); }, [](double x) { return std::log(x); },
              1e-6f, 10, 1},
        Range{"log_wide", [](float x) { return portable::Log(x); },
              [](double x) { return std::log(x); }, 1, 3e38f, 1},
        Range{"pow_10", [](float x) { return portable::Pow(x, 10); },
              [](double x) { return std::pow(x, 10.0); }, 0, 1.5f, 1, 1e-45},
        Range{"pow_root", [](float x) { return portable::Pow(x, -1.0f / 0.02f); },
              [](double x) { return std::pow(x, static_cast<double>(-1.0f / 0.02f)); }, 1, 1.3f, 1,
              1e-45}),
    [](const testing::TestParamInfo<Range>& info) { return info.param.name; });

// The steps through zero put samples on both axes and at the origin as well as inside the four
// quadrants.
TEST(PortableMathTest, Atan2CoversEveryQuadrantAsTheStandardLibraryDoes) {
    std::int64_t worst = 0;
    for (int i = -200; i <= 200; ++i)
        for (int j = -200; j <= 200; ++j) {
            const float y = i * 0.37f, x = j * 0.53f;
            // Widening the arguments picks the double overload, so the reference is more precise
            // than the float under test.
            const float expected = static_cast<float>(std::atan2(double{y}, double{x}));
            worst = std::max(worst, UlpsApart(portable::Atan2(y, x), expected));
        }
    EXPECT_LE(worst, 1);
}

// Equality is exact: code may swap one paired call for two single ones without changing a result.
// The sweep reaches about 7310 radians either way, far beyond one turn.
TEST(PortableMathTest, SinCosGivesTheBitsOfSinAndCos) {
    for (int i = -100000; i <= 100000; ++i) {
        const float x = i * 0.0731f;
        const auto [s, c] = portable::SinCos(x);
        // ASSERT stops at the first difference, where EXPECT could print up to 200001 of them.
        ASSERT_EQ(s, portable::Sin(x)) << x;
        ASSERT_EQ(c, portable::Cos(x)) << x;
    }
    EXPECT_TRUE(std::isnan(portable::SinCos(INFINITY).sin));
}

TEST(PortableMathTest, SpecialValuesAreCs) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float got, expected;
    };
    // Signed zeros matter here: atan2 of +0 and -1 is pi, but of -0 and -1 it is minus pi. Some
    // expected values come from the standard library's float functions, the rest are written out.
    const std::vector<Case> cases = {
        {"atan2(+0, -1)", portable::Atan2(0.0f, -1), std::atan2(0.0f, -1.0f)},
        {"atan2(-0, -1)", portable::Atan2(-0.0f, -1), std::atan2(-0.0f, -1.0f)},
        {"atan2(-0, +1)", portable::Atan2(-0.0f, 1), std::atan2(-0.0f, 1.0f)},
        {"atan2(1, 0)", portable::Atan2(1, 0), std::atan2(1.0f, 0.0f)},
        {"atan2(-1, -0)", portable::Atan2(-1, -0.0f), std::atan2(-1.0f, -0.0f)},
        {"atan2(inf, -inf)", portable::Atan2(inf, -inf), std::atan2(inf, -inf)},
        {"atan2(-2, inf)", portable::Atan2(-2, inf), std::atan2(-2.0f, inf)},
        {"atan2(2, -inf)", portable::Atan2(2, -inf), std::atan2(2.0f, -inf)},
        {"atan(inf)", portable::Atan(inf), std::atan(inf)},
        {"asin(-1)", portable::Asin(-1), std::asin(-1.0f)},
        {"acos(-1)", portable::Acos(-1), std::acos(-1.0f)},
        {"acos(1)", portable::Acos(1), 0.0f},
        {"exp(0)", portable::Exp(0), 1.0f},
        {"exp(-inf)", portable::Exp(-inf), 0.0f},
        {"exp(100)", portable::Exp(100), inf},
        {"log(1)", portable::Log(1), 0.0f},
        {"log(0)", portable::Log(0), -inf},
        {"log(inf)", portable::Log(inf), inf},
        {"pow(0, 0)", portable::Pow(0, 0), 1.0f},
        {"pow(-2, 3)", portable::Pow(-2, 3), -8.0f},
        {"pow(-2, -2)", portable::Pow(-2, -2), 0.25f},
        {"pow(-0, -1)", portable::Pow(-0.0f, -1), -inf},
        {"pow(0, -2)", portable::Pow(0, -2), inf},
        {"pow(-0, 3)", portable::Pow(-0.0f, 3), -0.0f},
        {"pow(-1, inf)", portable::Pow(-1, inf), 1.0f},
        {"pow(0.5, inf)", portable::Pow(0.5f, inf), 0.0f},
        {"pow(2, -inf)", portable::Pow(2, -inf), 0.0f},
        {"pow(inf, -1)", portable::Pow(inf, -1), 0.0f},
        {"pow(2, 10)", portable::Pow(2, 10), 1024.0f},
        {"fmod(7.5, 2)", portable::Fmod(7.5f, 2), 1.5f},
        {"fmod(-7.5, 2)", portable::Fmod(-7.5f, 2), -1.5f},
        {"hypot(3, 4)", portable::Hypot(3, 4), 5.0f},
        {"hypot(2, 3, 6)", portable::Hypot(2, 3, 6), 7.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected) << c.what;
        // 0.0f == -0.0f is true, so the line above would accept a zero of the wrong sign, as in
        // pow(-0, 3).
        EXPECT_EQ(std::signbit(c.got), std::signbit(c.expected)) << c.what << "'s sign";
    }
    // Kept apart from the cases above because a NaN compares unequal even to itself.
    const std::vector<std::pair<const char*, float>> nans = {
        {"sin(inf)", portable::Sin(inf)},          {"cos(-inf)", portable::Cos(-inf)},
        {"tan(inf)", portable::Tan(inf)},          {"asin(1.5)", portable::Asin(1.5f)},
        {"acos(-2)", portable::Acos(-2)},          {"log(-1)", portable::Log(-1)},
        {"pow(-2, 0.5)", portable::Pow(-2, 0.5f)}, {"atan2(nan, 1)", portable::Atan2(NAN, 1)},
    };
    for (const auto& [what, value] : nans) EXPECT_TRUE(std::isnan(value)) << what;
}

// The exact bits a few calls give, the same on the desktop (GCC, x86-64) and on the page (clang,
// WebAssembly): a change of the routines or of how they are compiled (a contracted multiply-add,
// fast-math) shows here before it parts two builds of the game.
TEST(PortableMathTest, GivesTheBitsEveryBuildGives) {
    // Copies the representation, so the comparison below has no tolerance and a change in the last
    // bit fails.
    auto bits = [](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    const std::vector<std::tuple<const char*, float, std::uint32_t>> cases = {
        {"sin(1)", portable::Sin(1.0f), 0x3f576aa4},
        {"cos(2.5)", portable::Cos(2.5f), 0xbf4d17bf},
        {"tan(0.7)", portable::Tan(0.7f), 0x3f57a036},
        {"atan(0.3)", portable::Atan(0.3f), 0x3e9539d4},
        {"atan2(-0.4, -3)", portable::Atan2(-0.4f, -3.0f), 0xc0409421},
        {"asin(0.9)", portable::Asin(0.9f), 0x3f8f549b},
        {"acos(-0.2)", portable::Acos(-0.2f), 0x3fe2d5f3},
        {"exp(-1.7)", portable::Exp(-1.7f), 0x3e3b1163},
        {"log(3.1)", portable::Log(3.1f), 0x3f90d1c9},
        {"pow(0.97, 50)", portable::Pow(0.97f, 50.0f), 0x3e5f4c9d},
    };
    // EXPECT goes on after a failure, so one run names each function whose bits have moved.
    for (const auto& [what, value, expected] : cases) EXPECT_EQ(bits(value), expected) << what;
}

}  // namespace
