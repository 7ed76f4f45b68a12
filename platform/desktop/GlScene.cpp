/*
 * Draws one frame of a draw list with OpenGL: a shadow map from the sun, then the opaque shapes,
 * the world, the sky, the translucent shapes and the effects. Geometry becomes flat triangle lists
 * of one vertex layout, kept in buffers that are refilled only when a checksum changes, or each
 * frame for effects and trigger lines. Draw sets the frame's shared state (atmosphere, eye,
 * matrices, frame number) before the passes, and Use hands it to each material's program once a
 * frame. The GL context must be current for construction, drawing and destruction, and the quality
 * settings may be lowered to what the context supports.
 */
#include "desktop/GlScene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "desktop/Gl.h"
#include "desktop/Textures.h"
#include "desktop/World.h"

namespace desktop {

namespace {

using engine::Vector3;

constexpr float kWorldFar =
    6000;  // m: the hills on the horizon are further than a camera's far plane
constexpr int kNoiseSize = 256;
constexpr float kRoundRadius = 0.3f;  // m, of a bus body's edges
constexpr engine::Color kRimColour{0.78f, 0.79f, 0.82f, 1};
constexpr float kChunkSize = 120;  // m along a side of a cell of the world
constexpr float kDimLight = 0.6f;  // of the sun's brightness, below which nothing casts shadows

// Whether any of a box can lie inside the view volume of `viewProjection`.
bool Visible(const Matrix4& viewProjection, const Bounds& b) {
    // Corners outside each plane, in pairs: the low and high side of x, then of y, then of z.
    int outside[6] = {};
    for (int i = 0; i < 8; ++i) {
        const Vector3 p{(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                        (i & 4) ? b.max.z : b.min.z};
        float clip[4];
        for (int row = 0; row < 4; ++row)
            clip[row] = viewProjection.at(row, 0) * p.x + viewProjection.at(row, 1) * p.y +
                        viewProjection.at(row, 2) * p.z + viewProjection.at(row, 3);
        for (int axis = 0; axis < 3; ++axis) {
            // Compared with w before any division, so corners behind the eye need no special case.
            // With w = 10, x = -12 is outside the low plane and x = 9 is inside both.
            if (clip[axis] < -clip[3]) ++outside[axis * 2];
            if (clip[axis] > clip[3]) ++outside[axis * 2 + 1];
        }
    }
    for (int plane : outside)
        if (plane == 8) return false;
    return true;
}

bool Translucent(const Shape& shape) {
    return shape.color.a < 1;
}

}  // namespace

// Reads the direction of a default Atmosphere, not of the one in the list being drawn, which can
// differ.
engine::Vector3 SunDirection() {
    return Atmosphere{}.sunDirection;
}

// Uniform locations of the three programs that belong to no material: depth, sky and edge filter.
// BuildPrograms fills them after all three have linked.
struct GlScene::Uniforms {
    int depthViewProjection, depthModel;
    int skyForward, skyRight, skyUp, skyNoise, skySun, skySunColour, skyZenithU, skyHorizonU,
        skyFog, skyCloudShift, skyClouds, skyStars;
    int edgeFrame, edgeTexel;
};

namespace {

// Returns 0 on failure, with the compiler's log in `error` cut to 2047 characters; `error` is
// untouched on success. The shader is deleted on failure, so the caller owns only a non-zero
// result.
unsigned Compile(GLenum type, const std::string& source, std::string& error) {
    const unsigned shader = gl::CreateShader(type);
    const char* text = source.c_str();
    // A null length array tells GL that the text ends at its null character.
    gl::ShaderSource(shader, 1, &text, nullptr);
    gl::CompileShader(shader);
    GLint ok = 0;
    gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = log;
        gl::DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns a program the caller must delete, or 0 with the log of the first stage that failed. No
// shader object outlives the call on any of the failing paths.
unsigned Link(const std::string& vertex, const std::string& fragment, std::string& error) {
    const unsigned vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        gl::DeleteShader(vs);
        return 0;
    }
    unsigned program = gl::CreateProgram();
    gl::AttachShader(program, vs);
    gl::AttachShader(program, fs);
    gl::LinkProgram(program);
    // GL keeps an attached shader until its program goes, so deleting both here only ties their
    // life to the program's, and covers the failed link as well.
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    GLint ok = 0;
    gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetProgramInfoLog(program, sizeof log, nullptr, log);
        error = log;
        gl::DeleteProgram(program);
        program = 0;
    }
    return program;
}

void Set(int location, Vector3 v) {
    gl::Uniform3f(location, v.x, v.y, v.z);
}
void Set(int location, const std::array<float, 4>& v) {
    gl::Uniform4f(location, v[0], v[1], v[2], v[3]);
}
// GL_FALSE means no transposing: the sixteen floats are read column by column, so Matrix4 has to
// store them that way.
void Set(int location, const Matrix4& m) {
    gl::UniformMatrix4fv(location, 1, GL_FALSE, m.m.data());
}

// The fourth component is the depth of a dent; 0 stands for none, and BusTriangles overwrites it.
std::array<float, 4> Local(Vector3 p) {
    return {p.x, p.y, p.z, 0};
}

Vector3 Clamp(Vector3 v, Vector3 lo, Vector3 hi) {
    return {std::clamp(v.x, lo.x, hi.x), std::clamp(v.y, lo.y, hi.y), std::clamp(v.z, lo.z, hi.z)};
}

// Checks no range itself. Both triangle builders skip a triangle that ValidTriangle refuses before
// they read its corners.
engine::Vector3 Corner(const MeshView& mesh, std::size_t index) {
    return mesh.vertices[static_cast<std::size_t>(mesh.indices[index])];
}

// Writes three separate vertices for each accepted triangle instead of sharing them, so that a
// flat mesh can give every face its own normal. A smooth mesh takes the normal of the shared
// vertex instead.
std::vector<Vertex> MeshTriangles(const MeshView& mesh) {
    std::vector<Vertex> out;
    const std::vector<Vector3> normals = mesh.smooth ? VertexNormals(mesh) : std::vector<Vector3>{};
    const Vector3 white{1, 1, 1};
    // Leftover indices that make no whole triangle are ignored: with 8 indices, i takes 0 and 3,
    // and the last two are dropped.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        if (!ValidTriangle(mesh, i)) continue;
        const Vector3 face = engine::Cross(Corner(mesh, i + 1) - Corner(mesh, i),
                                           Corner(mesh, i + 2) - Corner(mesh, i))
                                 .normalized();
        for (std::size_t k = i; k < i + 3; ++k) {
            const Vector3 p = Corner(mesh, k);
            const Vector3 n =
                mesh.smooth ? normals[static_cast<std::size_t>(mesh.indices[k])] : face;
            out.push_back({p, n, white, static_cast<float>(material::kPaint), Local(p)});
        }
    }
    return out;
}

// The body as the damage model has left it, its edges rounded and its paint where each vertex
// was before any dent.
std::vector<Vertex> BusTriangles(const MeshView& mesh, const BusPaint& paint) {
    // Without rest positions the mesh counts as undented: both sets of positions are then the same
    // and each dent depth comes out as 0. When given, `rest` is read with the mesh's own indices,
    // so it must match its vertices one for one.
    const std::span<const Vector3> rest = paint.rest.empty() ? mesh.vertices : paint.rest;
    const MeshView restView{mesh.key, rest, mesh.indices, true};
    const std::vector<Vector3> now = VertexNormals(mesh);
    const std::vector<Vector3> before = VertexNormals(restView);
    // The radius shrinks on a small body: a half width of 0.5 gives 0.2 instead of 0.3. Taking at
    // most 0.4 of the half width and half height keeps `inner` positive on those axes, as the
    // clamp needs its low end below its high end.
    const float r = std::min({kRoundRadius, paint.half.x * 0.4f, paint.half.y * 0.4f});
    const Vector3 inner = paint.half - Vector3{r, r, r};
    const Vector3 white{1, 1, 1};
    std::vector<Vertex> out;
    out.reserve(mesh.indices.size());
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        if (!ValidTriangle(mesh, i)) continue;
        for (std::size_t k = i; k < i + 3; ++k) {
            const auto index = static_cast<std::size_t>(mesh.indices[k]);
            const Vector3 q = rest[index] - paint.centre;
            // Rounding works from the nearest point of a smaller inner box, pushed out by r. With
            // half sizes 1.25, 1.5, 6 and r = 0.3, the corner (1.25, 1.5, 6) has its core at
            // (0.95, 1.2, 5.7) and moves in to about (1.12, 1.37, 5.87), while a face's middle
            // (1.25, 0, 0) stays put.
            const Vector3 core = Clamp(q, -inner, inner);
            const Vector3 out_ = q - core;
            const float reach = out_.magnitude();
            // A vertex within the inner box has no direction away from it, so its rest normal is
            // used, which also avoids dividing by zero.
            const Vector3 round = reach > 1e-5f ? out_ * (1 / reach) : before[index];
            const Vector3 rounded = core + round * r;
            // The rounding is worked out on the rest shape and added as an offset, so a dent keeps
            // its full depth and does not change which edge a vertex belongs to.
            const Vector3 position = mesh.vertices[index] + (rounded - q);
            // The rounded normal is turned by as much as the dent changed the mesh's own normal;
            // on an undented body the difference is zero and the rounded normal stands.
            const Vector3 normal = (round + (now[index] - before[index])).normalized();
            // How far this vertex was pushed in: the paint scratches where the body was hit.
            std::array<float, 4> detail = Local(q);
            detail[3] = (mesh.vertices[index] - rest[index]).magnitude();
            out.push_back(
                {position, normal, white, static_cast<float>(material::kBusBody), detail});
        }
    }
    return out;
}

