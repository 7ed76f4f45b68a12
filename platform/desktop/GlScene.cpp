#include "desktop/GlScene.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstring>

#include "desktop/Glsl.h"

namespace desktop {

namespace {

// Each vertex: position (3), normal (3), shade (1).
constexpr int kFloatsPerVertex = 7;
constexpr float kGroundHalfSize = 5000;
constexpr engine::Color kGroundColour{0.36f, 0.55f, 0.30f, 1};
constexpr engine::Color kHubColour{0.78f, 0.78f, 0.80f, 1};

// Both shaders follow the target's kGlslPreamble.
const char* const kVertexShader = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in float shade;
uniform mat4 mvp;
uniform mat4 model;
out vec3 worldNormal;
out vec3 worldPosition;
out float vertexShade;
void main() {
    gl_Position = mvp * vec4(position, 1.0);
    worldNormal = mat3(model) * normal;
    worldPosition = (model * vec4(position, 1.0)).xyz;
    vertexShade = shade;
}
)";

const char* const kFragmentShader = R"(
in vec3 worldNormal;
in vec3 worldPosition;
in float vertexShade;
uniform vec4 colour;
uniform int grid;
uniform int lit;
out vec4 fragment;
void main() {
    vec3 light = normalize(vec3(-0.4, 1.0, -0.3));
    float diffuse = abs(dot(normalize(worldNormal), light));
    vec3 c = lit == 1 ? colour.rgb * (0.45 + 0.55 * diffuse) * vertexShade : colour.rgb;
    if (grid == 1) {
        vec2 cell = floor(worldPosition.xz / 10.0);
        c *= mod(cell.x + cell.y, 2.0) < 1.0 ? 1.0 : 0.88;
    }
    fragment = vec4(c, colour.a);
}
)";

unsigned Compile(GLenum type, const char* source) {
    const unsigned shader = glCreateShader(type);
    const char* const parts[] = {kGlslPreamble, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

unsigned Link() {
    const unsigned vs = Compile(GL_VERTEX_SHADER, kVertexShader);
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return 0;
    unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(program);
        program = 0;
    }
    return program;
}

void Push(std::vector<float>& out, engine::Vector3 p, engine::Vector3 n, float shade = 1) {
    out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z, shade});
}

// A flat triangle; its normal from the winding, either side lit alike.
void Triangle(std::vector<float>& out, engine::Vector3 a, engine::Vector3 b, engine::Vector3 c,
              float shade = 1) {
    const engine::Vector3 n = engine::Cross(b - a, c - a).normalized();
    Push(out, a, n, shade);
    Push(out, b, n, shade);
    Push(out, c, n, shade);
}

void Quad(std::vector<float>& out, engine::Vector3 a, engine::Vector3 b, engine::Vector3 c,
          engine::Vector3 d, float shade = 1) {
    Triangle(out, a, b, c, shade);
    Triangle(out, a, c, d, shade);
}

std::vector<float> UnitBox() {
    std::vector<float> out;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-h, h}) {
            auto corner = [&](float u, float v) {
                engine::Vector3 p;
                float* c[3] = {&p.x, &p.y, &p.z};
                *c[axis] = side;
                *c[(axis + 1) % 3] = u;
                *c[(axis + 2) % 3] = v;
                return p;
            };
            Quad(out, corner(-h, -h), corner(h, -h), corner(h, h), corner(-h, h));
        }
    return out;
}

std::vector<float> UnitSphere() {
    std::vector<float> out;
    constexpr int kRings = 12, kSegments = 20;
    auto point = [](int ring, int segment) {
        const float theta = engine::kPi * static_cast<float>(ring) / kRings;
        const float phi = 2 * engine::kPi * static_cast<float>(segment) / kSegments;
        return engine::Vector3{std::sin(theta) * std::cos(phi), std::cos(theta),
                               std::sin(theta) * std::sin(phi)};
    };
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s)
            Quad(out, point(r, s), point(r + 1, s), point(r + 1, s + 1), point(r, s + 1));
    return out;
}

// Wheels are about the X axis, radius 1, from x = -0.5 to 0.5, in two parts drawn in their own
// colours: the tyre, and the hub with its spokes, whose marks show the wheel turning.
constexpr int kWheelSegments = 24;
constexpr float kHubRadius = 0.62f;  // of the tyre's
constexpr int kSpokes = 5;

engine::Vector3 OnCircle(float angle, float radius, float x) {
    return {x, radius * std::cos(angle), radius * std::sin(angle)};
}

float SegmentAngle(int segment) {
    return 2 * engine::kPi * static_cast<float>(segment) / kWheelSegments;
}

