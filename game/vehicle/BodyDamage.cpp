/*
 * Turns a collision into moved mesh vertices and later eases them, and the wheel angles, back.
 * Across rates an impact, Take stores it scaled in localVector, and Dent reads that vector, so
 * Take must come before the Dent calls for the same hit. Restore and Realign each close one share
 * of the gap per call and return whether they are finished; Restore leaves the repaired flag to
 * its caller.
 */
#include "game/vehicle/BodyDamage.h"
#include "engine/PortableMath.h"

#include <cassert>
#include <cmath>

namespace game {

namespace {

// A small offset that depends on the vertex's position only, so the same dent on the same shape
// always moves the vertices alike.
engine::Vector3 Jitter(engine::Vector3 vertex) {
    return engine::Vector3{engine::portable::Sin(vertex.y * 1000),
                           engine::portable::Sin(vertex.z * 1000),
                           engine::portable::Sin(vertex.x * 100)}
        .normalized();
}

}  // namespace

BodyDamage::Impact BodyDamage::Across(engine::Vector3 relativeVelocity, engine::Vector3 up,
                                      engine::Vector3 normal) {
    // The whole vector shrinks as the normal nears up: an upright wall keeps all of it, a flat
    // floor none.
    const engine::Vector3 v = relativeVelocity * (1 - std::fabs(engine::Dot(up, normal)));
    // Meeting an upright wall at 10 m/s, 60 degrees off its normal, gives cos 0.5 and strength 5,
    // the default threshold.
    return {v, std::fabs(engine::Dot(normal, v.normalized()))};
}

void BodyDamage::Take(engine::Vector3 localImpact) {
    repaired = false;
    localVector = localImpact * (damageMultiplier / 50);
}

void BodyDamage::Dent(std::vector<engine::Vector3>& vertices,
                      std::span<const engine::Vector3> original, engine::Vector3 point, float cos,
                      engine::Quaternion rotation) const {
    assert(original.size() >= vertices.size() && "the undamaged shape covers every vertex");
    // Far vertices are ruled out on the squared distance; the rest use the distance itself.
    const float reach = damageRadius * damageRadius * 1.0001f;
    const float jitter = randomizeVertices / 500;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        engine::Vector3& vertex = vertices[i];
        // The slightly enlarged reach keeps rounding from dropping a vertex that the exact test
        // below would accept.
        if ((vertex - point).sqrMagnitude() >= reach) continue;
        const float d = engine::Distance(point, vertex);
        if (d >= damageRadius) continue;
        // With radius 0.5, d 0.25 and cos 1, half of localVector is applied.
        const engine::Vector3 offset =
            localVector * ((damageRadius - d) / damageRadius * cos) + Jitter(vertex) * jitter;
        vertex += rotation * offset;
        // Measured from the undamaged place, so repeated dents cannot add up past the limit.
        const engine::Vector3 dent = vertex - original[i];
        if (maximumDamage > 0 && dent.magnitude() > maximumDamage)
            vertex = original[i] + dent.normalized() * maximumDamage;
    }
}

bool BodyDamage::Restore(std::vector<engine::Vector3>& vertices,
                         std::span<const engine::Vector3> original, float share) const {
    assert(original.size() >= vertices.size() && "the undamaged shape covers every vertex");
    bool done = true;
    for (std::size_t j = 0; j < vertices.size(); ++j) {
        // A share below 1 leaves a remainder each call, hence the tolerance below.
        vertices[j] += (original[j] - vertices[j]) * share;
        if (engine::Distance(original[j], vertices[j]) >= minimumVertDistanceForDamagedMesh)
            done = false;
    }
    return done;
}

bool BodyDamage::Realign(float& camber, float& caster, float& toe, float share) {
    constexpr float kSnap = 0.05f;
    camber = engine::Lerp(camber, 0, share);
    caster = engine::Lerp(caster, 0, share);
    toe = engine::Lerp(toe, 0, share);
    // One angle above the threshold keeps all three from snapping.
    if (std::fabs(camber) > kSnap || std::fabs(caster) > kSnap || std::fabs(toe) > kSnap)
        return false;
    camber = caster = toe = 0;
    return true;
}

}  // namespace game
