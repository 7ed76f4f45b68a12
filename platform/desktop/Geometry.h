#pragma once

#include <array>
#include <vector>

#include "desktop/Matrix.h"
#include "engine/Math.h"

namespace desktop {

// One vertex as the scene shader reads it.
struct Vertex {
    engine::Vector3 position;
    engine::Vector3 normal;
    engine::Vector3 colour;         // sRGB, 0 to 1
    float material = 0;             // a material:: number
    std::array<float, 4> detail{};  // what the material reads: local coordinates, road metres, ...
};
static_assert(sizeof(Vertex) == 14 * sizeof(float));

// What one face of a box is made of.
struct FaceLook {
    engine::Vector3 colour{1, 1, 1};
    int material = 0;
};

// Triangles in the shader's vertex format, built by appending.
class Mesher {
public:
    std::vector<Vertex> vertices;

    void Triangle(const Vertex& a, const Vertex& b, const Vertex& c);
    // A flat quad a b c d, its normal from the winding (either side is lit alike).
    void Quad(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Vector3 d,
              const FaceLook& look, const std::array<std::array<float, 4>, 4>& details = {});
    // A box of `size` placed by `pose`; each vertex's detail is its position in the box's frame,
    // in metres from its centre. Faces in the order -x, +x, -y, +y, -z, +z.
    void Box(const Matrix4& pose, engine::Vector3 size, const std::array<FaceLook, 6>& faces);
    void Box(const Matrix4& pose, engine::Vector3 size, const FaceLook& all);
    // An upright cone (or a frustum when top > 0) standing on `base`.
    void Cone(engine::Vector3 base, float radius, float top, float height, int segments,
              const FaceLook& look);
};

// The unit shapes that per-object draws scale: detail is the local position.
std::vector<Vertex> UnitBox();
std::vector<Vertex> UnitSphere();
std::vector<Vertex> UnitTube();  // closed cylinder of radius 1 about Y, y from -0.5 to 0.5
// A wheel about the X axis, radius 1, from x = -0.5 to 0.5, in two parts drawn in their own
// colours: the tyre (rounded tread and sidewalls) and the rim with its spokes and hub.
std::vector<Vertex> UnitTyre();
std::vector<Vertex> UnitRim();

}  // namespace desktop