// The tread in blocks of alternate shade, and the sidewalls down to the hub.
std::vector<float> UnitTyre() {
    std::vector<float> out;
    for (int s = 0; s < kWheelSegments; ++s) {
        const float a = SegmentAngle(s), b = SegmentAngle(s + 1);
        const float tread = s % 2 == 0 ? 1.0f : 0.6f;
        Quad(out, OnCircle(a, 1, -0.5f), OnCircle(b, 1, -0.5f), OnCircle(b, 1, 0.5f),
             OnCircle(a, 1, 0.5f), tread);
        for (float x : {-0.5f, 0.5f})
            Quad(out, OnCircle(a, kHubRadius, x), OnCircle(b, kHubRadius, x), OnCircle(b, 1, x),
                 OnCircle(a, 1, x), 0.8f);
    }
    return out;
}

// A disc on either face with dark spokes standing just proud of it.
std::vector<float> UnitHub() {
    std::vector<float> out;
    constexpr float kSpokeHalfWidth = 0.07f;
    for (float x : {-0.5f, 0.5f}) {
        const float proud = x * 1.02f;
        for (int s = 0; s < kWheelSegments; ++s)
            Triangle(out, {x, 0, 0}, OnCircle(SegmentAngle(s), kHubRadius, x),
                     OnCircle(SegmentAngle(s + 1), kHubRadius, x));
        for (int k = 0; k < kSpokes; ++k) {
            // The first spoke points up (+Y) when the wheel has not turned.
            const float a = 2 * engine::kPi * static_cast<float>(k) / kSpokes;
            const engine::Vector3 along{0, std::cos(a), std::sin(a)};
            const engine::Vector3 across{0, -std::sin(a), std::cos(a)};
            const engine::Vector3 centre{proud, 0, 0};
            const engine::Vector3 tip = centre + along * (kHubRadius * 0.95f);
            Quad(out, centre - across * kSpokeHalfWidth, tip - across * kSpokeHalfWidth,
                 tip + across * kSpokeHalfWidth, centre + across * kSpokeHalfWidth, 0.3f);
        }
    }
    return out;
}

std::vector<float> UnitTube() {
    std::vector<float> out;
    constexpr int kSegments = 20;
    auto rim = [](int segment, float y) {
        const float a = 2 * engine::kPi * static_cast<float>(segment) / kSegments;
        return engine::Vector3{std::cos(a), y, std::sin(a)};
    };
    // Normals point out from the axis, so the tube shades round rather than in facets.
    for (int s = 0; s < kSegments; ++s) {
        const engine::Vector3 a = rim(s, -0.5f), b = rim(s + 1, -0.5f), c = rim(s + 1, 0.5f),
                              d = rim(s, 0.5f);
        for (const engine::Vector3& p : {a, b, c, a, c, d}) Push(out, p, {p.x, 0, p.z});
    }
    return out;
}

std::vector<float> GroundQuad() {
    std::vector<float> out;
    const float g = kGroundHalfSize;
    Quad(out, {-g, 0, -g}, {g, 0, -g}, {g, 0, g}, {-g, 0, g});
    return out;
}

engine::Vector3 Corner(const MeshView& mesh, std::size_t index) {
    return mesh.vertices[static_cast<std::size_t>(mesh.indices[index])];
}

std::vector<float> MeshTriangles(const MeshView& mesh) {
    std::vector<float> out;
    const std::vector<engine::Vector3> normals =
        mesh.smooth ? VertexNormals(mesh) : std::vector<engine::Vector3>{};
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        if (!ValidTriangle(mesh, i)) continue;
        if (!mesh.smooth) {
            Triangle(out, Corner(mesh, i), Corner(mesh, i + 1), Corner(mesh, i + 2));
            continue;
        }
        for (std::size_t k = i; k < i + 3; ++k)
            Push(out, Corner(mesh, k), normals[static_cast<std::size_t>(mesh.indices[k])]);
    }
    return out;
}

// Cheap change detection for a mesh's vertices (dents move them).
std::uint64_t Checksum(const MeshView& mesh) {
    std::uint64_t sum = mesh.vertices.size() * 1315423911ull + mesh.indices.size();
    for (const engine::Vector3& v : mesh.vertices) {
        for (float f : {v.x, v.y, v.z}) {
            std::uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            sum = (sum ^ bits) * 1099511628211ull;
        }
    }
    for (int index : mesh.indices)
        sum = (sum ^ static_cast<std::uint32_t>(index)) * 1099511628211ull;
    return sum;
}

}  // namespace

