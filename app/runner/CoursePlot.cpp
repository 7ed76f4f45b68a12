/*
 * Turns a driven level into an SVG seen from above. Colliders are flattened to world x and z
 * outlines in one walk of the object tree, while positions and speeds gather separately as a list
 * of samples cut into stretches by breaks. Writing then measures the shapes and samples, fits them
 * to one scale and paints shapes first, path next and marks last, so later elements cover earlier
 * ones. Outlines are stored as plain points, so writing no longer needs the level; a new capture
 * replaces them but keeps the path and its marks.
 */
#include "runner/CoursePlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/GameManager.h"
#include "game/level/SavePoints.h"
#include "runner/OutputFile.h"

namespace runner {

namespace {

constexpr std::size_t kReservedSamples = 1 << 14;
constexpr float kSide = 1000;         // px, the longer side of the drawing
constexpr float kMargin = 20;         // px
constexpr float kTopSpeed = 90;       // km/h drawn in full red
constexpr int kSamplesPerPiece = 10;  // path samples drawn in one colour
constexpr int kCircleCorners = 16;

// Height is dropped only after the full transform, so rotated or tilted parts land where they
// stand in the world; the result's y holds world z.
engine::Vector2 Top(const engine::Transform& transform, engine::Vector3 local) {
    const engine::Vector3 world = transform.TransformPoint(local);
    return {world.x, world.z};
}

std::vector<engine::Vector2> BoxOutline(const engine::BoxCollider& box) {
    const engine::Transform& t = box.transform();
    const engine::Vector3 c = box.center, h = box.size * 0.5f;
    // The corners of the local top face run in order around its edge; another order would make the
    // closed outline cross itself.
    return {Top(t, {c.x - h.x, c.y + h.y, c.z - h.z}), Top(t, {c.x + h.x, c.y + h.y, c.z - h.z}),
            Top(t, {c.x + h.x, c.y + h.y, c.z + h.z}), Top(t, {c.x - h.x, c.y + h.y, c.z + h.z})};
}

std::vector<engine::Vector2> SphereOutline(const engine::SphereCollider& sphere) {
    const engine::Vector2 c = Top(sphere.transform(), sphere.center);
    std::vector<engine::Vector2> points;
    // Corners lie 22.5 degrees apart; the first is not repeated because Write closes each outline
    // with Z.
    for (int i = 0; i < kCircleCorners; ++i) {
        const float a = 2 * engine::kPi * static_cast<float>(i) / kCircleCorners;
        points.push_back({c.x + sphere.radius * std::cos(a), c.y + sphere.radius * std::sin(a)});
    }
    return points;
}

// Indexed by the value of Kind, so the rows must keep the enum's order, and a new kind needs its
// row here.
const char* Fill(int kind) {
    static const char* const fills[] = {
        "fill=\"#c8c8c8\" stroke=\"#909090\" stroke-width=\"0.5\"",
        "fill=\"#4a90e2\" fill-opacity=\"0.45\" stroke=\"#1f5fa8\" stroke-width=\"1\"",
        "fill=\"#2ecc40\" fill-opacity=\"0.55\" stroke=\"#17802a\" stroke-width=\"1\"",
        "fill=\"none\" stroke=\"#e0a000\" stroke-width=\"1\" stroke-dasharray=\"4 3\"",
        "fill=\"#d0342c\" stroke=\"#801c16\" stroke-width=\"1\""};
    return fills[kind];
}

std::string SpeedColour(float speed) {
    // Runs from blue through green to red: 0 km/h gives #003cff, 45 gives #7fb47f, 90 and above
    // #ff3c00. The clamp keeps each channel within two hex digits.
    const float t = std::clamp(speed / kTopSpeed, 0.0f, 1.0f);
    char colour[16];
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", static_cast<int>(255 * t),
                  static_cast<int>(60 + 120 * (1 - std::abs(2 * t - 1))),
                  static_cast<int>(255 * (1 - t)));
    return colour;
}

// The drawing's frame: world x to the right, world z up the page.
struct Frame {
    // SVG y grows downwards, hence maxZ - z. A course 100 m wide and 50 m deep gets a scale of
    // 9.6, so its largest z lands at y 20 and its smallest at y 500.
    float minX, maxZ, scale;
    float X(float x) const { return kMargin + (x - minX) * scale; }
    float Y(float z) const { return kMargin + (maxZ - z) * scale; }
};

}  // namespace

CoursePlot::CoursePlot() {
    samples_.reserve(kReservedSamples);
}

void CoursePlot::Capture(const engine::Object& level) {
    shapes_.clear();
    AddShapes(level);
}

