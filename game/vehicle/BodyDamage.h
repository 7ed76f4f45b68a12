#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/LayerMask.h"
#include "engine/Math.h"
#include "engine/Mesh.h"

namespace game {

// Undamaged vertex positions of one deformable mesh, in the mesh's own frame.
struct originalMeshVerts {
    engine::VertexArray meshVerts;
};

// How a body takes damage: which impacts dent it, how far and how wide, and the wheels' share.
struct BodyDamageSettings {
    bool useDamage = true;            // dents at impacts and repairs on request
    engine::LayerMask damageFilter;   // layers whose objects damage
    float minimumCollisionForce = 5;  // m/s of relative speed across the body, >= 0
    float damageMultiplier = 1;       // dents scale with damageMultiplier / 50, >= 0
    float damageRadius = 0.5f;        // mesh units around a contact point, > 0
    float randomizeVertices = 1;      // jitter size, divided by 500, >= 0
    float maximumDamage = 0.5f;       // mesh units, greatest move of a vertex; 0 or less: no limit
    float minimumVertDistanceForDamagedMesh = 0.002f;  // mesh units counted as repaired, > 0
    bool useWheelDamage = false;                       // impacts knock the wheels' alignment
    float wheelDamageRadius = 1;         // m, wheel-frame distance to the first contact point, > 0
    float wheelDamageMultiplier = 0.1f;  // alignment knock per m/s of impact strength, >= 0
};

// The undamaged shapes and the latest damage.
struct BodyDamageState {
    // One entry per deformable mesh, same order; none until first taken.
    std::optional<std::vector<originalMeshVerts>> originalMeshData;
    engine::Vector3 localVector;  // the last damaging impact, vehicle frame, scaled
    engine::Quaternion rot;       // applied to every vertex offset
    bool repairNow = false;       // a request; cleared once repaired
    bool repaired = true;
};

// Body damage: which impacts dent, how a dent moves the vertices near a contact, how a repair
// closes the gaps, and the wheels' knocked alignment coming back. The meshes themselves stay
// with the vehicle; this works on their vertex lists.
struct BodyDamage : BodyDamageSettings, BodyDamageState {
    // The share of an impact that dents: across the vehicle's up axis and into the surface, so
    // floor hits and grazing hits never do.
    struct Impact {
        engine::Vector3 velocity;  // the relative velocity less its share along up
        float cos = 0;             // how squarely it meets the surface
        float strength() const { return velocity.magnitude() * cos; }
    };
    static Impact Across(engine::Vector3 relativeVelocity, engine::Vector3 up,
                         engine::Vector3 normal);
    bool Dents(const Impact& impact) const { return impact.strength() >= minimumCollisionForce; }
    // Notes a damaging impact, given in the vehicle's frame, for the dents that follow.
    void Take(engine::Vector3 localImpact);
    // Pushes the vertices within damageRadius of a contact point (mesh frame) along the last
    // impact, the more the nearer, with a jitter that depends on the vertex alone, each offset
    // turned by the rotation; no vertex ends further than maximumDamage from its undamaged
    // place.
    void Dent(std::vector<engine::Vector3>& vertices, std::span<const engine::Vector3> original,
              engine::Vector3 point, float cos, engine::Quaternion rotation) const;
    // Closes the given share of every vertex's gap; true when every vertex is back within
    // minimumVertDistanceForDamagedMesh.
    bool Restore(std::vector<engine::Vector3>& vertices, std::span<const engine::Vector3> original,
                 float share) const;
    // Closes the given share of a wheel's knocked alignment; small leftovers snap back to zero.
    // True when it is straight again.
    static bool Realign(float& camber, float& caster, float& toe, float share);
};

}  // namespace game
