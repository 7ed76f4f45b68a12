/*
 * Stores, rewrites and generates triangle meshes whose vertex and triangle arrays are shared
 * between copies. A writer replaces an array that others still hold and reuses its own otherwise,
 * which lets a MeshFilter copy an asset cheaply before editing. Vertices go in before the
 * triangles that index them, and normals and bounds must be recomputed by the caller after a
 * change. Box follows that same order.
 */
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
    out.assign(vertices_->begin(), vertices_->end());
}

// In place while no copy or kept array shares the vertices, so that rewriting them every frame
// reuses the mesh's own array.
void Mesh::SetVertices(const std::vector<Vector3>& vertices) {
    assert(isReadable && "the mesh is not readable");
    // A count of 1 means this mesh alone holds the array. The triangles stay as they were, so
    // their indices must fit the new vertex count before normals are recomputed.
    if (vertices_.use_count() == 1)
        vertices_->assign(vertices.begin(), vertices.end());
    else
        vertices_ = std::make_shared<std::vector<Vector3>>(vertices.begin(), vertices.end());
}

VertexArray Mesh::vertexArray() const {
    // Sharing raises the use count, so the next SetVertices makes a new array and leaves this one
    // alone.
    return VertexArray(vertices_);
}

void Mesh::SetTriangles(std::vector<int> triangles) {
    assert(triangles.size() % 3 == 0 && "triangles come in threes");
    // Indices are checked against the present vertices, so those must be set first.
    assert(std::all_of(triangles.begin(), triangles.end(),
                       [this](int index) { return index >= 0 && index < vertexCount(); }) &&
           "triangle index out of range");
    // A fresh array each time, so copies of the mesh keep the triangles they had.
    triangles_ = std::make_shared<const std::vector<int>>(std::move(triangles));
}

namespace {

// Inlined here: the normals loop runs it once per triangle of meshes that change every frame.
inline Vector3 FaceNormal(const Vector3& a, const Vector3& b, const Vector3& c) {
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    // Left unnormalised on purpose: the length is twice the triangle's area, which gives larger
    // faces more weight in the sum.
    return {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
}

}  // namespace

// Each vertex takes the area-weighted sum of the faces around it; a vertex on no face keeps up.
void Mesh::RecalculateNormals() {
    // Resizes to the vertex count and clears the old normals, since the loop below only adds.
    normals_.assign(vertices_->size(), Vector3::zero());
    const Vector3* v = vertices_->data();
    Vector3* n = normals_.data();
    const int* t = triangles_->data();
    for (std::size_t i = 0; i + 2 < triangles_->size(); i += 3) {
        const int a = t[i], b = t[i + 1], c = t[i + 2];
        // Triangles are wound so that this points out of the surface.
        const Vector3 face = FaceNormal(v[a], v[b], v[c]);
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    for (Vector3& normal : normals_) {
        const float length = normal.magnitude();
        // The sum is also zero where faces cancel out or have no area, so this test guards the
        // division too.
        normal = length > 0 ? normal / length : Vector3::up();
    }
}

void Mesh::RecalculateBounds() {
    // Without vertices the search below would keep its starting extremes and give an inside-out
    // box.
    if (vertices_->empty()) {
        bounds_ = {};
        return;
    }
    constexpr float kBig = std::numeric_limits<float>::max();
    Vector3 low{kBig, kBig, kBig};
    Vector3 high{-kBig, -kBig, -kBig};
    for (const Vector3& v : *vertices_) {
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    // Low -1 and high 3 on an axis give centre 1 and extent 2.
    bounds_ = {(low + high) * 0.5f, (high - low) * 0.5f};
}

namespace {

// One face of a box: its outward axis, and the two axes its grid runs along.
struct Face {
    Vector3 normal, u, v;
    int uSegments, vSegments;
    // The sizes are full lengths along u and v; depth is the distance from the box's centre to the
    // face, half its size along the normal.
    float uSize, vSize, depth;
};

void AddFace(const Face& face, std::vector<Vector3>& vertices, std::vector<int>& triangles) {
    // Faces append to the same arrays, so this face's indices start after the vertices already
    // there.
    const int first = static_cast<int>(vertices.size());
    for (int j = 0; j <= face.vSegments; ++j) {
        for (int i = 0; i <= face.uSegments; ++i) {
            // Runs from -0.5 to 0.5, centring the grid: two segments give -0.5, 0 and 0.5.
            const float s = static_cast<float>(i) / static_cast<float>(face.uSegments) - 0.5f;
            const float t = static_cast<float>(j) / static_cast<float>(face.vSegments) - 0.5f;
            vertices.push_back(face.normal * face.depth + face.u * (s * face.uSize) +
                               face.v * (t * face.vSize));
        }
    }
    // A row has one more point than it has cells.
    const int row = face.uSegments + 1;
    for (int j = 0; j < face.vSegments; ++j) {
        for (int i = 0; i < face.uSegments; ++i) {
            const int a = first + j * row + i;
            const int b = a + 1;
            const int c = a + row;
            const int d = c + 1;
            // Splits the cell along its b-c diagonal, both halves wound from u towards v so that
            // they face along the normal. A single-cell first face gives (0, 1, 2) and (1, 3, 2).
            triangles.insert(triangles.end(), {a, b, c, b, d, c});
        }
    }
}

}  // namespace

// With segments 2, 1 and 1 the box has 32 vertices and 20 triangles, as corners and edges are
// repeated for each face that meets there.
Mesh Mesh::Box(Vector3 size, int segmentsX, int segmentsY, int segmentsZ, Vector3 center) {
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
    for (Vector3& vertex : vertices) vertex += center;
    // The new mesh shares its array with nobody yet, so the finished one is moved in without a
    // copy. SetTriangles checks indices against it and must come after.
    box.vertices_ = std::make_shared<std::vector<Vector3>>(std::move(vertices));
    box.SetTriangles(std::move(triangles));
    box.RecalculateNormals();
    box.RecalculateBounds();
    return box;
}

Mesh* MeshFilter::mesh() {
    if (!sharedMesh) return nullptr;
    // Ownership is judged by comparing pointers, so assigning another mesh to sharedMesh makes the
    // next call copy again. The copy still shares its vertex array with the source until
    // SetVertices is called on one of them.
    if (!hasOwnMesh()) {
        sharedMesh = std::make_shared<Mesh>(*sharedMesh);
        ownCopy_ = sharedMesh.get();
    }
    return sharedMesh.get();
}

}  // namespace engine
