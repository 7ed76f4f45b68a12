#include "game/vehicle/Deck.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/PortableMath.h"
#include "engine/physics/Collider.h"

namespace game {

// The road is a triangle mesh rather than a box: ray casts against a box hundreds of metres
// long come back centimetres off, and wheels lose the ground.
engine::Object& BuildDeck(engine::Engine& engine, const DeckSpec& design) {
    engine::Object& deck = engine.CreateObject("Deck");
    const float pitch = engine::portable::Atan(design.grade);
    // Turning about X by a negative angle lifts the +Z end.
    deck.transform().SetPositionAndRotation(
        {design.centerX, design.top, design.centerZ},
        engine::Quaternion::AngleAxis(-pitch * engine::kRad2Deg, engine::Vector3::right()));
    const float x = design.width / 2, z = design.length / 2, y = -design.thickness;
    auto& mesh = deck.AddComponent<engine::MeshCollider>();
    // The top face and the two long sides.
    mesh.vertices = {{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z},
                     {-x, y, -z}, {x, y, -z}, {x, y, z}, {-x, y, z}};
    mesh.indices = {0, 2, 1, 0, 3, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    return deck;
}

float DeckHeightAt(const DeckSpec& design, float z) {
    return design.top + design.grade * (z - design.centerZ);
}

}  // namespace game
