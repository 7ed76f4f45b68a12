// The country around a course, generated from its decks: trees and hills, a city of towers, a
// canyon of mesas, snow mountains with pines, a harbour of containers and cranes; and the street
// lamps along the decks.
#include <algorithm>
#include <cmath>
#include <random>

#include "desktop/World.h"

namespace desktop {

namespace {

using engine::Vector3;
using Random = std::minstd_rand;

// Each draw advances the generator it is given, so adding, dropping or reordering a draw changes
// everything that is placed after it.
float Uniform(Random& random, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
}

// Reads column `axis` of the pose: the world direction of that local axis, with any scale still in
// it, which is why UnderADeck normalizes the result.
Vector3 Axis(const Matrix4& pose, int axis) {
    return Vector3{pose.at(0, axis), pose.at(1, axis), pose.at(2, axis)};
}

// Sets what the material reads in the fourth detail slot of the vertices from `first` on.
void Stamp(Mesher& m, std::size_t first, float w) {
    // Runs to the current end of the mesh, so a caller notes the vertex count before adding a
    // shape and stamps before adding anything that should keep its own value.
    for (std::size_t i = first; i < m.vertices.size(); ++i) m.vertices[i].detail[3] = w;
}

// Places the scenery can stand on: off the course, within `margin` m of its bounds.
struct Ground {
    // The decks and bounds are held by reference, so a Ground must not outlive the arguments of
    // the AddScenery call that made it.
    const std::vector<DeckShape>& decks;
    const Bounds& bounds;
    float y;
    // One sequence serves positions, sizes and colours alike; the helpers take Ground by reference
    // so that they continue it instead of replaying a copy.
    Random random;

