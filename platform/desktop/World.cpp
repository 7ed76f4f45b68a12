/*
 * Turns a course's decks and options into two vertex lists, and computes checksums that tell when
 * they have to be built again. BuildWorld runs the helpers over a pair of meshers: the near one
 * takes the decks, kerbs, pillars and quay walls, the far one the ground quads. Both lists leave
 * by move. The checksums cover the same decks and options without building anything, so a caller
 * can compare sums and keep the vertices it has.
 */
#include "desktop/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

// One of the pose's local axes in world space, 0 being across the deck. It isn't normalised here,
// so a caller that wants a direction does that itself.
Vector3 Axis(const Matrix4& pose, int axis) {
    return Vector3{pose.at(0, axis), pose.at(1, axis), pose.at(2, axis)};
}

// The top carries the road's own coordinates: metres across from the middle and along.
void AddDeckBox(Mesher& m, const DeckShape& deck) {
    const FaceLook concrete{kConcreteColour, material::kConcrete};
    const Vector3 h = deck.size * 0.5f;
    std::array<FaceLook, 6> faces{concrete, concrete, concrete, concrete, concrete, concrete};
    // The box is built in a mesher of its own so that the vertices marked -1 can be left out when
    // the rest are copied over.
    faces[3].material = -1;  // the top, added below
    Mesher sides;
    sides.Box(deck.pose, deck.size, faces);
    for (const Vertex& v : sides.vertices)
        if (v.material >= 0) m.vertices.push_back(v);
    const FaceLook road{{1, 1, 1}, material::kRoad};
    auto top = [&](float x, float z) { return deck.pose.TransformPoint({x, h.y, z}); };
    // The last two values are the same at every corner: half the width and the surface code. For a
    // deck 10 m wide and 40 m long, the corner at x -5, z -20 carries -5, 0, 5 and the one at z 20
    // carries -5, 40, 5.
    auto detail = [&](float x, float z) {
        return std::array<float, 4>{x, z + h.z, h.x, static_cast<float>(deck.surface)};
    };
    m.Quad(top(-h.x, -h.z), top(-h.x, h.z), top(h.x, h.z), top(h.x, -h.z), road,
           {detail(-h.x, -h.z), detail(-h.x, h.z), detail(h.x, h.z), detail(h.x, -h.z)});
    // The remainder takes the ramp flag off before the comparison, so a ramp gets kerbs by the
    // same rule as a level deck of its surface.
    const bool paved = deck.surface % surface::kRampFlag <= surface::kConcrete;
    if (!paved) return;
    const FaceLook kerb{{1, 1, 1}, material::kKerb};
    // Each kerb stands inside the edge with its outer face flush with the deck's side: at a half
    // width of 5 m it covers 4.5 to 5 m.
    for (float side : {-1.0f, 1.0f}) {
        const Matrix4 at = deck.pose * Matrix4::Translation({side * (h.x - kKerbWidth / 2),
                                                             h.y + kKerbHeight / 2, 0});
        m.Box(at, {kKerbWidth, kKerbHeight, deck.size.z}, kerb);
    }
}

// A column under the middle of the deck down to the ground, with a beam across under the deck.
void AddPillar(Mesher& m, const DeckShape& deck, Vector3 under, float groundY) {
    const float height = under.y - groundY;
    // A deck less than 1 m above the ground gets no pillar.
    if (height < 1) return;
    const FaceLook concrete{kConcreteColour, material::kConcrete};
    const Vector3 across = Axis(deck.pose, 0).normalized();
    // Flattened, so that pillar, beam and footing stand upright under a banked or sloping deck and
    // only turn with its heading.
    const Vector3 flatAcross = Vector3{across.x, 0, across.z}.normalized();
    const engine::Quaternion turn =
        engine::Quaternion::LookRotation(engine::Cross(flatAcross, Vector3::up()), Vector3::up());
    m.Box(Matrix4::Pose({under.x, groundY + height / 2, under.z}, turn),
          {kPillarWidth, height, kPillarWidth}, concrete);
    // Centred 0.45 m down and 0.9 m high, so the top of the beam meets the underside of the deck.
    m.Box(Matrix4::Pose({under.x, under.y - 0.45f, under.z}, turn),
          {deck.size.x * 0.7f, 0.9f, kPillarWidth + 0.2f}, concrete);
    m.Box(Matrix4::Pose({under.x, groundY + 0.3f, under.z}, turn),
          {kPillarWidth + 1.2f, 0.6f, kPillarWidth + 1.2f}, concrete);
}

void AddPillars(Mesher& m, const std::vector<DeckShape>& decks, float groundY) {
    std::vector<Vector3> placed;
    for (const DeckShape& deck : decks) {
        // The pillars sit in the middle of equal stretches. A 40 m deck gets two, at t -0.25 and
        // 0.25, which is 10 m either side of its middle; a 10 m deck still gets one, at its
        // middle.
        const int count = std::max(1, static_cast<int>(deck.size.z / kPillarSpacing));
        for (int i = 0; i < count; ++i) {
            const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(count) - 0.5f;
            const Vector3 under = deck.pose.TransformPoint({0, -deck.size.y / 2, t * deck.size.z});
            bool near = false;
            // Measured on the map only, at 12.8 m, so where decks join or pass over each other the
            // one earlier in the list keeps its pillar and the later one goes without.
            for (const Vector3& p : placed)
                if (Vector3{p.x - under.x, 0, p.z - under.z}.magnitude() < kPillarSpacing * 0.8f)
                    near = true;
            if (near) continue;
            placed.push_back(under);
            AddPillar(m, deck, under, groundY);
        }
    }
}