// Cheap change detection for a mesh's vertices (dents move them).
std::uint64_t Checksum(const MeshView& mesh) {
    std::uint64_t sum = mesh.vertices.size() * 1315423911ull + mesh.indices.size();
    for (const Vector3& v : mesh.vertices) {
        for (float f : {v.x, v.y, v.z}) {
            // Copying the bytes reads the float's bits without breaking the aliasing rules, and
            // catches movements too small to survive a conversion to an integer.
            std::uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            sum = (sum ^ bits) * 1099511628211ull;
        }
    }
    for (int index : mesh.indices)
        sum = (sum ^ static_cast<std::uint32_t>(index)) * 1099511628211ull;
    return sum;
}

// The edges of every trigger box, as lines.
std::vector<Vertex> TriggerLines(const std::vector<Matrix4>& triggers) {
    std::vector<Vertex> out;
    const Vector3 green{0.2f, 1.0f, 0.4f};
    for (const Matrix4& model : triggers)
        for (int a = 0; a < 8; ++a)
            for (int axis = 0; axis < 3; ++axis) {
                // Corners are numbered by bits, one for each axis. An edge runs from a corner to
                // the one with one more bit set, and is skipped when the bit is set already:
                // corner 0 gives edges to 1, 2 and 4, corner 7 gives none. So each of the 12 edges
                // comes once, as 24 vertices a box.
                const int b = a | (1 << axis);
                if (b == a) continue;
                for (int corner : {a, b}) {
                    const Vector3 p{(corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                    (corner & 4) ? 0.5f : -0.5f};
                    out.push_back({model.TransformPoint(p),
                                   {0, 1, 0},
                                   green,
                                   static_cast<float>(material::kEmissive),
                                   {}});
                }
            }
    return out;
}

// Returns the index of the first bus whose box holds the eye, or -1. The index is compared with
// Shape::bus, to leave out that bus's outside and show its cab instead.
int InsideBus(const DrawList& list, Vector3 eye) {
    for (std::size_t i = 0; i < list.buses.size(); ++i) {
        const BusPaint& bus = list.buses[i];
        const Vector3 origin = bus.pose.TransformPoint({0, 0, 0});
        const Vector3 rel = eye - origin;
        bool inside = true;
        for (int axis = 0; axis < 3; ++axis) {
            // A column of the pose is one of the bus's axes in the world. The projection onto it
            // compares with the half size only while the column has unit length, so the pose must
            // not scale. An eye exactly on a face counts as inside.
            const Vector3 a{bus.pose.at(0, axis), bus.pose.at(1, axis), bus.pose.at(2, axis)};
            const float half = axis == 0 ? bus.half.x : axis == 1 ? bus.half.y : bus.half.z;
            if (std::abs(engine::Dot(rel, a)) > half) inside = false;
        }
        if (inside) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

// Stops at the first failure with the reason in error_. The entry points must be loaded before
// anything else, since every later step calls through them, and BuildQuality comes last.
GlScene::GlScene(RenderQuality quality, GlslDialect dialect)
    : quality_(quality), u_(new Uniforms{}) {
    std::string missing;
    if (!gl::Load(missing)) {
        error_ = "the GL context lacks " + missing;
        return;
    }
    if (!BuildPrograms(dialect)) return;
    box_ = Upload(UnitBox());
    sphere_ = Upload(UnitSphere());
    tube_ = Upload(UnitTube());
    tyre_ = Upload(UnitTyre());
    rim_ = Upload(UnitRim());
    // These three start empty: Upload sets up their vertex layout now, and Refill gives them their
    // contents when there is something to draw.
    world_ = Upload({});
    effectsBuffer_ = Upload({});
    lines_ = Upload({});
    // A core profile draws nothing without a vertex array bound, even when no attribute is read;
    // the sky and the edge filter bind this one.
    gl::GenVertexArrays(1, &emptyVao_);

    const std::vector<std::uint8_t> noise = NoiseTexture(kNoiseSize);
    gl::GenTextures(1, &noise_);
    gl::BindTexture(GL_TEXTURE_2D, noise_);
    // GL reads 256 x 256 x 4 = 262144 bytes from the noise.
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kNoiseSize, kNoiseSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   noise.data());
    // The minifying filter reads the smaller levels, and without them the texture would count as
    // incomplete.
    gl::GenerateMipmap(GL_TEXTURE_2D);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    BuildQuality();
}

// GL is called only if construction succeeded, since after a failed load some entry points may
// still be null. The uniform table is allocated before the first check, so it is freed either way.
GlScene::~GlScene() {
    if (ok()) {
        for (Buffer* b :
             {&box_, &sphere_, &tube_, &tyre_, &rim_, &world_, &effectsBuffer_, &lines_})
            Release(*b);
        for (auto& [mesh, entry] : meshes_) Release(entry.buffer);
        for (const Program& program : programs_)
            if (program.id) gl::DeleteProgram(program.id);
        for (unsigned program : {depth_, sky_, edges_})
            if (program) gl::DeleteProgram(program);
        if (noise_) gl::DeleteTextures(1, &noise_);
        ReleaseQuality();
        if (emptyVao_) gl::DeleteVertexArrays(1, &emptyVao_);
    }
    delete u_;
}

// Starts again from what the caller asks for, not from the settings in force, which BuildQuality
// and BuildTargets may have lowered. Old objects go first, because building overwrites their
// names.
void GlScene::SetQuality(RenderQuality quality) {
    if (!ok()) return;
    ReleaseQuality();
    quality_ = quality;
    BuildQuality();
}

// The sun's shadow map, and what the card allows of the multisampling asked for; the targets
// follow at the next draw, and the world with its trees.
void GlScene::BuildQuality() {
    if (quality_.shadowSize > 0) {
        gl::GenTextures(1, &shadowTexture_);
        gl::BindTexture(GL_TEXTURE_2D, shadowTexture_);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, quality_.shadowSize,
                       quality_.shadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With a comparison mode set, a lookup returns how the stored depth compares with a
        // reference, not the depth itself: lit where the reference is less than or equal to it.
        // Linear filtering then softens the result of the comparison.
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl::GenFramebuffers(1, &shadowTarget_);
        gl::BindFramebuffer(GL_FRAMEBUFFER, shadowTarget_);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_,
                                 0);
        // This target has depth only. Desktop GL may call a framebuffer incomplete if its draw or
        // read buffer names a colour attachment that does not exist, so both are set to none
        // before the check.
        const GLenum none = GL_NONE;
        gl::DrawBuffers(1, &none);
        gl::ReadBuffer(GL_NONE);
        // A size of 0 turns shadows off everywhere else, through Shadowed. The texture and
        // framebuffer keep their names, so ReleaseQuality still deletes them.
        if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            quality_.shadowSize = 0;
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    if (quality_.shadowSize == 0) quality_.shadowTaps = 0;
    if (quality_.samples > 0) {
        GLint most = 0;
        gl::GetIntegerv(GL_MAX_SAMPLES, &most);
        // The request is cut to the context's limit: 8 samples asked for where 4 is the most gives
        // 4.
        quality_.samples = std::min(quality_.samples, static_cast<int>(most));
    }
    // Multisampling and the edge filter each draw into a target of their own, and Draw uses one at
    // most; multisampling wins, and the filter remains only if no samples are left.
    if (quality_.samples > 0) quality_.edgeFilter = false;
    // No drawn frame has a zero size, so zero makes the next BuildTargets rebuild even if the
    // window has not changed. Clearing worldBuilt_ does the same for UpdateWorld.
    targetWidth_ = targetHeight_ = 0;
    worldBuilt_ = false;
}

// The names are set back to 0 after deletion, which lets this run twice without harm and tells
// BuildTargets to generate new ones.
void GlScene::ReleaseQuality() {
    if (shadowTexture_) gl::DeleteTextures(1, &shadowTexture_);
    if (shadowTarget_) gl::DeleteFramebuffers(1, &shadowTarget_);
    if (target_) gl::DeleteFramebuffers(1, &target_);
    if (colour_) gl::DeleteRenderbuffers(1, &colour_);
    if (depthBuffer_) gl::DeleteRenderbuffers(1, &depthBuffer_);
    if (frameTarget_) gl::DeleteFramebuffers(1, &frameTarget_);
    if (frameTexture_) gl::DeleteTextures(1, &frameTexture_);
    if (frameDepth_) gl::DeleteRenderbuffers(1, &frameDepth_);
    shadowTexture_ = shadowTarget_ = target_ = colour_ = depthBuffer_ = 0;
    frameTarget_ = frameTexture_ = frameDepth_ = 0;
}

bool GlScene::BuildPrograms(GlslDialect dialect) {
    std::string error;
    // A name the linked program does not use gives -1, and GL ignores a uniform set at -1. That is
    // why one list of names can serve every material.
    auto at = [](unsigned program, const char* name) {
        return gl::GetUniformLocation(program, name);
    };
    programs_.resize(material::kCount);
    // One program for each material, at the index of the material's number; the vertex shader is
    // the same for all and the fragment shader is built for the material.
    for (int m = 0; m < material::kCount; ++m) {
        Program& p = programs_[static_cast<std::size_t>(m)];
        p.id = Link(SceneVertexShader(dialect), SceneFragmentShader(dialect, m), error);
        if (!p.id) {
            error_ = "the scene shaders did not build: " + error;
            return false;
        }
        p.viewProjection = at(p.id, "viewProjection");
        p.model = at(p.id, "model");
        p.shadowMatrix = at(p.id, "shadowMatrix");
        p.eye = at(p.id, "eye");
        p.sunDirection = at(p.id, "sunDirection");
        p.sunColour = at(p.id, "sunColour");
        p.skyZenith = at(p.id, "skyZenith");
        p.skyHorizon = at(p.id, "skyHorizon");
        p.fogDensity = at(p.id, "fogDensity");
        p.skyAmbient = at(p.id, "skyAmbient");
        p.groundAmbient = at(p.id, "groundAmbient");
        p.noise = at(p.id, "noise");
        p.shadowMap = at(p.id, "shadowMap");
        p.shadowTaps = at(p.id, "shadowTaps");
        p.shadowTexel = at(p.id, "shadowTexel");
        p.tint = at(p.id, "tint");
        p.secondColour = at(p.id, "secondColour");
        p.shapeSize = at(p.id, "shapeSize");
        p.busHalf = at(p.id, "busHalf");
        p.busBand = at(p.id, "busBand");
        p.busDoors = at(p.id, "busDoors");
        p.busArches = at(p.id, "busArches");
        p.busLights = at(p.id, "busLights");
        p.busStyle = at(p.id, "busStyle");
        p.livery = at(p.id, "livery");
        p.lamps = at(p.id, "lamps");
    }
    depth_ = Link(DepthVertexShader(dialect), DepthFragmentShader(dialect), error);
    // Each link is tried only if the one before succeeded, so edges_ is 0 after any of the three
    // failures and `error` still holds the log of the one that failed.
    if (depth_) sky_ = Link(SkyVertexShader(dialect), SkyFragmentShader(dialect), error);
    if (sky_) edges_ = Link(SkyVertexShader(dialect), EdgeFilterShader(dialect), error);
    if (!edges_) {
        error_ = "the scene shaders did not build: " + error;
        return false;
    }
    Uniforms& u = *u_;
    u.depthViewProjection = at(depth_, "viewProjection");
    u.depthModel = at(depth_, "model");
    u.skyForward = at(sky_, "cameraForward");
    u.skyRight = at(sky_, "cameraRight");
    u.skyUp = at(sky_, "cameraUp");
    u.skyNoise = at(sky_, "noise");
    u.skySun = at(sky_, "sunDirection");
    u.skySunColour = at(sky_, "sunColour");
    u.skyZenithU = at(sky_, "skyZenith");
    u.skyHorizonU = at(sky_, "skyHorizon");
    u.skyFog = at(sky_, "fogDensity");
    u.skyCloudShift = at(sky_, "cloudShift");
    u.skyClouds = at(sky_, "clouds");
    u.skyStars = at(sky_, "stars");
    u.edgeFrame = at(edges_, "frame");
    u.edgeTexel = at(edges_, "texel");
    return true;
}

// Creates a vertex array and a buffer, records the layout and fills it. The caller owns the result
// and gives it back through Release.
GlScene::Buffer GlScene::Upload(const std::vector<Vertex>& vertices) {
    Buffer buffer;
    gl::GenVertexArrays(1, &buffer.vao);
    gl::GenBuffers(1, &buffer.vbo);
    gl::BindVertexArray(buffer.vao);
    // The buffer must be bound before the attribute pointers are set, because each pointer records
    // the buffer bound at that moment.
    gl::BindBuffer(GL_ARRAY_BUFFER, buffer.vbo);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    auto offset = [](std::size_t floats) {
        return reinterpret_cast<const void*>(floats * sizeof(float));
    };
    // Offsets count floats in Vertex: position at 0, normal at 3, colour at 6, material at 9 and
    // detail at 10, 14 in all. A change to the order or types of Vertex's fields must be made here
    // too.
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(0));
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, offset(3));
    gl::VertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, offset(6));
    gl::VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, offset(9));
    gl::VertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, offset(10));
    for (GLuint i = 0; i < 5; ++i) gl::EnableVertexAttribArray(i);
    Refill(buffer, vertices);
    gl::BindVertexArray(0);
    return buffer;
}

