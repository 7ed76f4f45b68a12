#pragma once

#include <cstdint>
#include <vector>

#include "desktop/Geometry.h"
#include "desktop/Shapes.h"

namespace desktop {

// The parts of the picture that stand still, built once for a course and drawn in one batch:
// the decks with their surfaces, kerbs and pillars, the ground, and the country around them.
struct WorldOptions {
    float groundY = 0;
    int trees = 500;    // scattered around the course
    bool hills = true;  // on the horizon
};

struct WorldVertices {
    std::vector<Vertex> near;  // decks, kerbs, pillars, trees: they cast shadows
    std::vector<Vertex> far;   // the ground and the hills: they only receive them
};
WorldVertices BuildWorld(const std::vector<DeckShape>& decks, const Bounds& bounds,
                         const WorldOptions& options);

// Changes when a deck is added, removed or moved.
std::uint64_t DecksChecksum(const std::vector<DeckShape>& decks);

}  // namespace desktop
