#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// An axis-aligned box in a mesh's own frame.
struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size along each axis
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool operator==(const Bounds&) const = default;
};

// A vertex array that no one writes once it is made; copies share it. A mesh hands its vertices
// out this way, so that keeping a shape (a vehicle's undamaged body) costs no copy of its own.
class VertexArray {
public:
    VertexArray() = default;  // empty

    std::size_t size() const { return vertices_ ? vertices_->size() : 0; }
    bool empty() const { return size() == 0; }
    const Vector3& operator[](std::size_t index) const { return (*vertices_)[index]; }
    std::span<const Vector3> view() const {
        return vertices_ ? std::span<const Vector3>(*vertices_) : std::span<const Vector3>();
    }

private:
    friend class Mesh;
    explicit VertexArray(std::shared_ptr<const std::vector<Vector3>> vertices)
        : vertices_(std::move(vertices)) {}

    std::shared_ptr<const std::vector<Vector3>> vertices_;
};

// Triangles over a vertex array, in the frame of the object that shows them. Reading the vertex
// array hands out a copy and writing it replaces the mesh's own, so a caller never holds on to
// the mesh's storage; normals and bounds change only when recomputed. A copy of a mesh shares
// its vertex and triangle arrays with the original until one of the two writes them, so copies
// of a mesh cost their normals only.
class Mesh {
public:
    std::string name;
    // Only a readable mesh gives out or takes vertices.
    bool isReadable = true;

    int vertexCount() const { return static_cast<int>(vertices_->size()); }
    std::vector<Vector3> vertices() const;
    // The same copy into a buffer the caller keeps, so that repeated reads reuse its capacity.
    void GetVertices(std::vector<Vector3>& out) const;
    void SetVertices(const std::vector<Vector3>& vertices);
    // What front-ends and readouts look at without copying; valid until the next write.
    std::span<const Vector3> vertexView() const { return *vertices_; }
    // The present vertices, kept as they are whatever is written to the mesh later.
    VertexArray vertexArray() const;

    // Three vertex indices (a, b, c) per triangle, wound so that (b - a) x (c - a) points out.
    const std::vector<int>& triangles() const { return *triangles_; }
    void SetTriangles(std::vector<int> triangles);

    const std::vector<Vector3>& normals() const { return normals_; }
    const Bounds& bounds() const { return bounds_; }
    void RecalculateNormals();
    void RecalculateBounds();

    // A closed box of `size` centred on `center` whose faces are grids of `segments` cells
    // along x, y and z (at least 1 each); faces keep their own vertices so edges stay sharp.
    static Mesh Box(Vector3 size, int segmentsX, int segmentsY, int segmentsZ, Vector3 center = {});

private:
    // Shared with copies of the mesh; never null.
    std::shared_ptr<std::vector<Vector3>> vertices_ = std::make_shared<std::vector<Vector3>>();
    std::shared_ptr<const std::vector<int>> triangles_ = std::make_shared<const std::vector<int>>();
    std::vector<Vector3> normals_;
    Bounds bounds_;
};

// Shows a mesh on its object. Vehicles share mesh assets, so taking the mesh for editing gives
// this filter its own copy first and the asset and other objects never see the edit.
class MeshFilter : public Component {
public:
    // The mesh as assigned (an asset, or this filter's own copy once it has one).
    std::shared_ptr<Mesh> sharedMesh;

    // The mesh for editing: on first use a copy of sharedMesh, which from then on is sharedMesh.
    // Null when there is no mesh.
    Mesh* mesh();
    bool hasOwnMesh() const { return sharedMesh && sharedMesh.get() == ownCopy_; }

private:
    const Mesh* ownCopy_ = nullptr;
};

}  // namespace engine
