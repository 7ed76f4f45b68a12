#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// What lies under and around a scene's roads, for a front-end to generate.
enum class Ground {
    Grass,  // meadow
    Sand,   // dunes and dry earth
    Snow,   // snowfields
    Water,  // open water with a quay under the roads
    Paved,  // streets and blocks
};

enum class Scenery {
    Countryside,  // clumps of trees, green hills on the horizon
    City,         // towers of offices and flats, a skyline on the horizon
    Canyon,       // mesas and rock needles, red cliffs on the horizon
    Mountains,    // pines, snow-capped peaks on the horizon
    Harbour,      // container stacks, cranes and ships, far hills over the water
    Showroom,     // an indoor hall: no horizon, no scenery
};

// How the world of a scene looks: its light, sky, haze, ground and scenery. Plain description:
// nothing in the engine or the game acts on it. A front-end uses the first one enabled on an
// active object; without one it draws a clear afternoon over countryside. Colours are linear.
class Environment : public Component {
public:
    Vector3 sunDirection{-0.5f, 0.74f, -0.45f};  // towards the sun (or the moon); made unit
    Vector3 sunColour{1.55f, 1.42f, 1.2f};
    Vector3 skyZenith{0.09f, 0.24f, 0.62f};
    Vector3 skyHorizon{0.56f, 0.68f, 0.84f};
    Vector3 skyAmbient{0.26f, 0.33f, 0.46f};     // light from above
    Vector3 groundAmbient{0.13f, 0.12f, 0.08f};  // light from below
    float fogDensity = 0.0007f;                  // 1/m
    float clouds = 1;                            // 0 a clear sky to 1 fair-weather clouds
    Ground ground = Ground::Grass;
    Scenery scenery = Scenery::Countryside;
    float lamps = 0;     // how bright the street lamps along the roads burn: 0 off to 1 full
    bool night = false;  // windows lit, stars out
};

}  // namespace engine
