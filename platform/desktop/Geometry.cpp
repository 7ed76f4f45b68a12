#include "desktop/Geometry.h"

#include <array>
#include <cmath>

#include "desktop/Shaders.h"

namespace desktop {

namespace {

using engine::Vector3;

Vertex Make(Vector3 p, Vector3 n, const FaceLook& look, const std::array<float, 4>& detail) {
    return {p, n, look.colour, static_cast<float>(look.material), detail};
}

std::array<float, 4> Local(Vector3 p) {
    return {p.x, p.y, p.z, 0};
}

void UnitQuad(Mesher& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, const FaceLook& look = {}) {
    m.Quad(a, b, c, d, look, {Local(a), Local(b), Local(c), Local(d)});
}

constexpr int kWheelSegments = 28;
constexpr float kRimRadius = 0.64f;  // of the tyre's

Vector3 OnCircle(float angle, float radius, float x) {
    return {x, radius * std::cos(angle), radius * std::sin(angle)};
}

float Angle(int segment, int segments) {
    return 2 * engine::kPi * static_cast<float>(segment) / static_cast<float>(segments);
}

// A ring of quads about the X axis between two (x, radius) points of a wheel's profile, with
// normals that point away from the axis as the profile turns.
void Lathe(Mesher& m, float x0, float r0, float x1, float r1, Vector3 profileNormal,
           const FaceLook& look, float shadeEvery = 0) {
    for (int s = 0; s < kWheelSegments; ++s) {
        const float a = Angle(s, kWheelSegments), b = Angle(s + 1, kWheelSegments);
        FaceLook l = look;
        if (shadeEvery > 0 && s % 2 == 1) l.colour = l.colour * shadeEvery;
        auto normal = [&](float angle) {
            return Vector3{profileNormal.x, profileNormal.y * std::cos(angle),
                           profileNormal.y * std::sin(angle)}
                .normalized();
        };
        const Vector3 p[4] = {OnCircle(a, r0, x0), OnCircle(b, r0, x0), OnCircle(b, r1, x1),
                              OnCircle(a, r1, x1)};
        const Vector3 n[4] = {normal(a), normal(b), normal(b), normal(a)};
        Vertex v[4];
        for (int k = 0; k < 4; ++k) v[k] = Make(p[k], n[k], l, Local(p[k]));
        m.Triangle(v[0], v[1], v[2]);
        m.Triangle(v[0], v[2], v[3]);
    }
}

}  // namespace

void Mesher::Triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
}

void Mesher::Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, const FaceLook& look,
                  const std::array<std::array<float, 4>, 4>& details) {
    const Vector3 n = engine::Cross(b - a, c - a).normalized();
    const Vertex va = Make(a, n, look, details[0]), vb = Make(b, n, look, details[1]),
                 vc = Make(c, n, look, details[2]), vd = Make(d, n, look, details[3]);
    Triangle(va, vb, vc);
    Triangle(va, vc, vd);
}

void Mesher::Box(const Matrix4& pose, Vector3 size, const std::array<FaceLook, 6>& faces) {
    const Vector3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            const float s = side == 0 ? -1.0f : 1.0f;
            auto corner = [&](float u, float v) {
                float c[3];
                c[axis] = s;
                c[(axis + 1) % 3] = u;
                c[(axis + 2) % 3] = v;
                return Vector3{c[0] * h.x, c[1] * h.y, c[2] * h.z};
            };
            // Counter-clockwise seen from outside, on either side: the face's normal points out.
            using Corners = std::array<Vector3, 4>;
            const Corners local =
                side == 0 ? Corners{corner(-1, -1), corner(-1, 1), corner(1, 1), corner(1, -1)}
                          : Corners{corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
            Vector3 world[4];
            for (int k = 0; k < 4; ++k) world[k] = pose.TransformPoint(local[k]);
            Quad(world[0], world[1], world[2], world[3],
                 faces[static_cast<std::size_t>(axis * 2 + side)],
                 {Local(local[0]), Local(local[1]), Local(local[2]), Local(local[3])});
        }
}

void Mesher::Box(const Matrix4& pose, Vector3 size, const FaceLook& all) {
    Box(pose, size, {all, all, all, all, all, all});
}

void Mesher::Cone(Vector3 base, float radius, float top, float height, int segments,
                  const FaceLook& look) {
    const float slope = (radius - top) / height;
    for (int s = 0; s < segments; ++s) {
        const float a = Angle(s, segments), b = Angle(s + 1, segments);
        const Vector3 da{std::cos(a), 0, std::sin(a)}, db{std::cos(b), 0, std::sin(b)};
        const Vector3 na = Vector3{da.x, slope, da.z}.normalized(),
                      nb = Vector3{db.x, slope, db.z}.normalized();
        const Vector3 up{0, height, 0};
        const Vertex a0 = Make(base + da * radius, na, look, {}),
                     b0 = Make(base + db * radius, nb, look, {});
        const Vertex a1 = Make(base + up + da * top, na, look, {}),
                     b1 = Make(base + up + db * top, nb, look, {});
        Triangle(a0, b0, b1);
        if (top > 0) Triangle(a0, b1, a1);
    }
}

std::vector<Vertex> UnitBox() {
    Mesher m;
    m.Box(Matrix4::Identity(), {1, 1, 1}, FaceLook{});
    // The detail of a unit box is its position from -0.5 to 0.5: the draw's scale makes metres.
    return m.vertices;
}

