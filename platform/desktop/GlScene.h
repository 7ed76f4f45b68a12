#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "desktop/Effects.h"
#include "desktop/Geometry.h"
#include "desktop/Shaders.h"
#include "desktop/Shapes.h"
#include "desktop/View.h"

namespace desktop {

// What a frame costs: `High` is the game as it should look, its edges smoothed by a filter over
// the finished frame; `Best` smooths them by multisampling instead, which a graphics card does
// for next to nothing and a software renderer at half the frame rate; `Low` drops what costs
// most on a slow machine (smoothing, shadows, most of the trees).
struct RenderQuality {
    int samples = 0;         // multisample antialiasing; 0 for none
    bool edgeFilter = true;  // smooth edges in the finished frame (when not multisampling)
    int shadowSize = 1536;   // texels along a side of the sun's shadow map; 0 for no shadows
    int shadowTaps = 1;      // samples per shadow lookup, each filtered over four texels
    float shadowReach = 60;  // m from the middle of the shadowed area to its edge
    int trees = 500;
    bool hills = true;

    static RenderQuality High() { return {}; }
    static RenderQuality Best() { return {4, false, 1536, 1, 60, 500, true}; }
    static RenderQuality Low() { return {0, false, 0, 0, 75, 120, true}; }
    bool operator==(const RenderQuality&) const = default;
};

// Where the sun stands on a clear afternoon (a scene without an environment): a unit vector from
// the ground towards it.
engine::Vector3 SunDirection();

// Draws a DrawList with OpenGL 3.3 core or OpenGL ES 3.0 (only the shaders' header differs): the
// sky with its sun and clouds, the ground and the course from one batch built when the decks
// change, every shape in its material lit by the sun (shadow-mapped) and by the sky, with fog and
// gamma; then the effects (marks, smoke). Renders into a multisampled target resolved into the
// window, or into a texture the edge filter draws into the window. Needs a current GL context for
// its whole life.
class GlScene {
public:
    explicit GlScene(RenderQuality quality = RenderQuality::High(),
                     GlslDialect dialect = kTargetDialect);
    ~GlScene();
    GlScene(const GlScene&) = delete;
    GlScene& operator=(const GlScene&) = delete;

    // Whether the shaders built; false leaves the scene undrawn (the pages still show).
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // dt: seconds of game time since the last frame, for the effects.
    void Draw(const DrawList& list, const View& view, int width, int height, bool showTriggers,
              float dt = 0);
    const Effects& effects() const { return effects_; }
    // Draws at another quality from the next frame: the shadow map, the frame's targets and the
    // world are made again for it. What it draws at is `quality` less what the card lacks.
    void SetQuality(RenderQuality quality);
    const RenderQuality& quality() const { return quality_; }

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
    // One program per material, each with its uniforms' places.
    struct Program {
        unsigned id = 0;
        int viewProjection = -1, model = -1, shadowMatrix = -1, eye = -1, sunDirection = -1,
            sunColour = -1, skyZenith = -1, skyHorizon = -1, fogDensity = -1, skyAmbient = -1,
            groundAmbient = -1, noise = -1, shadowMap = -1, shadowTaps = -1, shadowTexel = -1,
            tint = -1, secondColour = -1, shapeSize = -1, busHalf = -1, busBand = -1, busDoors = -1,
            busArches = -1, busLights = -1, busStyle = -1, livery = -1, lamps = -1;
        long frame = -1;  // the frame whose view its uniforms hold
    };
    struct Range {
        int material = 0, first = 0, count = 0;
    };
    struct Uniforms;
    Program& Use(int material);
    static Buffer Upload(const std::vector<Vertex>& vertices);
    static void Refill(Buffer& buffer, const std::vector<Vertex>& vertices);
    static void Release(Buffer& buffer);
    bool BuildPrograms(GlslDialect dialect);
    void BuildQuality();
    void ReleaseQuality();
    void BuildTargets(int width, int height);
    void FilterEdges(int width, int height);
    void UpdateWorld(const DrawList& list);
    const Buffer& MeshBuffer(const Shape& shape, const DrawList& list);
    const Buffer* ShapeBuffer(const Shape& shape, const DrawList& list);
    void DrawShadows(const DrawList& list, const View& view, int insideBus);
    bool Shadowed() const;
    void DrawSky(const View& view, float aspect);
    void SortVisibleChunks(const Matrix4& viewProjection);
    // The near world (its cells in view, nearest first) or the far world.
    void DrawWorld(bool near);
    void DrawShapes(const DrawList& list, int insideBus, bool translucent);
    void DrawEffects(const View& view);
    void DrawTriggers(const DrawList& list);
    void SetBus(const BusPaint& paint);

    RenderQuality quality_;
    std::string error_;
    std::vector<Program> programs_;
    unsigned depth_ = 0, sky_ = 0, edges_ = 0;
    long frame_ = 0;
    // The world in cells, each drawn only when it can be seen (by the eye, or by the sun for the
    // shadow map), and the ground and hills, always drawn and never casting.
    struct Chunk {
        Bounds bounds;
        std::vector<Range> ranges;
    };
    std::vector<Chunk> chunks_;
    std::vector<Range> farRanges_;
    std::vector<std::size_t> visible_;  // cells in view this frame, nearest first
    std::vector<float> nearness_;       // by cell: squared distance from the eye
    std::vector<std::size_t> order_;    // shapes by material, to switch programs seldom
    Uniforms* u_ = nullptr;
    unsigned noise_ = 0;
    unsigned shadowTexture_ = 0, shadowTarget_ = 0;
    unsigned target_ = 0, colour_ = 0, depthBuffer_ = 0;            // multisampled
    unsigned frameTarget_ = 0, frameTexture_ = 0, frameDepth_ = 0;  // for the edge filter
    int targetWidth_ = 0, targetHeight_ = 0;
    unsigned emptyVao_ = 0;
    Buffer box_, sphere_, tube_, tyre_, rim_, world_, effectsBuffer_, lines_;
    std::uint64_t worldChecksum_ = 0;
    bool worldBuilt_ = false;
    Atmosphere atmosphere_;  // of the frame being drawn
    Matrix4 shadowMatrix_;
    Matrix4 viewProjection_;
    engine::Vector3 eye_;
    std::map<const void*, MeshEntry> meshes_;
    Effects effects_;
    std::vector<Vertex> scratch_;
};

}  // namespace desktop
