// Meshes: vertex reads are copies, writes replace, normals and bounds follow only when
// recomputed; a mesh filter edits its own copy of a shared mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "EngineFixture.h"
#include "engine/Mesh.h"

namespace enginetest {

using engine::Mesh;
using engine::MeshFilter;
using engine::Vector3;

TEST(MeshTest, ReadingGivesACopyAndWritingReplaces) {
    Mesh mesh = Mesh::Box({2, 2, 2}, 1, 1, 1);
    std::vector<Vector3> copy = mesh.vertices();
    const Vector3 first = copy[0];
    copy[0] = {9, 9, 9};
    EXPECT_EQ(mesh.vertexView()[0], first) << "editing the copy must not reach the mesh";

    mesh.SetVertices(copy);
    EXPECT_EQ(mesh.vertexView()[0], (Vector3{9, 9, 9}));
    copy[0] = {1, 1, 1};
    EXPECT_EQ(mesh.vertexView()[0], (Vector3{9, 9, 9})) << "the mesh keeps its own array";
}

TEST(MeshTest, ASubdividedBoxHasOneGridPerFaceWithOutwardNormals) {
    const Mesh box = Mesh::Box({2, 4, 6}, 2, 3, 4);
    // (y+1)(z+1) on the two x faces, (x+1)(z+1) on y, (x+1)(y+1) on z.
    EXPECT_EQ(box.vertexCount(), 2 * (4 * 5 + 3 * 5 + 3 * 4));
    EXPECT_EQ(box.triangles().size(), 3u * 2u * 2u * (3 * 4 + 2 * 4 + 2 * 3));
    EXPECT_EQ(box.bounds().center, Vector3::zero());
    EXPECT_EQ(box.bounds().extents, (Vector3{1, 2, 3}));
    const auto vertices = box.vertexView();
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        // A box's vertex lies on the face its normal leaves through.
        const Vector3 n = box.normals()[i];
        const Vector3 v = vertices[i];
        const float along = engine::Dot(n, v);
        const float half = std::fabs(n.x) * 1 + std::fabs(n.y) * 2 + std::fabs(n.z) * 3;
        ASSERT_NEAR(along, half, 1e-4f) << "vertex " << i;
    }
}

TEST(MeshTest, NormalsAndBoundsChangeOnlyWhenRecomputed) {
    Mesh mesh = Mesh::Box({2, 2, 2}, 1, 1, 1);
    std::vector<Vector3> moved = mesh.vertices();
    for (Vector3& v : moved) v = v * 2;
    mesh.SetVertices(moved);
    EXPECT_EQ(mesh.bounds().extents, (Vector3{1, 1, 1}));
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.bounds().extents, (Vector3{2, 2, 2}));

    // Pushing one corner of the +z face inwards tilts that face's normals there.
    const std::vector<Vector3> before = mesh.normals();
    for (Vector3& v : moved)
        if (v.z > 0 && v.x > 0 && v.y > 0) v.z = 0;
    mesh.SetVertices(moved);
    EXPECT_EQ(mesh.normals(), before);
    mesh.RecalculateNormals();
    EXPECT_NE(mesh.normals(), before);
}

TEST(MeshTest, RepeatedReadsIntoAKeptBufferReuseIt) {
    const Mesh mesh = Mesh::Box({1, 1, 1}, 3, 3, 3);
    std::vector<Vector3> buffer;
    mesh.GetVertices(buffer);
    const Vector3* storage = buffer.data();
    mesh.GetVertices(buffer);
    EXPECT_EQ(buffer.data(), storage);
    EXPECT_EQ(static_cast<int>(buffer.size()), mesh.vertexCount());
}

// A kept vertex array and a copy of the mesh share the mesh's vertices and triangles until a
// write; a write then leaves the others as they were, and a mesh no one shares rewrites its own
// array in place.
TEST(MeshTest, KeptArraysAndCopiesShareTheVerticesUntilAWrite) {
    Mesh mesh = Mesh::Box({2, 2, 2}, 2, 2, 2);
    const std::vector<Vector3> original = mesh.vertices();
    const engine::VertexArray kept = mesh.vertexArray();
    Mesh copy = mesh;
    EXPECT_EQ(kept.view().data(), mesh.vertexView().data());
    EXPECT_EQ(copy.vertexView().data(), mesh.vertexView().data());
    EXPECT_EQ(copy.triangles().data(), mesh.triangles().data());

    std::vector<Vector3> dented = original;
    dented[0] = {5, 5, 5};
    copy.SetVertices(dented);
    EXPECT_EQ(copy.vertexView()[0], (Vector3{5, 5, 5}));
    EXPECT_EQ(mesh.vertexView()[0], original[0]) << "the copy wrote its own array";
    mesh.SetVertices(dented);
    ASSERT_EQ(kept.size(), original.size());
    for (std::size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(kept[i], original[i]) << i;

    const Vector3* own = copy.vertexView().data();
    dented[1] = {6, 6, 6};
    copy.SetVertices(dented);
    EXPECT_EQ(copy.vertexView().data(), own) << "an array no one shares is rewritten in place";
    EXPECT_EQ(copy.vertexView()[1], (Vector3{6, 6, 6}));
}

struct MeshFilterTest : ::testing::Test, EngineFixture {};

TEST_F(MeshFilterTest, EditingCopiesTheSharedMeshOnceAndLeavesTheAssetAlone) {
    auto asset = std::make_shared<Mesh>(Mesh::Box({1, 1, 1}, 1, 1, 1));
    auto& a = engine.CreateObject("A").AddComponent<MeshFilter>();
    auto& b = engine.CreateObject("B").AddComponent<MeshFilter>();
    a.sharedMesh = asset;
    b.sharedMesh = asset;
    EXPECT_FALSE(a.hasOwnMesh());

    Mesh* own = a.mesh();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, asset.get());
    EXPECT_TRUE(a.hasOwnMesh());
    EXPECT_EQ(a.mesh(), own) << "the copy is made once";
    EXPECT_EQ(a.sharedMesh.get(), own);

    std::vector<Vector3> dented = own->vertices();
    dented[0] = {5, 5, 5};
    own->SetVertices(dented);
    EXPECT_NE(asset->vertexView()[0], (Vector3{5, 5, 5}));
    EXPECT_EQ(b.sharedMesh, asset);
    EXPECT_NE(b.mesh(), own);

    // A new asset assigned later is copied again before an edit.
    auto other = std::make_shared<Mesh>(Mesh::Box({2, 2, 2}, 1, 1, 1));
    a.sharedMesh = other;
    EXPECT_FALSE(a.hasOwnMesh());
    EXPECT_NE(a.mesh(), other.get());
}

TEST_F(MeshFilterTest, AFilterWithoutAMeshHasNoneToEdit) {
    auto& filter = engine.CreateObject("Empty").AddComponent<MeshFilter>();
    EXPECT_EQ(filter.mesh(), nullptr);
}

}  // namespace enginetest
