#include "desktop/Effects.h"

#include <algorithm>
#include <cmath>

#include "desktop/Shaders.h"

namespace desktop {

namespace {

using engine::Vector3;

constexpr std::size_t kMaxMarks = 2400;
constexpr std::size_t kMaxPuffs = 600;
constexpr float kMarkLift = 0.03f;    // m above the road
constexpr float kMarkStep = 0.35f;    // m between mark segments
constexpr float kTyreSmokeRate = 28;  // puffs per second per sliding wheel
constexpr float kExhaustRate = 7;     // puffs per second per bus

}  // namespace

void Effects::Spawn(Vector3 at, Vector3 velocity, Vector3 colour, float size, float life,
                    float opacity) {
    if (puffs_.size() >= kMaxPuffs) return;
    std::uniform_real_distribution<float> jitter(-0.4f, 0.4f);
    Puff p;
    p.position = at;
    p.velocity = velocity + Vector3{jitter(random_), 0.5f + jitter(random_), jitter(random_)};
    p.colour = colour;
    p.size = size;
    p.life = life;
    p.growth = size * 2.2f;
    p.opacity = opacity;
    puffs_.push_back(p);
}

void Effects::Update(const DrawList& list, float dt) {
    if (dt <= 0) return;
    for (Puff& p : puffs_) {
        p.age += dt;
        p.position += p.velocity * dt;
        p.velocity = p.velocity * (1 - std::min(1.0f, 1.5f * dt)) + Vector3{0, 0.6f * dt, 0};
    }
    std::erase_if(puffs_, [](const Puff& p) { return p.age >= p.life; });

    for (const DrawList::Contact& c : list.contacts) {
        Trail& trail = trails_[c.wheel];
        const bool sliding = c.slip > 1;
        const Vector3 at = c.point + Vector3{0, kMarkLift, 0};
        const bool paved = c.surface <= surface::kConcrete;
        if (sliding && paved && trail.sliding && (at - trail.last).magnitude() >= kMarkStep) {
            const Vector3 half = c.sideways * (c.width / 2);
            Mark mark{{trail.last - trail.sideways * (c.width / 2),
                       trail.last + trail.sideways * (c.width / 2), at + half, at - half},
                      std::min(1.0f, c.slip - 0.6f)};
            if (marks_.size() < kMaxMarks)
                marks_.push_back(mark);
            else
                marks_[nextMark_] = mark;
            nextMark_ = (nextMark_ + 1) % kMaxMarks;
        }
        if (!trail.sliding || !sliding || (at - trail.last).magnitude() >= kMarkStep) {
            trail.last = at;
            trail.sideways = c.sideways;
        }
        trail.sliding = sliding;
        if (c.slip <= 1.2f) continue;
        // Tyre smoke on a paved road, dust off it.
        float& owed = owed_[c.wheel];
        owed += kTyreSmokeRate * std::min(c.slip - 1.0f, 2.0f) * dt;
        const Vector3 colour = paved ? Vector3{0.85f, 0.85f, 0.85f} : Vector3{0.6f, 0.5f, 0.35f};
        for (; owed >= 1; owed -= 1) Spawn(at, {0, 0.3f, 0}, colour, 0.45f, 1.6f, 0.45f);
    }
    exhaust_.resize(list.buses.size());
    for (std::size_t i = 0; i < list.buses.size(); ++i) {
        const BusPaint& bus = list.buses[i];
        float& owed = exhaust_[i];
        owed += kExhaustRate * dt;
        const Vector3 pipe =
            bus.pose.TransformPoint({-bus.half.x + 0.4f, -bus.half.y + 0.15f, -bus.half.z - 0.1f});
        const Vector3 back =
            (bus.pose.TransformPoint({0, 0, -1}) - bus.pose.TransformPoint({0, 0, 0}));
        for (; owed >= 1; owed -= 1)
            Spawn(pipe, back * 0.8f, {0.35f, 0.35f, 0.37f}, 0.2f, 1.1f, 0.22f);
    }
}

void Effects::Build(Vector3 right, Vector3 up, std::vector<Vertex>& out) const {
    const Vector3 white{1, 1, 1};
    for (const Mark& m : marks_) {
        const float strength = m.strength;
        auto v = [&](int k, float across) {
            return Vertex{m.corners[k],
                          {0, 1, 0},
                          white,
                          static_cast<float>(material::kSkid),
                          {across, 0, strength, 0}};
        };
        const Vertex a = v(0, -1), b = v(1, 1), c = v(2, 1), d = v(3, -1);
        out.insert(out.end(), {a, b, c, a, c, d});
    }
    for (const Puff& p : puffs_) {
        const float t = p.age / p.life;
        const float size = p.size + p.growth * t;
        const float opacity = p.opacity * (1 - t) * std::min(1.0f, t * 8);
        const Vector3 r = right * size, u = up * size;
        auto v = [&](Vector3 at, float x, float y) {
            return Vertex{
                at, {0, 1, 0}, p.colour, static_cast<float>(material::kSmoke), {x, y, opacity, 0}};
        };
        const Vertex a = v(p.position - r - u, -1, -1), b = v(p.position + r - u, 1, -1),
                     c = v(p.position + r + u, 1, 1), d = v(p.position - r + u, -1, 1);
        out.insert(out.end(), {a, b, c, a, c, d});
    }
}

}  // namespace desktop
