#pragma once

#include <array>
#include <span>
#include <unordered_map>
#include <vector>

#include "desktop/Matrix.h"
#include "desktop/Shaders.h"
#include "engine/Environment.h"
#include "engine/Math.h"

namespace engine {
class Engine;
class MeshFilter;
class Object;
class Renderer;
class VehicleLook;
class Transform;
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
    int material = material::kPaint;
    engine::Color second{};         // the other colour of stripes
    engine::Vector3 size{1, 1, 1};  // m per unit of the shape, for patterns in metres
    int bus = -1;                   // a part of a bus: its paint in DrawList::buses
    bool cab = false;               // a part of a bus seen only from inside it
};

// A deck of road, drawn with its markings, kerbs and pillars from one batch.
struct DeckShape {
    Matrix4 pose;  // position and rotation of the box's centre
    engine::Vector3 size;
    int surface = surface::kAsphalt;  // plus surface::kRampFlag for a ramp
};

// How a bus body is painted: the shader's bus uniforms, in metres in the body box's frame.
struct BusPaint {
    engine::Vector3 half;           // half the body box
    std::array<float, 4> band{};    // window bottom, top, stripe bottom, top
    std::array<float, 4> doors{};   // front z, rear z, width, how far open
    std::array<float, 4> arches{};  // front axle z, rear axle z, wheel centre y, radius
    std::array<float, 4> lights{};  // brake, reversing, head lights
    std::array<float, 4> style{};   // body style, upper windows bottom, top, joint z
    engine::Color livery;
    engine::Vector3 centre;                 // of the box, in the mesh's frame
    std::span<const engine::Vector3> rest;  // undented vertices, or empty
    float dented = 0;                       // m the furthest vertex has been pushed from rest
    Matrix4 pose;                           // of the box's centre, unscaled
};

// An axis-aligned box around what is drawn.
struct Bounds {
    engine::Vector3 min, max;
    bool empty = true;
    void Add(engine::Vector3 point);
    engine::Vector3 centre() const { return (min + max) * 0.5f; }
    engine::Vector3 size() const { return max - min; }
};

// The light, sky and country of the scene, as its environment describes them.
struct Atmosphere {
    engine::Vector3 sunDirection = engine::Vector3{-0.5f, 0.74f, -0.45f}.normalized();
    engine::Vector3 sunColour{1.55f, 1.42f, 1.2f};
    engine::Vector3 skyZenith{0.09f, 0.24f, 0.62f};
    engine::Vector3 skyHorizon{0.56f, 0.68f, 0.84f};
    engine::Vector3 skyAmbient{0.26f, 0.33f, 0.46f};
    engine::Vector3 groundAmbient{0.13f, 0.12f, 0.08f};
    float fogDensity = 0.0007f;
    float clouds = 1;
    engine::Ground ground = engine::Ground::Grass;
    engine::Scenery scenery = engine::Scenery::Countryside;
    float lamps = 0;
    bool night = false;
};
Atmosphere AtmosphereOf(const engine::Environment& environment);

struct DrawList {
    Atmosphere atmosphere;
    std::vector<Shape> shapes;
    std::vector<Matrix4> triggers;  // unit boxes of trigger box colliders
    std::vector<DeckShape> decks;
    std::vector<BusPaint> buses;
    std::vector<Matrix4> solids;  // unit boxes of the colliders a camera must not pass into
    Bounds bounds;                // of the shapes and decks, not of the triggers
    // Wheels on the ground now, for the marks and smoke they leave.
    struct Contact {
        engine::Vector3 point, sideways;
        float width = 0.3f, slip = 0;  // slip: 0 rolling, 1 and more sliding hard
        int surface = surface::kAsphalt;
        const void* wheel = nullptr;
    };
    std::vector<Contact> contacts;
};

// Colours of objects without a Renderer: the static world, and bodies that move.
inline constexpr engine::Color kStaticColour{0.72f, 0.72f, 0.70f, 1};
inline constexpr engine::Color kBodyColour{0.95f, 0.70f, 0.15f, 1};
inline constexpr engine::Color kWheelColour{0.12f, 0.12f, 0.12f, 1};

inline constexpr float kSparkSize = 0.12f;      // m, a newborn particle's edge
inline constexpr int kStreaksPerSpark = 3;      // a particle is drawn as a burst of streaks
inline constexpr float kStreakSeconds = 0.04f;  // s of flight a streak is as long as

// What drawing keeps from one frame to the next: how far each figure has walked. Entries of
// objects no longer drawn are dropped.
struct Memory {
    struct Figure {
        engine::Vector3 last;
        float stride = 0;   // m walked, for the swing of the legs
        float walking = 0;  // 0 standing to 1 striding
        bool seen = false;
    };
    std::unordered_map<const void*, Figure> figures;
    float dt = 0;      // s of game time this frame
    float reach = -1;  // m the following view is pulled in front of its camera; -1 before the first
    float dented = 0;  // the most any bus was dented last frame
    float shake = 0;   // m the view shakes by now, after a hard knock
    float shaking = 0;  // s it has shaken for, for its wobble

    void BeginFrame();
    void EndFrame();
};

// Helpers of the shape builders.
void AddCorners(Bounds& bounds, const Matrix4& unitBoxModel);
Matrix4 ObjectPose(const engine::Transform& t);

// What the scene shows now, from the active objects: each mesh filter's mesh, and, on objects
// without one, each enabled box, sphere and mesh collider that is no trigger; every enabled wheel
// at its visual pose; the shape of every renderer that has one; the live particles of every
// particle system, shrinking with age. All are coloured by the nearest Renderer on the object or
// above it (none shown when that renderer is disabled), particles by their system. An object
// whose renderer has a Look is drawn as what it stands for, a body with a VehicleLook as a
// vehicle. Bodies that physics moves are drawn where they are at the frame's time.
DrawList CollectShapes(const engine::Engine& engine, Memory* memory = nullptr);

// Seconds of game time since the last physics step, at most one step.
float PhysicsLag(const engine::Engine& engine);

// The wheels of the scene, `lag` seconds on from their last step; defined where the wheel
// system is part of the engine.
void CollectWheels(const engine::Engine& engine, float lag, DrawList& list);

// Builders of the shapes of what objects stand for (Looks.cpp, Vehicle.cpp).
void AddLook(const engine::Object& object, const engine::Renderer& renderer, DrawList& list,
             Memory& memory);
// A silhouette is drawn dark all over, its lights out.
void AddVehicleBody(const engine::MeshFilter& filter, const engine::VehicleLook& look,
                    engine::Color colour, const MeshView& mesh, DrawList& list,
                    bool silhouette = false);

// What the wheels of a vehicle body tell of it, in the body's frame; defined with the wheels.
struct VehicleWheels {
    bool any = false;
    float frontZ = 0, rearZ = 0;  // axles
    float centreY = 0, radius = 0;
    bool braking = false, reversing = false;
};
VehicleWheels WheelsOf(const engine::Object& body);

}  // namespace desktop
