#include "desktop/World.h"

#include <cmath>
#include <cstring>
#include <random>
#include <utility>

#include "desktop/Shaders.h"

namespace desktop {

namespace {

using engine::Vector3;

constexpr float kGroundHalfSize = 6000;
constexpr float kKerbWidth = 0.5f, kKerbHeight = 0.2f;
constexpr float kPillarSpacing = 16;  // m between pillars at the least
constexpr float kPillarWidth = 1.3f;
const Vector3 kConcreteColour{0.66f, 0.64f, 0.6f};

Vector3 Axis(const Matrix4& pose, int axis) {
    return Vector3{pose.at(0, axis), pose.at(1, axis), pose.at(2, axis)};
}

Vector3 Origin(const Matrix4& pose) {
    return Vector3{pose.at(0, 3), pose.at(1, 3), pose.at(2, 3)};
}

// The top carries the road's own coordinates: metres across from the middle and along.
void AddDeckBox(Mesher& m, const DeckShape& deck) {
    const FaceLook concrete{kConcreteColour, material::kConcrete};
    const Vector3 h = deck.size * 0.5f;
    std::array<FaceLook, 6> faces{concrete, concrete, concrete, concrete, concrete, concrete};
    faces[3].material = -1;  // the top, added below
    Mesher sides;
    sides.Box(deck.pose, deck.size, faces);
    for (const Vertex& v : sides.vertices)
        if (v.material >= 0) m.vertices.push_back(v);
    const FaceLook road{{1, 1, 1}, material::kRoad};
    auto top = [&](float x, float z) { return deck.pose.TransformPoint({x, h.y, z}); };
    auto detail = [&](float x, float z) {
        return std::array<float, 4>{x, z + h.z, h.x, static_cast<float>(deck.surface)};
    };
    m.Quad(top(-h.x, -h.z), top(-h.x, h.z), top(h.x, h.z), top(h.x, -h.z), road,
           {detail(-h.x, -h.z), detail(-h.x, h.z), detail(h.x, h.z), detail(h.x, -h.z)});
    const bool paved = deck.surface % surface::kRampFlag <= surface::kConcrete;
    if (!paved) return;
    const FaceLook kerb{{1, 1, 1}, material::kKerb};
    for (float side : {-1.0f, 1.0f}) {
        const Matrix4 at = deck.pose * Matrix4::Translation({side * (h.x - kKerbWidth / 2),
                                                             h.y + kKerbHeight / 2, 0});
        m.Box(at, {kKerbWidth, kKerbHeight, deck.size.z}, kerb);
    }
}

// A column under the middle of the deck down to the ground, with a beam across under the deck.
void AddPillar(Mesher& m, const DeckShape& deck, Vector3 under, float groundY) {
    const float height = under.y - groundY;
    if (height < 1) return;
    const FaceLook concrete{kConcreteColour, material::kConcrete};
    const Vector3 across = Axis(deck.pose, 0).normalized();
    const Vector3 flatAcross = Vector3{across.x, 0, across.z}.normalized();
    const engine::Quaternion turn =
        engine::Quaternion::LookRotation(engine::Cross(flatAcross, Vector3::up()), Vector3::up());
    m.Box(Matrix4::Pose({under.x, groundY + height / 2, under.z}, turn),
          {kPillarWidth, height, kPillarWidth}, concrete);
    m.Box(Matrix4::Pose({under.x, under.y - 0.45f, under.z}, turn),
          {deck.size.x * 0.7f, 0.9f, kPillarWidth + 0.2f}, concrete);
    m.Box(Matrix4::Pose({under.x, groundY + 0.3f, under.z}, turn),
          {kPillarWidth + 1.2f, 0.6f, kPillarWidth + 1.2f}, concrete);
}

void AddPillars(Mesher& m, const std::vector<DeckShape>& decks, float groundY) {
    std::vector<Vector3> placed;
    for (const DeckShape& deck : decks) {
        const int count = std::max(1, static_cast<int>(deck.size.z / kPillarSpacing));
        for (int i = 0; i < count; ++i) {
            const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(count) - 0.5f;
            const Vector3 under = deck.pose.TransformPoint({0, -deck.size.y / 2, t * deck.size.z});
            bool near = false;
            for (const Vector3& p : placed)
                if (Vector3{p.x - under.x, 0, p.z - under.z}.magnitude() < kPillarSpacing * 0.8f)
                    near = true;
            if (near) continue;
            placed.push_back(under);
            AddPillar(m, deck, under, groundY);
        }
    }
}

void AddGround(Mesher& m, float groundY) {
    const float g = kGroundHalfSize;
    const FaceLook grass{{1, 1, 1}, material::kGrass};
    m.Quad({-g, groundY, -g}, {-g, groundY, g}, {g, groundY, g}, {g, groundY, -g}, grass);
}

bool UnderADeck(const std::vector<DeckShape>& decks, Vector3 p, float margin) {
    for (const DeckShape& d : decks) {
        const Vector3 rel = p - Origin(d.pose);
        const Vector3 x = Axis(d.pose, 0).normalized(), z = Axis(d.pose, 2).normalized();
        if (std::abs(rel.x * x.x + rel.z * x.z) < d.size.x / 2 + margin &&
            std::abs(rel.x * z.x + rel.z * z.z) < d.size.z / 2 + margin)
            return true;
    }
    return false;
}

void AddTree(Mesher& m, Vector3 at, float height, std::minstd_rand& random) {
    std::uniform_real_distribution<float> shade(0.75f, 1.2f);
    const FaceLook trunk{{0.35f, 0.24f, 0.14f}, material::kMatte};
    m.Cone(at, 0.22f, 0.16f, height * 0.4f, 4, trunk);
    const float k = shade(random);
    const FaceLook leaves{{0.12f * k, 0.3f * k, 0.1f * k}, material::kFoliage};
    const float r = height * 0.28f;
    m.Cone(at + Vector3{0, height * 0.25f, 0}, r, 0, height * 0.5f, 6, leaves);
    m.Cone(at + Vector3{0, height * 0.5f, 0}, r * 0.75f, 0, height * 0.5f, 6, leaves);
}

void AddTrees(Mesher& m, const std::vector<DeckShape>& decks, const Bounds& bounds, float groundY,
              int count) {
    std::minstd_rand random(1234567);
    const float margin = 260;
    std::uniform_real_distribution<float> x(bounds.min.x - margin, bounds.max.x + margin);
    std::uniform_real_distribution<float> z(bounds.min.z - margin, bounds.max.z + margin);
    std::uniform_real_distribution<float> height(5, 13);
    std::uniform_real_distribution<float> spread(-14, 14);
    // Trees grow in clumps, away from the pillars and the shadows of the decks.
    for (int placed = 0, tries = 0; placed < count && tries < count * 6; ++tries) {
        const Vector3 centre{x(random), groundY, z(random)};
        for (int k = 0; k < 5 && placed < count; ++k) {
            const Vector3 at = centre + Vector3{spread(random), 0, spread(random)};
            if (UnderADeck(decks, at, 9)) continue;
            AddTree(m, at, height(random), random);
            ++placed;
        }
    }
}

// Rings of hills around the course, fading into the haze.
void AddHills(Mesher& m, const Bounds& bounds, float groundY) {
    const Vector3 centre = bounds.centre();
    const float reach = std::max(bounds.size().x, bounds.size().z) / 2;
    constexpr int kSegments = 120;
    for (int ring = 0; ring < 2; ++ring) {
        const float inner = reach + (ring == 0 ? 700.0f : 1500.0f);
        const float ridge = inner + (ring == 0 ? 350.0f : 600.0f);
        const float outer = ridge + (ring == 0 ? 400.0f : 700.0f);
        const FaceLook look{ring == 0 ? Vector3{0.2f, 0.34f, 0.16f} : Vector3{0.3f, 0.4f, 0.36f},
                            material::kFoliage};
        for (int s = 0; s < kSegments; ++s) {
            auto at = [&](int segment, float radius, bool top) {
                const float a =
                    2 * engine::kPi * static_cast<float>(segment % kSegments) / kSegments;
                const float wave = 0.55f + 0.25f * std::sin(a * 3 + static_cast<float>(ring)) +
                                   0.15f * std::sin(a * 7.3f + 1.7f) + 0.08f * std::sin(a * 17.1f);
                const float height = top ? (ring == 0 ? 120.0f : 300.0f) * wave : -2.0f;
                return centre + Vector3{std::cos(a) * radius, 0, std::sin(a) * radius} +
                       Vector3{0, groundY - centre.y + height, 0};
            };
            m.Quad(at(s, inner, false), at(s + 1, inner, false), at(s + 1, ridge, true),
                   at(s, ridge, true), look);
            m.Quad(at(s, ridge, true), at(s + 1, ridge, true), at(s + 1, outer, false),
                   at(s, outer, false), look);
        }
    }
}

}  // namespace

WorldVertices BuildWorld(const std::vector<DeckShape>& decks, const Bounds& bounds,
                         const WorldOptions& options) {
    Mesher near, far;
    AddGround(far, options.groundY);
    for (const DeckShape& deck : decks) AddDeckBox(near, deck);
    AddPillars(near, decks, options.groundY);
    if (!bounds.empty) {
        AddTrees(near, decks, bounds, options.groundY, options.trees);
        if (options.hills) AddHills(far, bounds, options.groundY);
    }
    return {std::move(near.vertices), std::move(far.vertices)};
}

std::uint64_t DecksChecksum(const std::vector<DeckShape>& decks) {
    std::uint64_t sum = decks.size() * 1469598103934665603ull;
    for (const DeckShape& d : decks) {
        for (float f : d.pose.m) {
            std::uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            sum = (sum ^ bits) * 1099511628211ull;
        }
        for (float f : {d.size.x, d.size.y, d.size.z, static_cast<float>(d.surface)}) {
            std::uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            sum = (sum ^ bits) * 1099511628211ull;
        }
    }
    return sum;
}

}  // namespace desktop