// Replaces the whole contents under the same buffer name, so the vertex array made by Upload stays
// valid whatever the new size. An empty list leaves a buffer of zero vertices.
void GlScene::Refill(Buffer& buffer, const std::vector<Vertex>& vertices) {
    gl::BindBuffer(GL_ARRAY_BUFFER, buffer.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                   vertices.empty() ? nullptr : vertices.data(), GL_DYNAMIC_DRAW);
    buffer.vertices = static_cast<int>(vertices.size());
}

// Resets the buffer to its default state after deleting, so releasing it again does nothing.
void GlScene::Release(Buffer& buffer) {
    if (buffer.vbo) gl::DeleteBuffers(1, &buffer.vbo);
    if (buffer.vao) gl::DeleteVertexArrays(1, &buffer.vao);
    buffer = {};
}

// Makes the off-screen target that Draw renders into, and returns at once while the size is
// unchanged. Names are generated once and only their storage is replaced on a resize. With neither
// filter nor samples there is no target, and drawing goes straight to the window.
void GlScene::BuildTargets(int width, int height) {
    if (width == targetWidth_ && height == targetHeight_) return;
    targetWidth_ = width;
    targetHeight_ = height;
    if (quality_.edgeFilter) {
        if (!frameTarget_) {
            gl::GenFramebuffers(1, &frameTarget_);
            gl::GenTextures(1, &frameTexture_);
            gl::GenRenderbuffers(1, &frameDepth_);
        }
        // The colour goes to a texture here, not a renderbuffer, because the filter's shader has
        // to sample it.
        gl::BindTexture(GL_TEXTURE_2D, frameTexture_);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       nullptr);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl::BindRenderbuffer(GL_RENDERBUFFER, frameDepth_);
        // Zero samples gives ordinary single-sampled storage, so this one entry point serves both
        // kinds of target.
        gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_DEPTH_COMPONENT24, width, height);
        gl::BindFramebuffer(GL_FRAMEBUFFER, frameTarget_);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameTexture_,
                                 0);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                    frameDepth_);
        // Clearing the setting makes Draw fall back to the window's own framebuffer and skip the
        // filter pass; the sample count below is cleared for the same reason.
        if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            quality_.edgeFilter = false;
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    if (quality_.samples <= 0) return;
    if (!target_) {
        gl::GenFramebuffers(1, &target_);
        gl::GenRenderbuffers(1, &colour_);
        gl::GenRenderbuffers(1, &depthBuffer_);
    }
    gl::BindRenderbuffer(GL_RENDERBUFFER, colour_);
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, quality_.samples, GL_RGBA8, width, height);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, quality_.samples, GL_DEPTH_COMPONENT24,
                                       width, height);
    gl::BindFramebuffer(GL_FRAMEBUFFER, target_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) quality_.samples = 0;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws the finished frame from its texture into the window with a single triangle. Depth testing