    // Draws from the whole widened rectangle, the course included, so a candidate still has to
    // pass Free. The braces evaluate left to right, so x is drawn before z.
    Vector3 Somewhere(float margin) {
        return {Uniform(random, bounds.min.x - margin, bounds.max.x + margin), y,
                Uniform(random, bounds.min.z - margin, bounds.max.z + margin)};
    }
    // The clearance runs from the deck's edge to the point itself, so callers with wide shapes add
    // the shape's radius to it.
    bool Free(Vector3 p, float clearance) const { return !UnderADeck(decks, p, clearance); }
};

// A frustum with a lid, `segments` sides, in the rock material.
void Mesa(Mesher& m, Vector3 base, float radius, float top, float height, int segments,
          Vector3 colour, float snowLine) {
    // Taken before the cone is added, so that the stamp at the end covers both the sides and the
    // lid.
    const std::size_t first = m.vertices.size();
    const FaceLook rock{colour, material::kRock};
    m.Cone(base, radius, top, height, segments, rock);
    const Vector3 lid = base + Vector3{0, height, 0};
    // The lid is a fan around its centre: with 6 segments each triangle spans 60 degrees, and the
    // last one ends at the full turn where the first began.
    for (int s = 0; s < segments; ++s) {
        const float a = 2 * engine::kPi * static_cast<float>(s) / static_cast<float>(segments);
        const float b = 2 * engine::kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
        const Vector3 pa = lid + Vector3{std::cos(a), 0, std::sin(a)} * top;
        const Vector3 pb = lid + Vector3{std::cos(b), 0, std::sin(b)} * top;
        // With pb before pa the triangle's winding faces up, in agreement with the normal given
        // for it.
        m.Triangle({lid, {0, 1, 0}, colour, static_cast<float>(material::kRock), {}},
                   {pb, {0, 1, 0}, colour, static_cast<float>(material::kRock), {}},
                   {pa, {0, 1, 0}, colour, static_cast<float>(material::kRock), {}});
    }
    // The rock shader reads this as the world height where snow sets in; callers that want bare
    // rock pass 1e5, far above anything built here.
    Stamp(m, first, snowLine);
}

// Rings of ridges around the course fading into the haze: `heights` of the near and far ring.
void AddRidges(Mesher& m, const Bounds& bounds, float groundY, Vector3 nearColour,
               Vector3 farColour, float nearHeight, float farHeight, int material, float snowLine) {
    const Vector3 centre = bounds.centre();
    // Half the longer side, so the rings are circles around the centre whatever the shape of the
    // course.
    const float reach = std::max(bounds.size().x, bounds.size().z) / 2;
    constexpr int kSegments = 120;
    const std::size_t first = m.vertices.size();
    for (int ring = 0; ring < 2; ++ring) {
        // Beyond `reach`, the near ring rises from 700 m to its ridge at 1050 and ends at 1450;
        // the far one runs 1500, 2100, 2800. The near ring therefore ends before the far one
        // starts.
        const float inner = reach + (ring == 0 ? 700.0f : 1500.0f);
        const float ridge = inner + (ring == 0 ? 350.0f : 600.0f);
        const float outer = ridge + (ring == 0 ? 400.0f : 700.0f);
        const FaceLook look{ring == 0 ? nearColour : farColour, material};
        for (int s = 0; s < kSegments; ++s) {
            // The modulo makes segment 120 the same point as segment 0. The 7.3 and 17.1 waves do
            // not repeat after a full turn, so without it the ring would not close.
            auto at = [&](int segment, float radius, bool top) {
                const float a =
                    2 * engine::kPi * static_cast<float>(segment % kSegments) / kSegments;
                // The sines add at most 0.48 to either side of 0.55, so the factor stays between
                // 0.07 and 1.03 and a ridge cannot sink below the ground. A height of 120 gives
                // crests between about 8 and 124 m.
                const float wave = 0.55f + 0.25f * std::sin(a * 3 + static_cast<float>(ring)) +
                                   0.15f * std::sin(a * 7.3f + 1.7f) + 0.08f * std::sin(a * 17.1f);
                // The feet of the slopes lie 2 m under the ground, which hides their edges.
                const float height = top ? (ring == 0 ? nearHeight : farHeight) * wave : -2.0f;
                return centre + Vector3{std::cos(a) * radius, 0, std::sin(a) * radius} +
                       Vector3{0, groundY - centre.y + height, 0};
            };
            // The first quad climbs from the inner foot to the ridge, the second falls from the
            // ridge to the outer foot.
            m.Quad(at(s, inner, false), at(s + 1, inner, false), at(s + 1, ridge, true),
                   at(s, ridge, true), look);
            m.Quad(at(s, ridge, true), at(s + 1, ridge, true), at(s + 1, outer, false),
                   at(s, outer, false), look);
        }
    }
    Stamp(m, first, snowLine);
}

// The parts overlap so that no gap shows: for a 10 m tree the trunk ends at 4 m, the lower leaves
// span 2.5 to 7.5 m and the upper ones 5 to 10 m.
void AddTree(Mesher& m, Vector3 at, float height, Random& random) {
    const FaceLook trunk{{0.35f, 0.24f, 0.14f}, material::kMatte};
    m.Cone(at, 0.22f, 0.16f, height * 0.4f, 4, trunk);
    // One factor scales all three channels, so trees differ in brightness but keep their hue.
    const float k = Uniform(random, 0.75f, 1.2f);
    const FaceLook leaves{{0.12f * k, 0.3f * k, 0.1f * k}, material::kFoliage};
    const float r = height * 0.28f;
    m.Cone(at + Vector3{0, height * 0.25f, 0}, r, 0, height * 0.5f, 6, leaves);
    m.Cone(at + Vector3{0, height * 0.5f, 0}, r * 0.75f, 0, height * 0.5f, 6, leaves);
}

// A slender fir in three tiers, their tips white with snow.
void AddPine(Mesher& m, Vector3 at, float height, Random& random) {
    const FaceLook trunk{{0.3f, 0.2f, 0.12f}, material::kMatte};
    m.Cone(at, 0.25f, 0.15f, height * 0.3f, 4, trunk);
    const float k = Uniform(random, 0.8f, 1.15f);
    const FaceLook needles{{0.06f * k, 0.17f * k, 0.1f * k}, material::kFoliage};
    const FaceLook snow{{0.86f, 0.9f, 0.95f}, material::kMatte};
    const float r = height * 0.2f;
    for (int tier = 0; tier < 3; ++tier) {
        const float t = static_cast<float>(tier);
        // For a height of 10 the tiers start at 1.8, 4.2 and 6.6 m and are each 4.2 m tall, so the
        // tip ends at 10.8 m, slightly above `height`.
        const Vector3 base = at + Vector3{0, height * (0.18f + 0.24f * t), 0};
        const float radius = r * (1 - 0.25f * t), tall = height * 0.42f;
        m.Cone(base, radius, 0, tall, 7, needles);
        // The snow shares the tier's apex and covers its top 45 percent. There the needles are
        // 0.45 of the radius wide; 0.47 keeps the snow just outside them, where it can be seen.
        m.Cone(base + Vector3{0, tall * 0.55f, 0}, radius * 0.47f, 0, tall * 0.45f, 7, snow);
    }
}

// Plants `count` trees in clumps of up to `perClump` within `spread` m of a centre anywhere
// within `reach` m of the course, away from the pillars and the shadows of the decks.
template <class Plant>
void PlantClumps(Ground& ground, int count, float reach, int perClump, float spread, Plant plant) {
    // Tries count clump centres, not trees. The limit ends the loop when the decks leave little
    // room, so fewer than `count` trees may stand; a count of zero plants none.
    for (int placed = 0, tries = 0; placed < count && tries < count * 6; ++tries) {
        const Vector3 centre = ground.Somewhere(reach);
        for (int k = 0; k < perClump && placed < count; ++k) {
            const Vector3 at = centre + Vector3{Uniform(ground.random, -spread, spread), 0,
                                                Uniform(ground.random, -spread, spread)};
            // A rejected spot still uses up one of the clump's places, so clumps beside the course
            // come out thinner.
            if (!ground.Free(at, 9)) continue;
            plant(at);
            ++placed;
        }
    }
}

// Trees go into `near` and ridges into `far`. The callback draws each height from the same
// generator that picked the place.
void AddCountryside(Mesher& near, Mesher& far, Ground& ground, const WorldOptions& options) {
    PlantClumps(ground, options.trees, 260, 5, 14, [&](Vector3 at) {
        AddTree(near, at, Uniform(ground.random, 5, 13), ground.random);
    });
    if (options.hills)
        AddRidges(far, ground.bounds, ground.y, {0.2f, 0.34f, 0.16f}, {0.3f, 0.4f, 0.36f}, 120, 300,
                  material::kFoliage, 1e5f);
}

// A tower: walls of windows (lit by night in the share `lit`), a flat roof with a plant room.
void AddTower(Mesher& m, Vector3 base, Vector3 size, float yaw, Vector3 colour, float lit) {
    // The box is centred on its pose, so the pose is lifted by half the height to stand the tower
    // on `base`.
    const Matrix4 pose =
        Matrix4::Pose(base + Vector3{0, size.y / 2, 0}, engine::Quaternion::Euler(0, yaw, 0));
    const FaceLook wall{colour, material::kFacade};
    const FaceLook roof{colour * 0.55f, material::kConcrete};
    const std::size_t first = m.vertices.size();
    // The middle pair of the six faces takes the roof look; the other four are the walls with
    // windows.
    m.Box(pose, size, {wall, wall, roof, roof, wall, wall});
    // Stamped before the plant room is added, so the lit share goes only onto the tower's own box.
    Stamp(m, first, lit);
    // The plant room is 3.2 m tall, so raising its centre by 1.6 m sets it on the roof. Its far
    // side reaches 32.5 percent of the width from the middle, inside the 50 percent where the roof
    // ends.
    if (size.y > 24)
        m.Box(pose * Matrix4::Translation({size.x * 0.15f, size.y / 2 + 1.6f, 0}),
              {size.x * 0.35f, 3.2f, size.z * 0.4f}, roof);
}

Vector3 TowerColour(Random& random) {
    static const Vector3 kTones[] = {{0.62f, 0.64f, 0.68f}, {0.72f, 0.66f, 0.56f},
                                     {0.38f, 0.5f, 0.62f},  {0.8f, 0.78f, 0.74f},
                                     {0.55f, 0.42f, 0.36f}, {0.3f, 0.38f, 0.46f}};
    // The bounds are inclusive and must follow the table: 0 to 5 for its six tones.
    return kTones[std::uniform_int_distribution<int>(0, 5)(random)];
}

// Blocks of towers between the streets of the ground's grid, and a skyline on the horizon.
void AddCity(Mesher& near, Mesher& far, Ground& ground, const WorldOptions& options) {
    // The ground shader paves 8 m on each side of its grid lines, which is half of kStreet; change
    // one without the other and towers stand in the road.
    constexpr float kBlock = 60, kStreet = 16;  // as the ground's grid
    const float lit = options.night ? 0.45f : 0.0f;
    const float margin = 360;
    // Rounded outwards to whole blocks: a minimum x of -100 less the margin is -460, or -7.67
    // blocks, and so starts at block -8.
    const int first = static_cast<int>(std::floor((ground.bounds.min.x - margin) / kBlock));
    const int last = static_cast<int>(std::ceil((ground.bounds.max.x + margin) / kBlock));
    const int front = static_cast<int>(std::floor((ground.bounds.min.z - margin) / kBlock));
    const int back = static_cast<int>(std::ceil((ground.bounds.max.z + margin) / kBlock));
    const Vector3 mid = ground.bounds.centre();
    // Checked between blocks only, so the last block, with up to four towers, can pass the limit
    // by three.
    const int most = options.trees + options.trees / 2;
    int towers = 0;
    for (int i = first; i < last && towers < most; ++i)
        for (int j = front; j < back && towers < most; ++j) {
            const float lot = kBlock - kStreet;
            // Starts half a street inside the block, leaving a 44 m lot: block 0 is built on from
            // 8 to 52 m.
            const Vector3 corner{static_cast<float>(i) * kBlock + kStreet / 2, ground.y,
                                 static_cast<float>(j) * kBlock + kStreet / 2};
            const int split = std::uniform_int_distribution<int>(1, 2)(ground.random);
            for (int a = 0; a < split; ++a)
                for (int b = 0; b < split; ++b) {
                    const float cell = lot / static_cast<float>(split);
                    const float w = cell * Uniform(ground.random, 0.7f, 0.95f);
                    const float d = cell * Uniform(ground.random, 0.7f, 0.95f);
                    const Vector3 at = corner + Vector3{(static_cast<float>(a) + 0.5f) * cell, 0,
                                                        (static_cast<float>(b) + 0.5f) * cell};
                    // Half the diagonal of a square is 0.707 of its side, so 0.72 keeps the
                    // corners clear whichever way the deck runs; 8 m come on top. A 20 m tower
                    // needs 22.4 m.
                    if (!ground.Free(at, std::max(w, d) * 0.72f + 8)) continue;
                    // Taller away from the course, with a few landmarks among them.
                    const float away = Vector3{at.x - mid.x, 0, at.z - mid.z}.magnitude();
                    // Distance adds 1 m for every 20 m from the centre, so 400 m out a tower gains
                    // 20 m. The landmarks below replace this height instead of adding to it.
                    float height = Uniform(ground.random, 14, 38) + away * 0.05f;
                    if (Uniform(ground.random, 0, 1) < 0.12f)
                        height = Uniform(ground.random, 80, 160);
                    AddTower(near, at, {w, height, d}, 0, TowerColour(ground.random), lit);
                    ++towers;
                }
        }
    // The skyline: a ring of far towers.
    const float reach = std::max(ground.bounds.size().x, ground.bounds.size().z) / 2;
    for (int k = 0, count = std::max(60, options.trees / 2); k < count; ++k) {
        const float angle = Uniform(ground.random, 0, 2 * engine::kPi);
        const float radius = reach + Uniform(ground.random, 650, 1900);
        // Subtracting mid.y cancels the height of the centre, so the towers stand on the ground.
        const Vector3 at =
            mid + Vector3{std::cos(angle) * radius, ground.y - mid.y, std::sin(angle) * radius};
        const float w = Uniform(ground.random, 30, 70);
        AddTower(far, at, {w, Uniform(ground.random, 50, 260), w * Uniform(ground.random, 0.6f, 1)},
                 Uniform(ground.random, 0, 90), TowerColour(ground.random) * 0.8f, lit);
    }
}

// Mesas and rock needles in the desert, red cliffs all round.
void AddCanyon(Mesher& near, Mesher& far, Ground& ground, const WorldOptions& options) {
    const Vector3 tones[] = {{0.66f, 0.34f, 0.2f}, {0.74f, 0.44f, 0.26f}, {0.58f, 0.3f, 0.2f}};
    const int mesas = std::max(24, options.trees / 6);
    for (int placed = 0, tries = 0; placed < mesas && tries < mesas * 20; ++tries) {
        const Vector3 at = ground.Somewhere(420);
        // Two in five are needles; the choice sets the radius, height, taper and number of sides
        // below.
        const bool needle = Uniform(ground.random, 0, 1) < 0.4f;
        const float radius =
            needle ? Uniform(ground.random, 5, 12) : Uniform(ground.random, 22, 70);
        // Adding the radius keeps the foot of the rock, not just its middle, 14 m from the deck.
        if (!ground.Free(at, radius + 14)) continue;
        const float height =
            needle ? Uniform(ground.random, 22, 55) : Uniform(ground.random, 25, 90);
        // `placed` grows only on success, so the three tones take turns however many places were
        // refused.
        Mesa(near, at, radius, radius * (needle ? 0.35f : 0.78f), height, needle ? 6 : 9,
             tones[placed % 3], 1e5f);
        ++placed;
    }
    // Boulders and scrub on the sand.
    for (int placed = 0, tries = 0; placed < options.trees; ++tries) {
        // Gives up here when too few places are free, leaving fewer than options.trees on the
        // sand.
        if (tries > options.trees * 4) break;
        const Vector3 at = ground.Somewhere(300);
        if (!ground.Free(at, 6)) continue;
        const float r = Uniform(ground.random, 0.6f, 2.5f);
        // Every third is a cone of scrub. The others are small mesas sunk by 0.3 of their radius,
        // so 0.8 of it shows above the sand.
        if (placed % 3 == 0)
            near.Cone(at, r * 0.8f, 0, r * 1.4f, 5, {{0.42f, 0.4f, 0.2f}, material::kFoliage});
        else
            Mesa(near, at - Vector3{0, r * 0.3f, 0}, r, r * 0.5f, r * 1.1f, 5, tones[1], 1e5f);
        ++placed;
    }
    if (options.hills)
        AddRidges(far, ground.bounds, ground.y, {0.62f, 0.32f, 0.19f}, {0.7f, 0.46f, 0.34f}, 180,
                  360, material::kRock, 1e5f);
}

// Pines on snowfields, rocks, and peaks capped with snow on the horizon.
void AddMountains(Mesher& near, Mesher& far, Ground& ground, const WorldOptions& options) {
    PlantClumps(ground, options.trees, 280, 6, 18, [&](Vector3 at) {
        AddPine(near, at, Uniform(ground.random, 7, 17), ground.random);
    });
    for (int placed = 0, tries = 0; placed < 30 && tries < 300; ++tries) {
        const Vector3 at = ground.Somewhere(380);
        const float r = Uniform(ground.random, 10, 40);
        if (!ground.Free(at, r + 12)) continue;
        // A rock is at least as tall as its radius, so a snow line at 0.7 of it falls on the rock:
        // for a radius of 20 m, at 14 m on a rock of 20 to 44 m.
        Mesa(near, at, r, r * 0.2f, r * Uniform(ground.random, 1.0f, 2.2f), 7,
             {0.42f, 0.42f, 0.45f}, ground.y + r * 0.7f);
        ++placed;
    }
    if (options.hills)
        AddRidges(far, ground.bounds, ground.y, {0.4f, 0.42f, 0.47f}, {0.55f, 0.58f, 0.66f}, 420,
                  900, material::kRock, ground.y + 160);
}

// Container stacks on the quay, cranes at its edges and ships moored beside it.
void AddHarbour(Mesher& near, Mesher& far, Ground& ground, const WorldOptions& options) {
    static const Vector3 kBoxes[] = {{0.7f, 0.16f, 0.12f}, {0.12f, 0.3f, 0.62f},
                                     {0.18f, 0.5f, 0.3f},  {0.9f, 0.5f, 0.12f},
                                     {0.82f, 0.82f, 0.8f}, {0.45f, 0.46f, 0.5f}};
    // The table is static, so the returned reference stays valid. Each call draws again, which
    // gives neighbouring containers their own colours.
    auto box = [&ground]() -> const Vector3& {
        return kBoxes[std::uniform_int_distribution<int>(0, 5)(ground.random)];
    };
    const Vector3 container{2.44f, 2.6f, 12.2f};
    const int yards = std::max(10, options.trees / 20);
    for (int placed = 0, tries = 0; placed < yards && tries < yards * 20; ++tries) {
        const Vector3 at = ground.Somewhere(30);
        // A yard reaches about 14.7 m from its middle to its corners, so 30 m leaves more than 15
        // m to the deck.
        if (!ground.Free(at, 30)) continue;
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 2; ++col) {
                const int high = std::uniform_int_distribution<int>(1, 4)(ground.random);
                for (int level = 0; level < high; ++level) {
                    // Rows and columns are centred on `at`, and the 2.6 and 12.8 m steps leave
                    // narrow gaps between boxes 2.44 m wide and 12.2 m long. Half a level more
                    // puts the lowest box on the ground.
                    const Vector3 c = at + Vector3{(static_cast<float>(row) - 2.5f) * 2.6f,
                                                   (static_cast<float>(level) + 0.5f) * container.y,
                                                   (static_cast<float>(col) - 0.5f) * 12.8f};
                    near.Box(Matrix4::Translation(c), container, FaceLook{box(), material::kMatte});
                }
            }
        ++placed;
    }
    // Cranes along the quay's long sides, their booms out over the water.
    const Bounds& b = ground.bounds;
    const FaceLook steel{{0.85f, 0.22f, 0.12f}, material::kPaint};
    const FaceLook white{{0.88f, 0.88f, 0.86f}, material::kPaint};
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 4; ++k) {
            const float x = side == 0 ? b.min.x - 40 : b.max.x + 40;
            const float out = side == 0 ? -1.0f : 1.0f;
            // Places the four cranes at 15, 38, 61 and 84 percent of the side's length.
            const float z = b.min.z + (b.max.z - b.min.z) * (0.15f + 0.23f * static_cast<float>(k));
            const Vector3 foot{x, ground.y, z};
            for (float dx : {-7.0f, 7.0f})
                for (float dz : {-6.0f, 6.0f})
                    near.Box(Matrix4::Translation(foot + Vector3{dx, 22, dz}), {1.2f, 44, 1.2f},
                             steel);
            // Centred 14 m out and 58 m long, the boom reaches 43 m over the water and 15 m back,
            // resting on legs that end at 44 m.
            near.Box(Matrix4::Translation(foot + Vector3{out * 14, 45, 0}), {58, 2.4f, 3}, steel);
            near.Box(Matrix4::Translation(foot + Vector3{-out * 6, 49, 0}), {8, 6, 7}, white);
            // A ship alongside, under the boom.
            const Vector3 ship = foot + Vector3{out * 46, -1.6f, 0};
            near.Box(Matrix4::Translation(ship + Vector3{0, 2.5f, 0}), {26, 7, 150},
                     FaceLook{{0.16f, 0.2f, 0.3f}, material::kPaint});
            near.Box(Matrix4::Translation(ship + Vector3{0, 11, -60}), {20, 12, 14}, white);
            for (int stack = 0; stack < 8; ++stack)
                near.Box(Matrix4::Translation(
                             ship + Vector3{0, 8, -38.0f + 12.5f * static_cast<float>(stack)}),
                         {22, 5.2f, 12}, FaceLook{box(), material::kMatte});
        }
    if (options.hills)
        AddRidges(far, b, ground.y - 1.6f, {0.14f, 0.12f, 0.16f}, {0.24f, 0.2f, 0.26f}, 150, 320,
                  material::kFoliage, 1e5f);
}

}  // namespace

