#pragma once

#include "engine/Math.h"

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace game {

// A flat driving surface: one static box whose top face is the road.
struct DeckSpec {
    float width = 12;     // m, across X
    float length = 400;   // m, along Z
    float thickness = 1;  // m
    float top = 10;       // m, height of the road at its centre
    float centerX = 0;    // m
    float centerZ = 0;    // m
    float grade = 0;      // rise per metre along +Z (0.1 is a 10 % climb)
};

// A root object named "Deck" with a BoxCollider laid out as the design says.
engine::Object& BuildDeck(engine::Engine& engine, const DeckSpec& design = {});

// The height of the deck's road at a distance along Z from its centre.
float DeckHeightAt(const DeckSpec& design, float z);

}  // namespace game