// The ground's two tones (sRGB) and the spacing of its street grid (0 for none), as the ground
// material reads them: colour, then detail (second tone, grid).
struct GroundLook {
    Vector3 colour, second;
    float grid = 0;
};

GroundLook GroundOf(engine::Ground ground) {
    switch (ground) {
        case engine::Ground::Sand:
            return {{0.74f, 0.52f, 0.33f}, {0.86f, 0.66f, 0.44f}};
        case engine::Ground::Snow:
            return {{0.84f, 0.88f, 0.94f}, {0.95f, 0.97f, 1.0f}};
        case engine::Ground::Water:
            return {{0.08f, 0.2f, 0.26f}, {0.12f, 0.26f, 0.32f}};
        case engine::Ground::Paved:
            return {{0.4f, 0.4f, 0.39f}, {0.48f, 0.47f, 0.45f}, 60};
        case engine::Ground::Grass:
            break;
    }
    return {{0.24f, 0.37f, 0.17f}, {0.41f, 0.53f, 0.23f}};
}

// The second tone goes to the material already linear, as the first does from the vertex
// shader: the ground covers much of a frame, and a power per pixel less is worth having.
void GroundQuad(Mesher& m, Vector3 min, Vector3 max, float y, const GroundLook& look,
                int material) {
    // Negative values are cut to 0 because pow has no real result for them here. A tone of 0.5
    // becomes about 0.22.
    auto linear = [](float c) { return std::pow(std::max(c, 0.0f), 2.2f); };
    const std::array<float, 4> d{linear(look.second.x), linear(look.second.y),
                                 linear(look.second.z), look.grid};
    m.Quad({min.x, y, min.z}, {min.x, y, max.z}, {max.x, y, max.z}, {max.x, y, min.z},
           {look.colour, material}, {d, d, d, d});
}

// Open water reaches the horizon; the course stands on a quay of concrete over it.
void AddGround(Mesher& far, Mesher& near, const Bounds& bounds, const WorldOptions& options) {
    const float g = kGroundHalfSize, y = options.groundY;
    // Without bounds there is nothing to lay a quay around, so even water is then a single quad at
    // ground level.
    if (options.ground != engine::Ground::Water || bounds.empty) {
        GroundQuad(far, {-g, 0, -g}, {g, 0, g}, y, GroundOf(options.ground), material::kGrass);
        return;
    }
    // The water lies 1.6 m below the quay, which reaches 60 m past the course on every side.
    GroundQuad(far, {-g, 0, -g}, {g, 0, g}, y - 1.6f, GroundOf(engine::Ground::Water),
               material::kWater);
    const Vector3 reach{60, 0, 60};
    const Vector3 lo = bounds.min - reach, hi = bounds.max + reach;
    const GroundLook quay{{0.46f, 0.45f, 0.43f}, {0.55f, 0.54f, 0.5f}, 0};
    GroundQuad(far, lo, hi, y, quay, material::kGrass);
    const FaceLook wall{kConcreteColour * 0.8f, material::kConcrete};
    const Vector3 mid = (lo + hi) * 0.5f, size = hi - lo;
    // The walls run from the quay's top to 2.6 m below it, 1 m under the water's surface, so no
    // gap shows between the two.
    near.Box(Matrix4::Translation({mid.x, y - 1.3f, lo.z}), {size.x, 2.6f, 0.8f}, wall);
    near.Box(Matrix4::Translation({mid.x, y - 1.3f, hi.z}), {size.x, 2.6f, 0.8f}, wall);
    near.Box(Matrix4::Translation({lo.x, y - 1.3f, mid.z}), {0.8f, 2.6f, size.z}, wall);
    near.Box(Matrix4::Translation({hi.x, y - 1.3f, mid.z}), {0.8f, 2.6f, size.z}, wall);
}

}  // namespace

WorldVertices BuildWorld(const std::vector<DeckShape>& decks, const Bounds& bounds,
                         const WorldOptions& options) {
    Mesher near, far;
    // A hall has its own floor and no country around it.
    if (options.scenery == engine::Scenery::Showroom) return {};
    AddGround(far, near, bounds, options);
    for (const DeckShape& deck : decks) AddDeckBox(near, deck);
    AddPillars(near, decks, options.groundY);
    AddStreetLamps(near, decks, options);
    if (!bounds.empty) AddScenery(near, far, decks, bounds, options);
    return {std::move(near.vertices), std::move(far.vertices)};
}

// Starts from the decks' sum and folds each option in. The lamps' brightness counts in whole
// hundredths, so 0.501 and 0.509 give the same sum.
std::uint64_t WorldChecksum(const std::vector<DeckShape>& decks, const WorldOptions& options) {
    std::uint64_t sum = DecksChecksum(decks);
    for (int value : {static_cast<int>(options.ground), static_cast<int>(options.scenery),
                      static_cast<int>(options.lamps * 100), options.night ? 1 : 0, options.trees,
                      options.hills ? 1 : 0})
        sum = (sum ^ static_cast<std::uint64_t>(value + 7)) * 1099511628211ull;
    return sum;
}

// Folds in the exact bits of each float, so the smallest move of a deck counts. Each step
// multiplies what came before, which makes the order of the decks matter too; the unsigned product
// simply wraps on overflow.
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