// is off, since the window's depth buffer holds nothing of this frame.
void GlScene::FilterEdges(int width, int height) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, width, height);
    gl::Disable(GL_DEPTH_TEST);
    gl::UseProgram(edges_);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, frameTexture_);
    gl::Uniform1i(u_->edgeFrame, 0);
    // The size of one pixel in texture coordinates: at 1280 x 720 about 0.00078 by 0.00139.
    gl::Uniform2f(u_->edgeTexel, 1.0f / static_cast<float>(width),
                  1.0f / static_cast<float>(height));
    gl::BindVertexArray(emptyVao_);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
}

// Rebuilds the static world only when the checksum of the decks and options changes. The result is
// one buffer, holding the cells one after another and then the far world, with chunks_ and
// farRanges_ telling which vertices to draw.
void GlScene::UpdateWorld(const DrawList& list) {
    WorldOptions options;
    // The ground lies 2 cm under the lowest point, and never above -0.02: a lowest point of -3
    // gives -3.02, and one of 1.5 gives -0.02. Empty bounds give 0.
    options.groundY = list.bounds.empty ? 0 : std::min(0.0f, list.bounds.min.y) - 0.02f;
    options.trees = list.decks.empty() ? 0 : quality_.trees;
    options.hills = quality_.hills && !list.decks.empty();
    options.ground = list.atmosphere.ground;
    options.scenery = list.atmosphere.scenery;
    options.lamps = list.atmosphere.lamps;
    options.night = list.atmosphere.night;
    const std::uint64_t checksum = WorldChecksum(list.decks, options);
    if (worldBuilt_ && checksum == worldChecksum_) return;
    Bounds decks;
    for (const DeckShape& d : list.decks) AddCorners(decks, d.pose * Matrix4::Scaling(d.size));
    WorldVertices world = BuildWorld(list.decks, decks, options);

    // The near world's triangles go to the cell their middle lies in; each cell and the far
    // world are kept in runs of one material, one draw each.
    std::map<std::pair<int, int>, std::vector<Vertex>> cells;
    for (std::size_t i = 0; i + 2 < world.near.size(); i += 3) {
        const Vector3 middle =
            (world.near[i].position + world.near[i + 1].position + world.near[i + 2].position) *
            (1.0f / 3);
        // Rounding down, not towards zero, keeps cells the same size on both sides of the origin:
        // x = -10 falls in cell -1 and x = 130 in cell 1. Plain truncation would join the cells on
        // either side of 0.
        const std::pair<int, int> cell{static_cast<int>(std::floor(middle.x / kChunkSize)),
                                       static_cast<int>(std::floor(middle.z / kChunkSize))};
        std::vector<Vertex>& into = cells[cell];
        into.insert(into.end(), world.near.begin() + static_cast<std::ptrdiff_t>(i),
                    world.near.begin() + static_cast<std::ptrdiff_t>(i + 3));
    }
    std::vector<Vertex> all;
    auto runs = [&all](std::vector<Vertex>& part, std::vector<Range>& ranges) {
        // The sort must be stable: it keeps the three vertices of a triangle next to each other
        // and in order, given that they share a material.
        std::stable_sort(part.begin(), part.end(),
                         [](const Vertex& a, const Vertex& b) { return a.material < b.material; });
        for (std::size_t i = 0; i < part.size();) {
            std::size_t j = i;
            while (j < part.size() && part[j].material == part[i].material) ++j;
            // The start is counted in the shared buffer, so it adds what earlier parts put there.
            // With 300 vertices before it, a part with materials 0, 0, 0, 2, 2, 2 gives runs of 3
            // at 300 and at 303.
            ranges.push_back({static_cast<int>(part[i].material), static_cast<int>(all.size() + i),
                              static_cast<int>(j - i)});
            i = j;
        }
        all.insert(all.end(), part.begin(), part.end());
    };
    chunks_.clear();
    for (auto& [cell, part] : cells) {
        Chunk chunk;
        // The bounds come from the triangles themselves, not from the cell's square, since a
        // triangle is filed by its middle and may reach beyond the cell.
        for (const Vertex& v : part) chunk.bounds.Add(v.position);
        runs(part, chunk.ranges);
        chunks_.push_back(std::move(chunk));
    }
    farRanges_.clear();
    runs(world.far, farRanges_);
    Refill(world_, all);
    worldChecksum_ = checksum;
    worldBuilt_ = true;
}