// The fall zone lies under everything and would only flood the drawing, so it is left out.
void CoursePlot::AddShapes(const engine::Object& object) {
    const bool checkpoint = object.GetComponent<game::SavePointSetter>() != nullptr;
    const bool finish = object.GetComponent<game::complete>() != nullptr;
    const bool fallZone = object.GetComponent<game::Fail>() != nullptr;
    // Unlike the three tests above, this one looks up the hierarchy, so a solid collider below a
    // moving body counts as an obstacle.
    const bool moving = object.GetComponentInParent<engine::Rigidbody>() != nullptr;
    // Only this object's own colliders are skipped for a fall zone; its children are still
    // visited.
    for (int i = 0; i < object.componentCount() && !fallZone; ++i) {
        const auto* collider = dynamic_cast<const engine::Collider*>(&object.component(i));
        if (!collider) continue;
        Kind kind = Kind::Surface;
        // Being a trigger outranks moving, and a checkpoint outranks a finish.
        if (collider->isTrigger)
            kind = checkpoint ? Kind::Checkpoint : finish ? Kind::Finish : Kind::Trigger;
        else if (moving)
            kind = Kind::Obstacle;
        if (const auto* box = dynamic_cast<const engine::BoxCollider*>(collider)) {
            shapes_.push_back({kind, BoxOutline(*box)});
        } else if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(collider)) {
            shapes_.push_back({kind, SphereOutline(*sphere)});
        } else if (const auto* mesh = dynamic_cast<const engine::MeshCollider*>(collider)) {
            // Each three indices make one triangle. Testing t + 2 drops an incomplete tail (7
            // indices give two triangles) and avoids the unsigned wrap that size() - 2 would have
            // on an empty list.
            for (std::size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
                std::vector<engine::Vector2> triangle;
                for (std::size_t k = 0; k < 3; ++k)
                    triangle.push_back(
                        Top(mesh->transform(),
                            mesh->vertices[static_cast<std::size_t>(mesh->indices[t + k])]));
                shapes_.push_back({kind, std::move(triangle)});
            }
        }
    }
    for (int i = 0; i < object.childCount(); ++i) AddShapes(object.child(i));
}

void CoursePlot::Sample(engine::Vector3 position, float speedKmh) {
    // A pending break is used up by one sample. It is set from the start, so the first sample
    // opens a stretch.
    samples_.push_back({{position.x, position.z}, speedKmh, breakNext_});
    breakNext_ = false;
}

std::string CoursePlot::Write(const std::string& path, const std::string& title) const {
    float minX = std::numeric_limits<float>::max(), minZ = minX;
    // lowest() rather than min(), which for a float is the smallest positive value and would spoil
    // all-negative coordinates.
    float maxX = std::numeric_limits<float>::lowest(), maxZ = maxX;
    auto grow = [&](engine::Vector2 p) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.y);
        maxZ = std::max(maxZ, p.y);
    };
    for (const Shape& shape : shapes_)
        for (engine::Vector2 p : shape.points) grow(p);
    for (const PathPoint& s : samples_) grow(s.at);
    // Still inverted means there was no point at all; zeros keep the page size finite.
    if (minX > maxX) minX = maxX = minZ = maxZ = 0;
    // The floor of 1 m prevents a division by zero when all points coincide.
    const float span = std::max({maxX - minX, maxZ - minZ, 1.0f});
    const Frame frame{minX, maxZ, (kSide - 2 * kMargin) / span};
    const float width = 2 * kMargin + (maxX - minX) * frame.scale;
    const float height = 2 * kMargin + (maxZ - minZ) * frame.scale;

    OutputFile output(path);
    std::FILE* file = output.stream();
    if (!file) return output.problem();
    std::fprintf(file,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                 "viewBox=\"0 0 %.0f %.0f\">\n<title>%s</title>\n"
                 "<rect width=\"100%%\" height=\"100%%\" fill=\"#ffffff\"/>\n",
                 width, height, width, height, title.c_str());
    for (const Shape& shape : shapes_) {
        std::fprintf(file, "<path %s d=\"", Fill(static_cast<int>(shape.kind)));
        for (std::size_t i = 0; i < shape.points.size(); ++i)
            std::fprintf(file, "%c%.1f %.1f ", i == 0 ? 'M' : 'L', frame.X(shape.points[i].x),
                         frame.Y(shape.points[i].y));
        std::fprintf(file, "Z\"/>\n");
    }
    // The path in pieces of a few samples, each in the colour of its mean speed.
    for (std::size_t start = 0; start + 1 < samples_.size();) {
        std::size_t end = start + 1;
        float speed = samples_[start].speed;
        while (end + 1 < samples_.size() && end - start < kSamplesPerPiece &&
               !samples_[end].startsStretch) {
            speed += samples_[end].speed;
            ++end;
        }
        if (samples_[end].startsStretch) {
            start = end;
            continue;
        }
        speed /= static_cast<float>(end - start);
        std::fprintf(file, "<path fill=\"none\" stroke=\"%s\" stroke-width=\"2.5\" d=\"",
                     SpeedColour(speed).c_str());
        for (std::size_t i = start; i <= end; ++i)
            std::fprintf(file, "%c%.1f %.1f ", i == start ? 'M' : 'L', frame.X(samples_[i].at.x),
                         frame.Y(samples_[i].at.y));
        std::fprintf(file, "\"/>\n");
        start = end;
    }
    // Crosses are sized in pixels, so they stay readable at any course scale.
    for (engine::Vector3 p : falls_)
        std::fprintf(file,
                     "<g class=\"fall\" stroke=\"#000000\" stroke-width=\"2\"><path d=\"M%.1f "
                     "%.1f l10 10 M%.1f %.1f l-10 10\"/></g>\n",
                     frame.X(p.x) - 5, frame.Y(p.z) - 5, frame.X(p.x) + 5, frame.Y(p.z) - 5);
    for (engine::Vector3 p : putBacks_)
        std::fprintf(file,
                     "<circle class=\"put-back\" cx=\"%.1f\" cy=\"%.1f\" r=\"6\" fill=\"none\" "
                     "stroke=\"#8e44ad\" stroke-width=\"2\"/>\n",
                     frame.X(p.x), frame.Y(p.z));
    std::fprintf(file, "</svg>\n");
    // Closing must come before the reason is read: buffered output may fail only when it is
    // flushed here.
    output.Close();
    return output.problem();
}

}  // namespace runner
