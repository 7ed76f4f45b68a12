/*
 * Supplies the scalar, vector and quaternion arithmetic that is too long to inline. Angles are
 * taken and returned in degrees and turned into radians around the calls into portable::.
 * Rotations build on each other: Euler multiplies three AngleAxis turns, LookRotation and
 * eulerAngles go through a 3x3 matrix, and RotateTowards measures with Angle and then steps with
 * Slerp. Degenerate input such as a zero direction mostly gets a fixed answer, so that no division
 * by zero follows.
 */
#include "engine/Math.h"
#include "engine/PortableMath.h"

#include <algorithm>

namespace engine {

float Clamp(float value, float min, float max) {
    // The upper bound is applied last, so max wins if min is above it.
    return std::min(std::max(value, min), max);
}
float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float InverseLerp(float a, float b, float value) {
    // Equal ends would divide by zero. Reversed ends work: from 10 to 0, the value 2.5 gives 0.75.
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    // Snapping within the last step prevents overshoot; a negative maxDelta moves away from the
    // target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Repeat360(float degrees) {
    float r = portable::Fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative remainder plus 360 can round to exactly 360, which must read as 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference -340 becomes 20; from 10 to 350 it is 340 and becomes -20.
    float d = Repeat360(target - current);
    return d > 180.0f ? d - 360.0f : d;
}

float Sign(float value) {
    return value >= 0.0f ? 1.0f : -1.0f;
}

Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * Clamp01(t);
}

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    const Vector3 delta = target - current;
    const float distance = delta.magnitude();
    // The zero test still matters when maxDistanceDelta is negative, as the division below needs a
    // length.
    if (distance <= maxDistanceDelta || distance == 0.0f) return target;
    return current + delta / distance * maxDistanceDelta;
}

Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    const float sqr = planeNormal.sqrMagnitude();
    // Dividing by the squared length lets the normal have any length; one too short to give a
    // direction leaves v unchanged.
    if (sqr < 1e-12f) return v;
    return v - planeNormal * (Dot(v, planeNormal) / sqr);
}

Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    const float m = v.magnitude();
    return m > maxLength ? v * (maxLength / m) : v;
}

float Angle(Vector3 from, Vector3 to) {
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can carry the cosine just past 1 or -1, outside the arc cosine's domain.
    return portable::Acos(Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * kRad2Deg;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = axis.normalized();
    // A quaternion holds half the angle: 90 degrees about up gives (0, 0.7071, 0, 0.7071).
    const float half = degrees * kDeg2Rad * 0.5f;
    const auto [s, c] = portable::SinCos(half);
    return {n.x * s, n.y * s, n.z * s, c};
}

Quaternion Quaternion::Euler(Vector3 degrees) {
    const Quaternion qx = AngleAxis(degrees.x, Vector3::right());
    const Quaternion qy = AngleAxis(degrees.y, Vector3::up());
    const Quaternion qz = AngleAxis(degrees.z, Vector3::forward());
    // The rightmost factor acts on a vector first, hence Z, X, Y.
    return qy * qx * qz;
}

namespace {

// Rotation matrix element (row, column) of a unit quaternion.
struct Matrix3 {
    float m[3][3];
};

// Needs a unit quaternion. The columns are where the right, up and forward axes end up.
Matrix3 ToMatrix(Quaternion q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {{{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
             {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
             {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}}};
}

// Each branch takes the root for a component that is well away from zero and divides by s, four
// times that component. A half turn about Y has diagonal (-1, 1, -1) and trace -1, so the third
// branch runs with s = 4 and y = 1.
Quaternion FromMatrix(const Matrix3& r) {
    const auto& m = r.m;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    Quaternion q;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s, 0.25f * s};
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2;
        q = {0.25f * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[2][1] - m[1][2]) / s};
    } else if (m[1][1] > m[2][2]) {
        const float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2;
        q = {(m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s};
    } else {
        const float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2;
        q = {(m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s, (m[1][0] - m[0][1]) / s};
    }
    return q.normalized();
}

}  // namespace

// The matrix of Euler() is Ry * Rx * Rz, whose element (1,2) is -sin(x).
Vector3 Quaternion::eulerAngles() const {
    const Matrix3 matrix = ToMatrix(normalized());
    const auto& m = matrix.m;
    const float sinX = Clamp(-m[1][2], -1.0f, 1.0f);
    // The arc sine keeps x within 90 degrees of level, so Euler(100, 0, 0) reads back as (80, 180,
    // 180), the same rotation.
    float x = portable::Asin(sinX), y, z;
    if (std::fabs(sinX) < 0.99999f) {
        y = portable::Atan2(m[0][2], m[2][2]);
        z = portable::Atan2(m[1][0], m[1][1]);
    } else {  // gimbal lock: put all of the free turn into Y
        // The elements used above carry a factor cos(x), which vanishes here. With z taken as 0
        // the first column is (cos y, 0, -sin y).
        y = portable::Atan2(-m[2][0], m[0][0]);
        z = 0;
    }
    return {Repeat360(x * kRad2Deg), Repeat360(y * kRad2Deg), Repeat360(z * kRad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-12f) return identity();
    Vector3 r = Cross(up, f).normalized();
    // An up parallel to forward leaves no sideways axis, so world up is tried, then a fixed right
    // for a vertical forward.
    if (r.sqrMagnitude() < 1e-12f) r = Cross(Vector3::up(), f).normalized();
    if (r.sqrMagnitude() < 1e-12f) r = Vector3::right();
    const Vector3 u = Cross(f, r);
    return FromMatrix({{{r.x, u.x, f.x}, {r.y, u.y, f.y}, {r.z, u.z, f.z}}});
}

float Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    const float d = std::min(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
    // Rotations less than about 0.16 degrees apart count as equal, which also makes RotateTowards
    // finish on its target.
    return d > 0.999999f ? 0.0f : 2.0f * portable::Acos(d) * kRad2Deg;
}

Quaternion Slerp(Quaternion a, Quaternion b, float t) {
    t = Clamp01(t);
    float cosTheta = Dot(a, b);
    // Negating one end keeps its rotation but takes the shorter arc.
    if (cosTheta < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    // Nearly equal ends make sin(theta) too small to divide by; a straight blend, normalised, is
    // close enough.
    if (cosTheta > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}
            .normalized();
    }
    const float theta = portable::Acos(cosTheta);
    const float sa = portable::Sin((1 - t) * theta) / portable::Sin(theta);
    const float sb = portable::Sin(t * theta) / portable::Sin(theta);
    return {a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb};
}

Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a step of 30, t is 1/3. Slerp clamps a negative step to 0, so from
    // stays put.
    return Slerp(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

}  // namespace engine
