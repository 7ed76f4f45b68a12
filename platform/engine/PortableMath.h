// The simulation's transcendental functions, computed the same way on every build.
//
// Standard libraries differ in the last bit of sin, atan, exp, pow and the rest (GCC's glibc on
// the desktop, Emscripten's musl on the page), and one bit is enough for two builds of the game
// to drive apart. These are built from +, -, *, / and sqrt alone, which IEEE 754 rounds exactly
// on every machine, in double precision, with float arguments and results; compiled without
// contracted multiply-adds or fast-math, they give the same bits everywhere.
//
// Accuracy, against the standard library's double-precision functions rounded to float
// (tests/engine/PortableMathTest.cpp checks it over a table of ranges): at most 1 ulp for atan,
// atan2, asin, acos, exp, log, pow and hypot, and for sin, cos and tan with |x| < 10^6; up to
// |x| = 10^9 these stay within 2^-23 absolute, beyond that they are the same on every build but
// no longer accurate. Fmod is exact by definition, as every correct library's is.
//
// Bullet, compiled from source for both builds, calls these from its btScalar.h too, which is why
// this header stands alone (the standard library only, C++17) and uses an include guard: it is
// reached as "engine/PortableMath.h" from the engine and from Bullet's own headers.
#ifndef BUSGAME_ENGINE_PORTABLE_MATH_H
#define BUSGAME_ENGINE_PORTABLE_MATH_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace engine::portable {

