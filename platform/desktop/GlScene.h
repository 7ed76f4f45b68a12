#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "desktop/Shapes.h"
#include "desktop/View.h"

namespace desktop {

// Draws a DrawList with OpenGL 3.3 core: shaded unit shapes, meshes from their current vertices
// (uploaded again whenever those change), unlit sparks, a ground plane below the scene and the
// sky behind it. Needs a current GL context for
// its whole life.
class GlScene {
public:
    GlScene();
    ~GlScene();
    GlScene(const GlScene&) = delete;
    GlScene& operator=(const GlScene&) = delete;

    // Whether the shaders built; false leaves the scene undrawn (the pages still show).
    bool ok() const { return program_ != 0; }
    void Draw(const DrawList& list, const View& view, int width, int height, bool showTriggers);

private:
    struct Buffer {
        unsigned vao = 0, vbo = 0;
        int vertices = 0;
    };
    struct MeshEntry {
        Buffer buffer;
        std::uint64_t checksum = 0;
        bool used = false;
    };
    static Buffer Upload(const std::vector<float>& interleaved);
    static void Release(Buffer& buffer);
    const Buffer& MeshBuffer(const MeshView& mesh);
    void DrawBuffer(const Buffer& buffer, const Matrix4& viewProjection, const Matrix4& model,
                    engine::Color colour, bool grid, bool lit = true);

    unsigned program_ = 0;
    int uMvp_ = -1, uModel_ = -1, uColour_ = -1, uGrid_ = -1, uLit_ = -1;
    Buffer box_, sphere_, tube_, tyre_, hub_, ground_;
    std::map<const void*, MeshEntry> meshes_;
};

}  // namespace desktop
