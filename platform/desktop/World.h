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
    int trees = 500;    // scattered around the course; the other sceneries scale with it
    bool hills = true;  // on the horizon
    engine::Ground ground = engine::Ground::Grass;
    engine::Scenery scenery = engine::Scenery::Countryside;
    float lamps = 0;  // street lamps along the decks, lit this bright
    bool night = false;
};

struct WorldVertices {
    std::vector<Vertex> near;  // decks, kerbs, pillars, trees: they cast shadows
    std::vector<Vertex> far;   // the ground and the hills: they only receive them
};
WorldVertices BuildWorld(const std::vector<DeckShape>& decks, const Bounds& bounds,
                         const WorldOptions& options);

// Changes when a deck is added, removed or moved, or the world around them changes.
std::uint64_t DecksChecksum(const std::vector<DeckShape>& decks);
std::uint64_t WorldChecksum(const std::vector<DeckShape>& decks, const WorldOptions& options);

// The scenery around the course (Scenery.cpp): what stands near it casts shadows; the horizon
// only receives them.
void AddScenery(Mesher& near, Mesher& far, const std::vector<DeckShape>& decks,
                const Bounds& bounds, const WorldOptions& options);
// Lamp posts along the decks, their heads lit as bright as `lamps`, and light strips along the
// kerbs at night.
void AddStreetLamps(Mesher& near, const std::vector<DeckShape>& decks, const WorldOptions& options);
// Whether a point lies over a deck's footprint or within `margin` of it.
bool UnderADeck(const std::vector<DeckShape>& decks, engine::Vector3 p, float margin);

}  // namespace desktop