GlScene::GlScene() {
    program_ = Link();
    if (!program_) return;
    uMvp_ = glGetUniformLocation(program_, "mvp");
    uModel_ = glGetUniformLocation(program_, "model");
    uColour_ = glGetUniformLocation(program_, "colour");
    uGrid_ = glGetUniformLocation(program_, "grid");
    uLit_ = glGetUniformLocation(program_, "lit");
    box_ = Upload(UnitBox());
    sphere_ = Upload(UnitSphere());
    tyre_ = Upload(UnitTyre());
    hub_ = Upload(UnitHub());
    tube_ = Upload(UnitTube());
    ground_ = Upload(GroundQuad());
}

GlScene::~GlScene() {
    for (Buffer* b : {&box_, &sphere_, &tube_, &tyre_, &hub_, &ground_}) Release(*b);
    for (auto& [mesh, entry] : meshes_) Release(entry.buffer);
    if (program_) glDeleteProgram(program_);
}

GlScene::Buffer GlScene::Upload(const std::vector<float>& data) {
    Buffer buffer;
    glGenVertexArrays(1, &buffer.vao);
    glGenBuffers(1, &buffer.vbo);
    glBindVertexArray(buffer.vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(kFloatsPerVertex * sizeof(float));
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    glBindVertexArray(0);
    buffer.vertices = static_cast<int>(data.size() / kFloatsPerVertex);
    return buffer;
}

void GlScene::Release(Buffer& buffer) {
    if (buffer.vbo) glDeleteBuffers(1, &buffer.vbo);
    if (buffer.vao) glDeleteVertexArrays(1, &buffer.vao);
    buffer = {};
}

const GlScene::Buffer& GlScene::MeshBuffer(const MeshView& mesh) {
    MeshEntry& entry = meshes_[mesh.key];
    entry.used = true;
    const std::uint64_t checksum = Checksum(mesh);
    if (entry.buffer.vao && entry.checksum == checksum) return entry.buffer;
    Release(entry.buffer);
    entry.buffer = Upload(MeshTriangles(mesh));
    entry.checksum = checksum;
    return entry.buffer;
}

void GlScene::DrawBuffer(const Buffer& buffer, const Matrix4& viewProjection, const Matrix4& model,
                         engine::Color colour, bool grid, bool lit) {
    const Matrix4 mvp = viewProjection * model;
    glUniformMatrix4fv(uMvp_, 1, GL_FALSE, mvp.m.data());
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, model.m.data());
    glUniform4f(uColour_, colour.r, colour.g, colour.b, colour.a);
    glUniform1i(uGrid_, grid ? 1 : 0);
    glUniform1i(uLit_, lit ? 1 : 0);
    glBindVertexArray(buffer.vao);
    glDrawArrays(GL_TRIANGLES, 0, buffer.vertices);
}

void GlScene::Draw(const DrawList& list, const View& view, int width, int height,
                   bool showTriggers) {
    glViewport(0, 0, width, height);
    glClearColor(view.sky.r, view.sky.g, view.sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!program_ || width <= 0 || height <= 0) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glUseProgram(program_);
    const Matrix4 vp = view.ViewProjection(static_cast<float>(width) / static_cast<float>(height));

    // The ground lies just under the lowest shape, or at zero when everything is above it.
    const float groundY = list.bounds.empty ? 0 : std::min(0.0f, list.bounds.min.y) - 0.02f;
    DrawBuffer(ground_, vp, Matrix4::Translation({view.eye.x, groundY, view.eye.z}), kGroundColour,
               true);

    for (auto& [mesh, entry] : meshes_) entry.used = false;
    for (const Shape& shape : list.shapes) {
        switch (shape.kind) {
            case ShapeKind::Box:
                DrawBuffer(box_, vp, shape.model, shape.color, false);
                break;
            case ShapeKind::Sphere:
                DrawBuffer(sphere_, vp, shape.model, shape.color, false);
                break;
            case ShapeKind::Wheel:
                DrawBuffer(tyre_, vp, shape.model, shape.color, false);
                DrawBuffer(hub_, vp, shape.model, kHubColour, false);
                break;
            case ShapeKind::Tube:
                DrawBuffer(tube_, vp, shape.model, shape.color, false);
                break;
            case ShapeKind::Mesh:
                DrawBuffer(MeshBuffer(shape.mesh), vp, shape.model, shape.color, false);
                break;
            case ShapeKind::Spark:
                DrawBuffer(box_, vp, shape.model, shape.color, false, false);
                break;
        }
    }
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.used) {
            ++it;
            continue;
        }
        Release(it->second.buffer);
        it = meshes_.erase(it);
    }
    if constexpr (kHasPolygonMode) {
        if (showTriggers) {
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            for (const Matrix4& model : list.triggers)
                DrawBuffer(box_, vp, model, {0.2f, 1.0f, 0.4f, 1}, false);
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        }
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace desktop