// Returns the buffer cached under the mesh's key, built on first use and refilled when the mesh
// changes. Marking it used keeps it past the clean-up at the end of Draw.
const GlScene::Buffer& GlScene::MeshBuffer(const Shape& shape, const DrawList& list) {
    MeshEntry& entry = meshes_[shape.mesh.key];
    entry.used = true;
    // Adding 1 for a bus tells apart the two ways of building the triangles, so a mesh that
    // changes from one to the other is rebuilt.
    const std::uint64_t checksum = Checksum(shape.mesh) + (shape.bus >= 0 ? 1 : 0);
    if (entry.buffer.vao && entry.checksum == checksum) return entry.buffer;
    const std::vector<Vertex> vertices =
        shape.bus >= 0 ? BusTriangles(shape.mesh, list.buses[static_cast<std::size_t>(shape.bus)])
                       : MeshTriangles(shape.mesh);
    if (!entry.buffer.vao)
        entry.buffer = Upload(vertices);
    else
        Refill(entry.buffer, vertices);
    entry.checksum = checksum;
    return entry.buffer;
}

// Chooses the buffer for a shape; a spark is a small box. For a wheel it gives the tyre alone, so
// the shadow comes from the tyre and DrawShapes adds the rim itself. An unknown kind gives null,
// which DrawShadows skips.
const GlScene::Buffer* GlScene::ShapeBuffer(const Shape& shape, const DrawList& list) {
    switch (shape.kind) {
        case ShapeKind::Box:
        case ShapeKind::Spark:
            return &box_;
        case ShapeKind::Sphere:
            return &sphere_;
        case ShapeKind::Tube:
            return &tube_;
        case ShapeKind::Wheel:
            return &tyre_;
        case ShapeKind::Mesh:
            return &MeshBuffer(shape, list);
    }
    return nullptr;
}