namespace detail {

inline constexpr double kHalfPi = 1.57079632679489661923;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kLn2 = 0.693147180559945309417;
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

inline std::uint64_t ToBits(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}
inline double FromBits(std::uint64_t bits) {
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// 2^k for k in [-1022, 1023], from the exponent bits.
inline double TwoTo(int k) {
    return FromBits(static_cast<std::uint64_t>(k + 1023) << 52);
}

// Nearest integer, ties away from zero; |x| below 2^31.
inline int Nearest(double x) {
    return static_cast<int>(x < 0 ? x - 0.5 : x + 0.5);
}

// c[0] + z (c[1] + z (c[2] + ...)), from the last coefficient to the first.
template <int N>
inline double Horner(double z, const double (&c)[N]) {
    double p = c[N - 1];
    for (int i = N - 2; i >= 0; --i) p = c[i] + z * p;
    return p;
}

// x = k pi/2 + r with |r| <= pi/4 (a little more when |x| is large), pi/2 in three parts of 33
// bits each, so that k times each part is exact while k stays below 2^20.
struct Quadrant {
    int k;
    double r;
};
inline Quadrant ReduceHalfPi(double x) {
    // Far out, first brought back by an exact remainder of 2 pi as a double (no longer accurate
    // there, but the same everywhere; no simulation asks for the sine of a billion).
    if (std::fabs(x) > 1e9) x = std::fmod(x, 2 * kPi);
    constexpr double kTwoOverPi = 6.36619772367581382433e-01;
    constexpr double kPart1 = 1.57079632673412561417e+00;
    constexpr double kPart2 = 6.07710050630396597660e-11;
    constexpr double kPart3 = 2.02226624871116645580e-21;
    const int k = Nearest(x * kTwoOverPi);
    const double q = k;
    return {k, ((x - q * kPart1) - q * kPart2) - q * kPart3};
}

// Taylor series on |r| <= pi/4, to r^13 and r^14: the first term left out is below 2^-44 of
// the result.
inline double SinKernel(double r) {
    static constexpr double c[] = {-1.0 / 6,     1.0 / 120,       -1.0 / 5040,
                                   1.0 / 362880, -1.0 / 39916800, 1.0 / 6227020800};
    const double z = r * r;
    return r + r * z * Horner(z, c);
}
inline double CosKernel(double r) {
    static constexpr double c[] = {1.0 / 24,       -1.0 / 720,      1.0 / 40320,
                                   -1.0 / 3628800, 1.0 / 479001600, -1.0 / 87178291200};
    const double z = r * r;
    return 1 - z / 2 + z * z * Horner(z, c);
}

inline double Sin(double x) {
    if (!std::isfinite(x)) return kNaN;
    const Quadrant q = ReduceHalfPi(x);
    switch (q.k & 3) {
        case 0:
            return SinKernel(q.r);
        case 1:
            return CosKernel(q.r);
        case 2:
            return -SinKernel(q.r);
        default:
            return -CosKernel(q.r);
    }
}
inline double Cos(double x) {
    if (!std::isfinite(x)) return kNaN;
    const Quadrant q = ReduceHalfPi(x);
    switch (q.k & 3) {
        case 0:
            return CosKernel(q.r);
        case 1:
            return -SinKernel(q.r);
        case 2:
            return -CosKernel(q.r);
        default:
            return SinKernel(q.r);
    }
}

// atan on 0 <= x <= 1: atan(x) = atan(c) + atan((x - c) / (1 + x c)) with c the nearest eighth,
// which leaves |t| <= 1/16, then the series of atan(t) to t^11 (the first term left out is below
// 2^-51 of the result).
inline double AtanSmall(double x) {
    static constexpr double kAtanOfEighths[] = {0.0,
                                                0.12435499454676144,
                                                0.24497866312686414,
                                                0.35877067027057225,
                                                0.4636476090008061,
                                                0.5585993153435624,
                                                0.6435011087932844,
                                                0.7188299996216245,
                                                0.7853981633974483};
    static constexpr double c[] = {1.0 / 3, -1.0 / 5, 1.0 / 7, -1.0 / 9, 1.0 / 11};
    const int i = static_cast<int>(x * 8 + 0.5);
    const double eighth = i * 0.125;
    const double t = (x - eighth) / (1 + x * eighth);
    const double z = t * t;
    return kAtanOfEighths[i] + (t - t * z * Horner(z, c));
}
inline double Atan(double x) {
    if (std::isnan(x)) return x;
    const double a = std::fabs(x);
    const double r = a <= 1 ? AtanSmall(a) : kHalfPi - AtanSmall(1 / a);
    return x < 0 ? -r : r;
}

// The angle of (x, y) in (-pi, pi], with the signs of zeros and the infinities as C has them.
inline double Atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return kNaN;
    const double sy = std::signbit(y) ? -1.0 : 1.0;
    if (y == 0) return std::signbit(x) ? sy * kPi : sy * 0.0;
    if (x == 0) return sy * kHalfPi;
    if (std::isinf(x)) {
        if (std::isinf(y)) return sy * (x > 0 ? kPi / 4 : 3 * kPi / 4);
        return x > 0 ? sy * 0.0 : sy * kPi;
    }
    if (std::isinf(y)) return sy * kHalfPi;
    const double ax = std::fabs(x), ay = std::fabs(y);
    // The smaller over the larger, so the quotient neither overflows nor loses its bits.
    double a = ay <= ax ? AtanSmall(ay / ax) : kHalfPi - AtanSmall(ax / ay);
    if (x < 0) a = kPi - a;
    return sy * a;
}

// e^x: x = k ln 2 + r with |r| <= ln 2 / 2, e^r by its series to r^12 (the first term left out
// is below 2^-52 of the result).
inline double Exp(double x) {
    if (std::isnan(x)) return x;
    if (x > 709) return kInfinity;
    if (x < -745) return 0;
    static constexpr double c[] = {1.0,
                                   1.0,
                                   1.0 / 2,
                                   1.0 / 6,
                                   1.0 / 24,
                                   1.0 / 120,
                                   1.0 / 720,
                                   1.0 / 5040,
                                   1.0 / 40320,
                                   1.0 / 362880,
                                   1.0 / 3628800,
                                   1.0 / 39916800,
                                   1.0 / 479001600};
    constexpr double kLn2Hi = 6.93147180369123816490e-01;  // 32 bits: k kLn2Hi is exact
    constexpr double kLn2Lo = 1.90821492927058770002e-10;
    const int k = Nearest(x * (1 / kLn2));
    const double r = (x - k * kLn2Hi) - k * kLn2Lo;
    // 2^k in two halves, so that results below the smallest normal double come out right too.
    const int k1 = k / 2;
    return Horner(r, c) * TwoTo(k1) * TwoTo(k - k1);
}

// ln x: x = m 2^e with m in [sqrt(1/2), sqrt(2)), ln m = 2 atanh(s) with s = (m - 1) / (m + 1),
// |s| <= 0.172, by its series to s^17 (the first term left out is below 2^-48 of the result).
inline double Log(double x) {
    if (std::isnan(x) || x < 0) return kNaN;
    if (x == 0) return -kInfinity;
    if (std::isinf(x)) return x;
    int e = 0;
    if (x < 0x1p-1000) {  // subnormal: brought up first
        x *= 0x1p100;
        e = -100;
    }
    const std::uint64_t bits = ToBits(x);
    e += static_cast<int>(bits >> 52) - 1023;
    double m = FromBits((bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    if (m > 1.41421356237309504880) {
        m /= 2;
        ++e;
    }
    static constexpr double c[] = {1.0,      1.0 / 3,  1.0 / 5,  1.0 / 7, 1.0 / 9,
                                   1.0 / 11, 1.0 / 13, 1.0 / 15, 1.0 / 17};
    const double s = (m - 1) / (m + 1);
    return e * kLn2 + 2 * s * Horner(s * s, c);
}

inline bool IsOddInteger(double y) {
    return std::fabs(y) < 0x1p53 && std::floor(y) == y && std::fmod(y, 2) != 0;
}

// x^y as e^(y ln x), with the special values of C's pow.
inline double Pow(double x, double y) {
    if (y == 0 || x == 1) return 1;
    if (std::isnan(x) || std::isnan(y)) return kNaN;
    if (x == 0) {
        const bool odd = IsOddInteger(y);
        if (y < 0) return odd && std::signbit(x) ? -kInfinity : kInfinity;
        return odd ? x : 0.0;
    }
    // Whole powers by squaring, in double: a few roundings far below float's, and no logarithm.
    if (std::fabs(y) <= 64 && std::floor(y) == y) {
        double base = x, r = 1;
        for (int n = static_cast<int>(std::fabs(y)); n != 0; n >>= 1) {
            if (n & 1) r *= base;
            base *= base;
        }
        return y < 0 ? 1 / r : r;
    }
    if (x < 0) {
        if (std::isinf(y)) return Pow(-x, y);
        if (std::floor(y) != y) return kNaN;
        const double r = Pow(-x, y);
        return IsOddInteger(y) ? -r : r;
    }
    if (std::isinf(y)) return (x > 1) == (y > 0) ? kInfinity : 0.0;
    return Exp(y * Log(x));
}

}  // namespace detail

inline float Sin(float x) {
    return static_cast<float>(detail::Sin(x));
}
inline float Cos(float x) {
    return static_cast<float>(detail::Cos(x));
}
// Both of one angle, reduced once: the same bits as Sin and Cos, for about the price of one.
struct SineCosine {
    float sin, cos;
};
inline SineCosine SinCos(float x) {
    if (!std::isfinite(x))
        return {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
    const detail::Quadrant q = detail::ReduceHalfPi(x);
    const double s = detail::SinKernel(q.r), c = detail::CosKernel(q.r);
    switch (q.k & 3) {
        case 0:
            return {static_cast<float>(s), static_cast<float>(c)};
        case 1:
            return {static_cast<float>(c), static_cast<float>(-s)};
        case 2:
            return {static_cast<float>(-s), static_cast<float>(-c)};
        default:
            return {static_cast<float>(-c), static_cast<float>(s)};
    }
}
inline float Tan(float x) {
    if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
    const detail::Quadrant q = detail::ReduceHalfPi(x);
    const double s = detail::SinKernel(q.r), c = detail::CosKernel(q.r);
    return static_cast<float>(q.k & 1 ? -c / s : s / c);
}
inline float Atan(float x) {
    return static_cast<float>(detail::Atan(x));
}
inline float Atan2(float y, float x) {
    return static_cast<float>(detail::Atan2(y, x));
}
// asin and acos through atan2 of the triangle's two sides; (1 - x)(1 + x) keeps its bits near 1.
inline float Asin(float x) {
    const double d = x;
    if (!(std::fabs(d) <= 1)) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(detail::Atan2(d, std::sqrt((1 - d) * (1 + d))));
}
inline float Acos(float x) {
    const double d = x;
    if (!(std::fabs(d) <= 1)) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(detail::Atan2(std::sqrt((1 - d) * (1 + d)), d));
}
inline float Exp(float x) {
    return static_cast<float>(detail::Exp(x));
}
inline float Log(float x) {
    return static_cast<float>(detail::Log(x));
}
inline float Pow(float x, float y) {
    return static_cast<float>(detail::Pow(x, y));
}
// The remainder of x / y is exact (always representable), so every correct library gives it.
inline float Fmod(float x, float y) {
    return std::fmod(x, y);
}
inline float Hypot(float x, float y) {
    const double dx = x, dy = y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}
inline float Hypot(float x, float y, float z) {
    const double dx = x, dy = y, dz = z;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

}  // namespace engine::portable

#endif  // BUSGAME_ENGINE_PORTABLE_MATH_H