// Projects the horizontal offset from the deck's centre onto the deck's own axes. Heights are
// ignored, so points above a deck count too. A deck 10 m wide with a margin of 9 blocks 14 m
// either side of its middle. On a slope the axis has a shorter horizontal part, so the test
// reaches a little past the deck's true outline.
bool UnderADeck(const std::vector<DeckShape>& decks, Vector3 p, float margin) {
    for (const DeckShape& d : decks) {
        const Vector3 rel = p - Vector3{d.pose.at(0, 3), d.pose.at(1, 3), d.pose.at(2, 3)};
        const Vector3 x = Axis(d.pose, 0).normalized(), z = Axis(d.pose, 2).normalized();
        if (std::abs(rel.x * x.x + rel.z * x.z) < d.size.x / 2 + margin &&
            std::abs(rel.x * z.x + rel.z * z.z) < d.size.z / 2 + margin)
            return true;
    }
    return false;
}

void AddScenery(Mesher& near, Mesher& far, const std::vector<DeckShape>& decks,
                const Bounds& bounds, const WorldOptions& options) {
    // The fixed seed makes the same course and options give the same scenery on each run.
    Ground ground{decks, bounds, options.groundY, Random(1234567)};
    // A showroom gets nothing. Countryside leaves the switch for the call below it, as would a
    // value without a case.
    switch (options.scenery) {
        case engine::Scenery::City:
            return AddCity(near, far, ground, options);
        case engine::Scenery::Canyon:
            return AddCanyon(near, far, ground, options);
        case engine::Scenery::Mountains:
            return AddMountains(near, far, ground, options);
        case engine::Scenery::Harbour:
            return AddHarbour(near, far, ground, options);
        case engine::Scenery::Showroom:
            return;
        case engine::Scenery::Countryside:
            break;
    }
    AddCountryside(near, far, ground, options);
}

