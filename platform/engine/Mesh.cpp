#include "engine/Mesh.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <limits>

namespace engine {

std::vector<Vector3> Mesh::vertices() const {
    std::vector<Vector3> copy;
    GetVertices(copy);
    return copy;
}

void Mesh::GetVertices(std::vector<Vector3>& out) const {
    assert(isReadable && "the mesh is not readable");
    out.assign(vertices_.begin(), vertices_.end());
}

void Mesh::SetVertices(const std::vector<Vector3>& vertices) {
    assert(isReadable && "the mesh is not readable");
    vertices_.assign(vertices.begin(), vertices.end());
}

void Mesh::SetTriangles(std::vector<int> triangles) {
    assert(triangles.size() % 3 == 0 && "triangles come in threes");
    assert(std::all_of(triangles.begin(), triangles.end(),
                       [this](int index) { return index >= 0 && index < vertexCount(); }) &&
           "triangle index out of range");
    triangles_ = std::move(triangles);
}

// Each vertex takes the area-weighted sum of the faces around it; a vertex on no face keeps up.
void Mesh::RecalculateNormals() {
    normals_.assign(vertices_.size(), Vector3::zero());
    for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const auto a = static_cast<std::size_t>(triangles_[t]);
        const auto b = static_cast<std::size_t>(triangles_[t + 1]);
        const auto c = static_cast<std::size_t>(triangles_[t + 2]);
        // Triangles are wound so that this cross product points out of the surface.
        const Vector3 face = Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals_[a] += face;
        normals_[b] += face;
        normals_[c] += face;
    }
    for (Vector3& n : normals_) n = n.sqrMagnitude() > 0 ? n.normalized() : Vector3::up();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    constexpr float kBig = std::numeric_limits<float>::max();
    Vector3 low{kBig, kBig, kBig};
    Vector3 high{-kBig, -kBig, -kBig};
    for (const Vector3& v : vertices_) {
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    bounds_ = {(low + high) * 0.5f, (high - low) * 0.5f};
}

namespace {

// One face of a box: its outward axis, and the two axes its grid runs along.
struct Face {
    Vector3 normal, u, v;
    int uSegments, vSegments;
    float uSize, vSize, depth;
};

void AddFace(const Face& face, std::vector<Vector3>& vertices, std::vector<int>& triangles) {
    const int first = static_cast<int>(vertices.size());
    for (int j = 0; j <= face.vSegments; ++j) {
        for (int i = 0; i <= face.uSegments; ++i) {
            const float s = static_cast<float>(i) / static_cast<float>(face.uSegments) - 0.5f;
            const float t = static_cast<float>(j) / static_cast<float>(face.vSegments) - 0.5f;
            vertices.push_back(face.normal * face.depth + face.u * (s * face.uSize) +
                               face.v * (t * face.vSize));
        }
    }
    const int row = face.uSegments + 1;
    for (int j = 0; j < face.vSegments; ++j) {
        for (int i = 0; i < face.uSegments; ++i) {
            const int a = first + j * row + i;
            const int b = a + 1;
            const int c = a + row;
            const int d = c + 1;
            triangles.insert(triangles.end(), {a, b, c, b, d, c});
        }
    }
}

}  // namespace

Mesh Mesh::Box(Vector3 size, int segmentsX, int segmentsY, int segmentsZ) {
    assert(segmentsX >= 1 && segmentsY >= 1 && segmentsZ >= 1 && "a box face needs a cell");
    const Vector3 half = size * 0.5f;
    // u x v points along the normal, so the grid's triangles face outwards.
    const std::array<Face, 6> faces{{
        {Vector3::right(), Vector3::back(), Vector3::up(), segmentsZ, segmentsY, size.z, size.y,
         half.x},
        {Vector3::left(), Vector3::forward(), Vector3::up(), segmentsZ, segmentsY, size.z, size.y,
         half.x},
        {Vector3::up(), Vector3::right(), Vector3::back(), segmentsX, segmentsZ, size.x, size.z,
         half.y},
        {Vector3::down(), Vector3::right(), Vector3::forward(), segmentsX, segmentsZ, size.x,
         size.z, half.y},
        {Vector3::forward(), Vector3::right(), Vector3::up(), segmentsX, segmentsY, size.x, size.y,
         half.z},
        {Vector3::back(), Vector3::left(), Vector3::up(), segmentsX, segmentsY, size.x, size.y,
         half.z},
    }};
    Mesh box;
    box.name = "Box";
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    for (const Face& face : faces) AddFace(face, vertices, triangles);
    box.vertices_ = std::move(vertices);
    box.SetTriangles(std::move(triangles));
    box.RecalculateNormals();
    box.RecalculateBounds();
    return box;
}

Mesh* MeshFilter::mesh() {
    if (!sharedMesh) return nullptr;
    if (!hasOwnMesh()) {
        sharedMesh = std::make_shared<Mesh>(*sharedMesh);
        ownCopy_ = sharedMesh.get();
    }
    return sharedMesh.get();
}

}  // namespace engine