// Renders depth as seen from the sun and leaves shadowMatrix_ for the material programs. When it
// returns early the old matrix stays, but Use then passes zero taps.
void GlScene::DrawShadows(const DrawList& list, const View& view, int insideBus) {
    if (!Shadowed()) return;
    // The shadowed area lies mostly ahead of the eye, its texels fixed in the world so that edges
    // do not crawl as the camera moves.
    const Vector3 forward = view.rotation * Vector3::forward();
    const Vector3 flat = Vector3{forward.x, 0, forward.z}.normalized();
    // With a reach of 100 m the middle of the area is 55 m ahead of the eye, leaving some of it
    // behind, where things can still cast shadows into view.
    Vector3 focus = view.eye + flat * (quality_.shadowReach * 0.55f);
    focus.y = std::min(focus.y, view.eye.y);
    const Vector3 sun = atmosphere_.sunDirection;
    const engine::Quaternion turn = engine::Quaternion::LookRotation(-sun, Vector3::up());
    const Vector3 right = turn * Vector3::right(), up = turn * Vector3::up();
    const float texel = 2 * quality_.shadowReach / static_cast<float>(quality_.shadowSize);
    const float x = engine::Dot(focus, right), y = engine::Dot(focus, up);
    // Moves the focus to the nearest whole texel along the light's own axes. With a reach of 100
    // and a size of 2048 a texel is 0.0977 m, so x = 10.03 is 102.7 texels, rounds to 103 and
    // shifts by about 0.029 m.
    focus += right * (std::round(x / texel) * texel - x) + up * (std::round(y / texel) * texel - y);
    const float distance = 500;
    // The light stands 500 m from the focus towards the sun and sees to 1000 m, so the focus is
    // midway and tall things on either side are still in range.
    const Matrix4 lightView = Matrix4::View(focus + sun * distance, turn);
    const Matrix4 lightProjection =
        Matrix4::Orthographic(quality_.shadowReach, quality_.shadowReach, 1, 2 * distance);
    const Matrix4 lightViewProjection = lightProjection * lightView;
    // Takes clip coordinates from -1..1 to the 0..1 of texture lookups and stored depths: -1
    // becomes 0, 0 becomes 0.5 and 1 stays 1.
    Matrix4 bias = Matrix4::Translation({0.5f, 0.5f, 0.5f}) * Matrix4::Scaling({0.5f, 0.5f, 0.5f});
    shadowMatrix_ = bias * lightViewProjection;

    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowTarget_);
    gl::Viewport(0, 0, quality_.shadowSize, quality_.shadowSize);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, so that a lit surface does not shadow
    // itself through rounding.
    gl::PolygonOffset(2.0f, 4.0f);
    gl::UseProgram(depth_);
    Set(u_->depthViewProjection, lightViewProjection);
    // World vertices are already in world space.
    Set(u_->depthModel, Matrix4::Identity());
    gl::BindVertexArray(world_.vao);
    // A tower's walls facing away from the sun lie behind those facing it: the depth the map
    // keeps is the same without them.
    gl::CullFace(GL_FRONT);
    for (const Chunk& chunk : chunks_) {
        if (!Visible(lightViewProjection, chunk.bounds)) continue;
        for (const Range& r : chunk.ranges) {
            // Culling holds for this run alone; other materials may be open sheets that must cast
            // a shadow from either side.
            if (r.material == material::kFacade) gl::Enable(GL_CULL_FACE);
            gl::DrawArrays(GL_TRIANGLES, r.first, r.count);
            gl::Disable(GL_CULL_FACE);
        }
    }
    for (const Shape& shape : list.shapes) {
        // Sparks, emissive and translucent shapes cast no shadow, nor does a cab, which is drawn
        // only for an eye inside it.
        if (shape.kind == ShapeKind::Spark || shape.cab || shape.material == material::kEmissive ||
            Translucent(shape))
            continue;
        // The bus around the eye has its outer shapes left out of the picture, and so out of the
        // shadow map.
        if (shape.bus >= 0 && shape.bus == insideBus) continue;
        const Buffer* buffer = ShapeBuffer(shape, list);
        if (!buffer) continue;
        Set(u_->depthModel, shape.model);
        gl::BindVertexArray(buffer->vao);
        gl::DrawArrays(GL_TRIANGLES, 0, buffer->vertices);
    }
    gl::Disable(GL_POLYGON_OFFSET_FILL);
}

// A dim light (the moon) casts no shadow worth its pass.
bool GlScene::Shadowed() const {
    // Weighs the colour by how bright the eye sees each part. A sun of (1, 0.9, 0.7) gives about
    // 0.91 and casts shadows; a moon of (0.2, 0.25, 0.4) gives about 0.25 and does not.
    const Vector3 sun = atmosphere_.sunColour;
    return quality_.shadowSize > 0 && 0.3f * sun.x + 0.59f * sun.y + 0.11f * sun.z > kDimLight;
}

void GlScene::DrawSky(const View& view, float aspect) {
    // Half the height of the view at distance 1: a field of view of 60 degrees gives 0.577, and an
    // aspect of 16:9 makes the half width 1.026. The right and up vectors carry these lengths, so
    // the shader needs no projection.
    const float tanY = std::tan(view.fieldOfView * engine::kDeg2Rad / 2);
    // The sky writes no depth, so the translucent shapes and effects that follow are tested only
    // against solid things.
    gl::DepthMask(GL_FALSE);
    gl::UseProgram(sky_);
    Set(u_->skyForward, view.rotation * Vector3::forward());
    Set(u_->skyRight, view.rotation * Vector3::right() * (tanY * aspect));
    Set(u_->skyUp, view.rotation * Vector3::up() * tanY);
    const Atmosphere& a = atmosphere_;
    Set(u_->skySun, a.sunDirection);
    Set(u_->skySunColour, a.sunColour);
    Set(u_->skyZenithU, a.skyZenith);
    Set(u_->skyHorizonU, a.skyHorizon);
    gl::Uniform1f(u_->skyFog, a.fogDensity);
    gl::Uniform1f(u_->skyCloudShift, 0);
    gl::Uniform1f(u_->skyClouds, a.clouds);
    gl::Uniform1f(u_->skyStars, a.night ? 1.0f : 0.0f);
    gl::Uniform1i(u_->skyNoise, 0);
    gl::BindVertexArray(emptyVao_);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    gl::DepthMask(GL_TRUE);
}