void AddStreetLamps(Mesher& near, const std::vector<DeckShape>& decks,
                    const WorldOptions& options) {
    if (options.lamps <= 0) return;
    // The road shader repeats its pools of lamp light at the same 34 m pitch.
    constexpr float kSpacing = 34, kHeight = 7;
    const FaceLook pole{{0.2f, 0.21f, 0.23f}, material::kMetal};
    const Vector3 glow = Vector3{1.0f, 0.82f, 0.5f} * (0.4f + 0.6f * options.lamps);
    const FaceLook head{glow, material::kEmissive};
    const FaceLook strip{Vector3{0.2f, 0.85f, 1.0f} * options.lamps, material::kEmissive};
    for (const DeckShape& deck : decks) {
        const Vector3 h = deck.size * 0.5f;
        const bool ramp = deck.surface >= surface::kRampFlag;
        // Comes before the ramp test, so ramps get the glowing edge strips although they get no
        // lamps.
        if (options.night)
            for (float side : {-1.0f, 1.0f})
                near.Box(deck.pose * Matrix4::Translation({side * (h.x + 0.03f), h.y - 0.15f, 0}),
                         {0.06f, 0.12f, deck.size.z}, strip);
        if (ramp || deck.size.z < 24) continue;
        // A deck shorter than one spacing gives 0, so the loop and its division by `count` are
        // skipped.
        const int count = static_cast<int>(deck.size.z / kSpacing);
        for (int i = 0; i < count; ++i) {
            // Spreads the lamps evenly with half a gap at each end: 102 m gives three, at -34, 0
            // and 34 from the middle.
            const float z =
                (static_cast<float>(i) + 0.5f) * deck.size.z / static_cast<float>(count) - h.z;
            const float side = i % 2 == 0 ? 1.0f : -1.0f;
            const float x = side * (h.x + 0.35f);
            near.Box(deck.pose * Matrix4::Translation({x, h.y + kHeight / 2, z}),
                     {0.22f, kHeight, 0.22f}, pole);
            // The arm and head reach back over the deck, hence the minus on `side`; the head ends
            // up 1.25 m inside the edge.
            near.Box(deck.pose * Matrix4::Translation({x - side * 0.9f, h.y + kHeight, z}),
                     {1.9f, 0.16f, 0.2f}, pole);
            near.Box(deck.pose * Matrix4::Translation({x - side * 1.6f, h.y + kHeight - 0.14f, z}),
                     {0.7f, 0.14f, 0.36f}, head);
        }
    }
}

}  // namespace desktop
