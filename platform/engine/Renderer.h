#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A shape drawn for its object alone, for objects a player should see that have no collider to
// be drawn by (a passenger, a door, a sign).
enum class RenderShape {
    None,
    Box,       // of size, centred on center
    Capsule,   // size.x across, size.y tall along the object's up axis, centred on center
    Cylinder,  // a round disc or column: size.x across, size.y tall about the up axis, on center
};

// What an object stands for, so that a front-end can draw it as what it is rather than as its
// bare shapes. Plain description: nothing in the engine or the game acts on it.
enum class Look {
    Plain,           // its shapes as they are
    Road,            // a deck (its box collider): surface, markings, kerbs, pillars to the ground
    Ramp,            // a deck that lifts the bus off: a road with chevrons
    CheckpointGate,  // its trigger box, drawn as a gate over the road
    FinishArch,      // its trigger box, drawn as a banner arch over the road
    BusStop,         // a shelter with a kerb, its open side facing `facing`
    Spinner,         // its box is a bar turning on a hub at the object's origin
    Pendulum,        // its box hangs on an arm from a frame at the object's origin
    Tumbler,         // its box is a block tumbling in the air
    Person,          // its capsule is a passenger: a figure that walks when it moves
    Wheel,           // a wheel that is only drawn (no wheel collider): a tyre size.y across and
                     // size.x wide, turning about the object's X axis, centred on center
    SteeringWheel,   // a steering wheel size.y across, its column along the object's X axis
};

// What a road's top is made of.
enum class Surface { Asphalt, Concrete, Grass, Sand, Ice };

// How a front-end draws its object: the colour of the collider shapes, wheels and meshes of the
// object and of those below it without a renderer of their own, and an optional shape of its own.
// Objects without one are drawn in a neutral colour; a disabled renderer hides them.
class Renderer : public Component {
public:
    Color color{0.7f, 0.7f, 0.7f, 1};
    // Drawn as a dark silhouette, its paint and lights gone (a vehicle not yet owned).
    bool silhouette = false;
    // Drawn as well as any colliders, in the object's frame and scaled with it.
    RenderShape shape = RenderShape::None;
    Vector3 size{1, 1, 1};  // m
    Vector3 center;         // m, object frame
    Look look = Look::Plain;
    Surface surface = Surface::Asphalt;  // of a Road or a Ramp
    Vector3 facing{0, 0, 1};             // world, horizontal: where a BusStop opens to
    Vector3 axis{0, 1, 0};  // object frame: what a Spinner turns about, a Pendulum swings about
};

}  // namespace engine