// Binds a material's program, giving it the frame's view and light the first time this frame.
GlScene::Program& GlScene::Use(int m) {
    // A material number out of range uses the nearest valid program instead of reading outside the
    // array.
    Program& p = programs_[static_cast<std::size_t>(std::clamp(m, 0, material::kCount - 1))];
    gl::UseProgram(p.id);
    // GL keeps uniforms with their program, so later calls in the same frame only bind it. The
    // atmosphere, eye and matrices must therefore be final before the first call of a frame.
    if (p.frame == frame_) return p;
    p.frame = frame_;
    Set(p.viewProjection, viewProjection_);
    Set(p.shadowMatrix, shadowMatrix_);
    Set(p.eye, eye_);
    const Atmosphere& a = atmosphere_;
    Set(p.sunDirection, a.sunDirection);
    Set(p.sunColour, a.sunColour);
    Set(p.skyZenith, a.skyZenith);
    Set(p.skyHorizon, a.skyHorizon);
    gl::Uniform1f(p.fogDensity, a.fogDensity);
    Set(p.skyAmbient, a.skyAmbient);
    Set(p.groundAmbient, a.groundAmbient);
    gl::Uniform1f(p.lamps, a.lamps);
    // Texture units, not texture names: Draw binds the noise to unit 0 and the shadow map to unit
    // 1.
    gl::Uniform1i(p.noise, 0);
    gl::Uniform1i(p.shadowMap, 1);
    gl::Uniform1i(p.shadowTaps, Shadowed() ? quality_.shadowTaps : 0);
    // The spacing is 0.7 of a shadow texel, about 0.00034 at a size of 2048; the test avoids
    // dividing by zero without a map.
    gl::Uniform1f(p.shadowTexel,
                  quality_.shadowSize > 0 ? 0.7f / static_cast<float>(quality_.shadowSize) : 0);
    return p;
}

// Sets the paint in the bus body's program, where it stays until the next bus replaces it. It must
// run just before that bus's body is drawn.
void GlScene::SetBus(const BusPaint& paint) {
    const Program& p = Use(material::kBusBody);
    Set(p.busHalf, paint.half);
    Set(p.busBand, paint.band);
    Set(p.busDoors, paint.doors);
    Set(p.busArches, paint.arches);
    Set(p.busLights, paint.lights);
    Set(p.busStyle, paint.style);
    Set(p.livery, Vector3{paint.livery.r, paint.livery.g, paint.livery.b});
}

// The opaque shapes, or the translucent ones (blended over everything drawn before them, and
// hiding nothing behind them).
void GlScene::DrawShapes(const DrawList& list, int insideBus, bool translucent) {
    auto draw = [this](const Buffer& buffer, const Matrix4& model, engine::Color tint, int material,
                       Vector3 size = {1, 1, 1}, engine::Color second = {}, int first = 0,
                       int count = -1) {
        // Binding comes first, since GL sets uniforms on the program in use.
        const Program& p = Use(material);
        Set(p.model, model);
        gl::Uniform4f(p.tint, tint.r, tint.g, tint.b, tint.a);
        Set(p.shapeSize, size);
        Set(p.secondColour, Vector3{second.r, second.g, second.b});
        gl::BindVertexArray(buffer.vao);
        gl::DrawArrays(GL_TRIANGLES, first, count < 0 ? buffer.vertices : count);
    };
    // Sorts indices, not shapes, so the list stays untouched; grouping by material saves program
    // changes, and equal materials keep the list's order.
    order_.resize(list.shapes.size());
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    std::stable_sort(order_.begin(), order_.end(), [&list](std::size_t a, std::size_t b) {
        return list.shapes[a].material < list.shapes[b].material;
    });
    for (std::size_t index : order_) {
        const Shape& shape = list.shapes[index];
        const bool ownBus = shape.bus >= 0 && shape.bus == insideBus;
        // With the eye inside a bus, its cab shapes are drawn and its other shapes are not; for
        // every other bus it is the other way round. Shapes of no bus are drawn unless marked as
        // cab.
        if (shape.cab != ownBus || Translucent(shape) != translucent) continue;
        switch (shape.kind) {
            case ShapeKind::Wheel:
                draw(tyre_, shape.model, shape.color, material::kMatte);
                draw(rim_, shape.model, kRimColour, material::kMetal);
                break;
            case ShapeKind::Spark: {
                const engine::Color c = shape.color;
                // Brightens red and green beyond the given colour and makes it opaque: (1, 0.6,
                // 0.2) becomes (1.5, 0.78, 0.2).
                draw(box_, shape.model, {c.r * 1.5f, c.g * 1.3f, c.b, 1}, material::kEmissive);
                break;
            }
            case ShapeKind::Mesh:
                if (shape.bus >= 0) SetBus(list.buses[static_cast<std::size_t>(shape.bus)]);
                draw(MeshBuffer(shape, list), shape.model, shape.color,
                     shape.bus >= 0 ? material::kBusBody : shape.material);
                break;
            default:
                // Only boxes, spheres and tubes come here, and ShapeBuffer has a buffer for each
                // of them.
                draw(*ShapeBuffer(shape, list), shape.model, shape.color, shape.material,
                     shape.size, shape.second);
        }
    }
}

// Material by material, so that each program is bound once.
void GlScene::DrawWorld(bool near) {
    // Binding programs leaves the vertex array alone, so one bind serves every run. The near pass
    // reads visible_, which SortVisibleChunks must have filled for this frame.
    gl::BindVertexArray(world_.vao);
    for (int m = 0; m < material::kCount; ++m) {
        // The program and its uniforms are set at the first run found, so a material with nothing
        // in view costs no GL call but the one below. Within a material, cells keep their
        // nearest-first order.
        bool bound = false;
        auto run = [&](const Range& r) {
            if (r.material != m) return;
            if (!bound) {
                // Only towers are of this material, each a closed box: their far walls need
                // not be drawn at all. The world's axes are left-handed, so a face that winds
                // counter-clockwise seen from outside winds clockwise on the screen.
                if (m == material::kFacade) {
                    gl::Enable(GL_CULL_FACE);
                    gl::CullFace(GL_FRONT);
                }
                const Program& p = Use(m);
                Set(p.model, Matrix4::Identity());
                gl::Uniform4f(p.tint, 1, 1, 1, 1);
                Set(p.shapeSize, Vector3{1, 1, 1});
                bound = true;
            }
            gl::DrawArrays(GL_TRIANGLES, r.first, r.count);
        };
        if (!near)
            for (const Range& r : farRanges_) run(r);
        else
            for (std::size_t c : visible_)
                for (const Range& r : chunks_[c].ranges) run(r);
        gl::Disable(GL_CULL_FACE);
    }
}

