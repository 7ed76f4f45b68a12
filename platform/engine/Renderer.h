#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A shape drawn for its object alone, for objects a player should see that have no collider to
// be drawn by (a passenger, a door, a sign).
enum class RenderShape {
    None,
    Box,      // of size, centred on center
    Capsule,  // size.x across, size.y tall along the object's up axis, centred on center
};

// How a front-end draws its object: the colour of the collider shapes, wheels and meshes of the
// object and of those below it without a renderer of their own, and an optional shape of its own.
// Objects without one are drawn in a neutral colour; a disabled renderer hides them.
class Renderer : public Component {
public:
    Color color{0.7f, 0.7f, 0.7f, 1};
    // Drawn as well as any colliders, in the object's frame and scaled with it.
    RenderShape shape = RenderShape::None;
    Vector3 size{1, 1, 1};  // m
    Vector3 center;         // m, object frame
};

}  // namespace engine
