#include "game/vehicle/Deck.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/physics/Collider.h"

namespace game {

// The road is a triangle mesh rather than a box: ray casts against a box hundreds of metres
// long come back centimetres off, and wheels lose the ground.
engine::Object& BuildDeck(engine::Engine& engine, const DeckSpec& spec) {
    engine::Object& deck = engine.CreateObject("Deck");
    const float pitch = std::atan(spec.grade);
    // Turning about X by a negative angle lifts the +Z end.
    deck.transform().SetPositionAndRotation(
        {spec.centerX, spec.top, spec.centerZ},
        engine::Quaternion::AngleAxis(-pitch * engine::kRad2Deg, engine::Vector3::right()));
    const float x = spec.width / 2, z = spec.length / 2, y = -spec.thickness;
    auto& mesh = deck.AddComponent<engine::MeshCollider>();
    // The top face and the two long sides.
    mesh.vertices = {{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z},
                     {-x, y, -z}, {x, y, -z}, {x, y, z}, {-x, y, z}};
    mesh.indices = {0, 2, 1, 0, 3, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    return deck;
}

float DeckHeightAt(const DeckSpec& spec, float z) {
    return spec.top + spec.grade * (z - spec.centerZ);
}

}  // namespace game