std::vector<Vertex> UnitSphere() {
    Mesher m;
    constexpr int kRings = 12, kSegments = 20;
    auto point = [](int ring, int segment) {
        const float theta = engine::kPi * static_cast<float>(ring) / kRings;
        const float phi = Angle(segment, kSegments);
        return Vector3{std::sin(theta) * std::cos(phi), std::cos(theta),
                       std::sin(theta) * std::sin(phi)};
    };
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const Vector3 p[4] = {point(r, s), point(r + 1, s), point(r + 1, s + 1),
                                  point(r, s + 1)};
            Vertex v[4];
            for (int k = 0; k < 4; ++k) v[k] = Make(p[k], p[k], {}, Local(p[k]));
            m.Triangle(v[0], v[1], v[2]);
            m.Triangle(v[0], v[2], v[3]);
        }
    return m.vertices;
}

std::vector<Vertex> UnitTube() {
    Mesher m;
    constexpr int kSegments = 20;
    for (int s = 0; s < kSegments; ++s) {
        const float a = Angle(s, kSegments), b = Angle(s + 1, kSegments);
        const Vector3 da{std::cos(a), 0, std::sin(a)}, db{std::cos(b), 0, std::sin(b)};
        const Vector3 p[4] = {da + Vector3{0, -0.5f, 0}, db + Vector3{0, -0.5f, 0},
                              db + Vector3{0, 0.5f, 0}, da + Vector3{0, 0.5f, 0}};
        const Vector3 n[4] = {da, db, db, da};
        Vertex v[4];
        for (int k = 0; k < 4; ++k) v[k] = Make(p[k], n[k], {}, Local(p[k]));
        m.Triangle(v[0], v[1], v[2]);
        m.Triangle(v[0], v[2], v[3]);
        for (float y : {-0.5f, 0.5f}) {
            const Vector3 c{0, y, 0};
            const Vertex vc = Make(c, {0, y * 2, 0}, {}, Local(c));
            m.Triangle(vc, Make(da + c, {0, y * 2, 0}, {}, Local(da + c)),
                       Make(db + c, {0, y * 2, 0}, {}, Local(db + c)));
        }
    }
    return m.vertices;
}

std::vector<Vertex> UnitTyre() {
    Mesher m;
    const FaceLook rubber{{1, 1, 1}, material::kMatte};
    // The profile from the inner sidewall over the rounded shoulders and the tread to the outer.
    const struct {
        float x, r;
        Vector3 n;
    } profile[] = {{-0.5f, kRimRadius, {-1, 0.1f, 0}}, {-0.5f, 0.9f, {-1, 0.3f, 0}},
                   {-0.42f, 1.0f, {-0.4f, 1, 0}},      {0.42f, 1.0f, {0.4f, 1, 0}},
                   {0.5f, 0.9f, {1, 0.3f, 0}},         {0.5f, kRimRadius, {1, 0.1f, 0}}};
    for (std::size_t i = 0; i + 1 < std::size(profile); ++i) {
        const bool tread = i == 2;
        Lathe(m, profile[i].x, profile[i].r, profile[i + 1].x, profile[i + 1].r,
              (profile[i].n + profile[i + 1].n) * 0.5f, rubber, tread ? 0.55f : 0.0f);
    }
    return m.vertices;
}

std::vector<Vertex> UnitRim() {
    Mesher m;
    const FaceLook metal{{1, 1, 1}, material::kMetal};
    const FaceLook dark{{0.25f, 0.25f, 0.27f}, material::kPaint};
    for (float x : {-0.46f, 0.46f}) {
        const float out = x > 0 ? 1.0f : -1.0f;
        // The dish, the hub standing proud of it, and five spokes between hub and rim.
        for (int s = 0; s < kWheelSegments; ++s) {
            const float a = Angle(s, kWheelSegments), b = Angle(s + 1, kWheelSegments);
            UnitQuad(m, OnCircle(a, kRimRadius, x), OnCircle(b, kRimRadius, x),
                     OnCircle(b, 0.5f, x - out * 0.05f), OnCircle(a, 0.5f, x - out * 0.05f), metal);
            UnitQuad(m, OnCircle(a, 0.5f, x - out * 0.05f), OnCircle(b, 0.5f, x - out * 0.05f),
                     OnCircle(b, 0.2f, x - out * 0.05f), OnCircle(a, 0.2f, x - out * 0.05f), dark);
            const Vector3 hub{x + out * 0.04f, 0, 0};
            m.Quad(hub, OnCircle(a, 0.2f, x - out * 0.05f), OnCircle(b, 0.2f, x - out * 0.05f), hub,
                   metal);
        }
        constexpr int kSpokes = 5;
        for (int k = 0; k < kSpokes; ++k) {
            // The first spoke points up (+Y) when the wheel has not turned.
            const float a = 2 * engine::kPi * static_cast<float>(k) / kSpokes;
            const Vector3 along{0, std::cos(a), std::sin(a)};
            const Vector3 across{0, -std::sin(a), std::cos(a)};
            const Vector3 base = Vector3{x - out * 0.03f, 0, 0} + along * 0.18f;
            const Vector3 tip = Vector3{x - out * 0.03f, 0, 0} + along * (kRimRadius * 0.98f);
            UnitQuad(m, base - across * 0.09f, tip - across * 0.13f, tip + across * 0.13f,
                     base + across * 0.09f, metal);
        }
    }
    return m.vertices;
}

}  // namespace desktop
