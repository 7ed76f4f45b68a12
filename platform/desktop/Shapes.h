#pragma once

#include <span>
#include <vector>

#include "desktop/Matrix.h"
#include "engine/Math.h"

namespace engine {
class Engine;
}  // namespace engine

namespace desktop {

// The unit shapes the scene is drawn from; a shape's model matrix places and sizes its unit.
enum class ShapeKind {
    Box,     // the cube from -0.5 to 0.5 on each axis
    Sphere,  // radius 1
    Tube,    // an open cylinder of radius 1 about the Y axis, from y = -0.5 to 0.5
    Wheel,   // a tyre on a spoked hub: radius 1 about the X axis, from x = -0.5 to 0.5; the
             // first spoke points along +Y
    Mesh,    // a mesh's own triangles
    Spark,   // a unit cube drawn unlit, at full brightness
};

// The triangles of a mesh as they are this frame; valid until the next frame.
struct MeshView {
    const void* key = nullptr;  // the same mesh from frame to frame
    std::span<const engine::Vector3> vertices;
    std::span<const int> indices;  // three per triangle
    bool smooth = false;  // normals averaged over the faces at a vertex; otherwise flat per face
};

// A normal for each vertex from where the vertices are now: the area-weighted mean of the
// normals of the faces that share it (zero for a vertex of no face). Triangles with an index out
// of range are left out.
std::vector<engine::Vector3> VertexNormals(const MeshView& mesh);
bool ValidTriangle(const MeshView& mesh, std::size_t firstIndex);

struct Shape {
    ShapeKind kind = ShapeKind::Box;
    Matrix4 model;
    engine::Color color;
    MeshView mesh = {};  // for Mesh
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

inline constexpr float kSparkSize = 0.12f;  // m, a newborn particle's edge

// What the scene shows now, from the active objects: each mesh filter's mesh, and, on objects
// without one, each enabled box, sphere and mesh collider that is no trigger; every enabled wheel
// at its visual pose; the shape of every renderer that has one; the live particles of every
// particle system, shrinking with age. All are coloured by the nearest Renderer on the object or
// above it (none shown when that renderer is disabled), particles by their system.
DrawList CollectShapes(const engine::Engine& engine);

// The wheels of the scene; defined where the wheel system is part of the engine.
void CollectWheels(const engine::Engine& engine, DrawList& list);

}  // namespace desktop
