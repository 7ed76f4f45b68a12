#pragma once

#include <vector>

#include "desktop/Matrix.h"
#include "engine/Math.h"

namespace engine {
class Engine;
class MeshCollider;
}  // namespace engine

namespace desktop {

// The unit shapes the scene is drawn from; a shape's model matrix places and sizes its unit.
enum class ShapeKind {
    Box,     // the cube from -0.5 to 0.5 on each axis
    Sphere,  // radius 1
    Wheel,   // a tyre on a spoked hub: radius 1 about the X axis, from x = -0.5 to 0.5; the
             // first spoke points along +Y
    Mesh,    // a mesh collider's own triangles
};

struct Shape {
    ShapeKind kind = ShapeKind::Box;
    Matrix4 model;
    engine::Color color;
    const engine::MeshCollider* mesh = nullptr;  // for Mesh, valid until the next frame
};

// An axis-aligned box around what is drawn.
struct Bounds {
    engine::Vector3 min, max;
    bool empty = true;
    void Add(engine::Vector3 point);
    engine::Vector3 centre() const { return (min + max) * 0.5f; }
    engine::Vector3 size() const { return max - min; }
};

struct DrawList {
    std::vector<Shape> shapes;
    std::vector<Matrix4> triggers;  // unit boxes of trigger box colliders
    Bounds bounds;                  // of the shapes, not of the triggers
};

// Colours of objects without a Renderer: the static world, and bodies that move.
inline constexpr engine::Color kStaticColour{0.72f, 0.72f, 0.70f, 1};
inline constexpr engine::Color kBodyColour{0.95f, 0.70f, 0.15f, 1};
inline constexpr engine::Color kWheelColour{0.12f, 0.12f, 0.12f, 1};

// What the scene shows now: every enabled, non-trigger box, sphere and mesh collider on an
// active object, and every enabled wheel at its visual pose, coloured by the nearest Renderer on
// the object or above it (none shown when that renderer is disabled).
DrawList CollectShapes(const engine::Engine& engine);

// The wheels of the scene; defined where the wheel system is part of the engine.
void CollectWheels(const engine::Engine& engine, DrawList& list);

}  // namespace desktop