// The cells in view, nearest first: a tower in front then hides the ones behind it from the
// shading, which a software renderer spends most of a frame on.
void GlScene::SortVisibleChunks(const Matrix4& viewProjection) {
    visible_.clear();
    nearness_.assign(chunks_.size(), 0);
    for (std::size_t c = 0; c < chunks_.size(); ++c) {
        if (!Visible(viewProjection, chunks_[c].bounds)) continue;
        const Bounds& b = chunks_[c].bounds;
        // The nearest point of the cell's bounds, which is the eye itself when it is inside,
        // giving 0. An eye at x = 50 beside bounds from 120 to 240, level on the other axes, gives
        // 70 squared, 4900.
        const Vector3 closest = Clamp(eye_, b.min, b.max);
        visible_.push_back(c);
        // Stored by the chunk's own index, not its place in visible_, because the sort below moves
        // the places.
        nearness_[c] = (closest - eye_).sqrMagnitude();
    }
    std::sort(visible_.begin(), visible_.end(),
              [this](std::size_t a, std::size_t b) { return nearness_[a] < nearness_[b]; });
}

// Rebuilds the effects every frame, since the puffs are laid out along the camera's right and up.
// They blend over the picture and write no depth, so they cannot hide one another.
void GlScene::DrawEffects(const View& view) {
    scratch_.clear();
    effects_.Build(view.rotation * Vector3::right(), view.rotation * Vector3::up(), scratch_);
    if (scratch_.empty()) return;
    Refill(effectsBuffer_, scratch_);
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    // Draws the marks slightly nearer than they are, so that they win the depth test against the
    // surface they lie on.
    gl::PolygonOffset(-1.0f, -2.0f);
    gl::BindVertexArray(effectsBuffer_.vao);
    // The marks first, then the puffs above them.
    const int marks = effects_.marks() * 6;
    // Each mark takes six vertices at the front of the buffer and the puffs take the rest: 10
    // marks among 90 vertices give 60 from 0 and 30 from 60.
    for (const Range& r : {Range{material::kSkid, 0, marks},
                           Range{material::kSmoke, marks, effectsBuffer_.vertices - marks}}) {
        if (r.count <= 0) continue;
        const Program& p = Use(r.material);
        Set(p.model, Matrix4::Identity());
        gl::Uniform4f(p.tint, 1, 1, 1, 1);
        Set(p.shapeSize, Vector3{1, 1, 1});
        gl::DrawArrays(GL_TRIANGLES, r.first, r.count);
        // The offset is for the marks alone. It is switched off again after the loop for a frame
        // that has no marks.
        if (r.material == material::kSkid) gl::Disable(GL_POLYGON_OFFSET_FILL);
    }
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
}

void GlScene::DrawTriggers(const DrawList& list) {
    Refill(lines_, TriggerLines(list.triggers));
    const Program& p = Use(material::kEmissive);
    Set(p.model, Matrix4::Identity());
    gl::Uniform4f(p.tint, 1, 1, 1, 1);
    gl::BindVertexArray(lines_.vao);
    gl::DrawArrays(GL_LINES, 0, lines_.vertices);
}

// Brings the cached data up to date, renders the shadow map, then the picture, and copies it to
// the window if it was drawn off-screen. When nothing can be drawn, it only fills the window with
// the view's sky colour.
void GlScene::Draw(const DrawList& list, const View& view, int width, int height, bool showTriggers,
                   float dt) {
    if (!ok() || width <= 0 || height <= 0) {
        if (gl::ClearColor) {
            gl::Viewport(0, 0, std::max(width, 0), std::max(height, 0));
            gl::ClearColor(view.sky.r, view.sky.g, view.sky.b, 1);
            gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        return;
    }
    // Every mesh starts the frame unused; MeshBuffer marks those the passes ask for, and the rest
    // are released below.
    for (auto& [mesh, entry] : meshes_) entry.used = false;
    atmosphere_ = list.atmosphere;
    UpdateWorld(list);
    effects_.Update(list, dt);
    // Must come before the framebuffer is chosen, as it can turn off samples or the edge filter
    // when a target fails.
    BuildTargets(width, height);
    const int insideBus = InsideBus(list, view.eye);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_BLEND);
    DrawShadows(list, view, insideBus);

    gl::BindFramebuffer(GL_FRAMEBUFFER, quality_.samples > 0  ? target_
                                        : quality_.edgeFilter ? frameTarget_
                                                              : 0);
    gl::Viewport(0, 0, width, height);
    // Clearing depth obeys the depth mask, so writing has to be on first. Colour is not cleared:
    // the sky fills whatever the shapes and the world leave.
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, noise_);
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, shadowTexture_);
    gl::ActiveTexture(GL_TEXTURE0);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    // A new number makes each program take its uniforms afresh. The shadow pass does not go
    // through Use, so its matrix is ready by then.
    ++frame_;
    eye_ = view.eye;
    viewProjection_ = Matrix4::Perspective(view.fieldOfView, aspect, view.nearPlane,
                                           std::max(view.farPlane, kWorldFar)) *
                      Matrix4::View(view.eye, view.rotation);
    // Nearest first, so that the depth test spares the shading of what lies behind: the shapes,
    // the course, the ground and hills, and the sky only where nothing else is.
    DrawShapes(list, insideBus, false);
    SortVisibleChunks(viewProjection_);
    DrawWorld(true);
    DrawWorld(false);
    DrawSky(view, aspect);
    // Translucent shapes come after the sky so that it shows through them. They are still tested
    // against solid depth but write none.
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    DrawShapes(list, insideBus, true);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    DrawEffects(view);
    if (showTriggers) DrawTriggers(list);

    // Drops the buffers of meshes no pass asked for, which may include the body of the bus the eye
    // is in; it is built again when next seen.
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.used) {
            ++it;
            continue;
        }
        Release(it->second.buffer);
        it = meshes_.erase(it);
    }
    if (quality_.samples > 0) {
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, target_);
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Copying from a multisampled framebuffer merges each pixel's samples into one colour;
        // source and target must be the same size.
        gl::BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                            GL_NEAREST);
    }
    if (quality_.edgeFilter) FilterEdges(width, height);
    // Leaves the window's framebuffer bound, with no vertex array or program and depth testing
    // off, for whatever draws next.
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::BindVertexArray(0);
    gl::UseProgram(0);
    gl::Disable(GL_DEPTH_TEST);
}

}  // namespace desktop
