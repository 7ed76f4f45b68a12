#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Object;
}

namespace runner {

// A top view of one level as the campaign drove it, written as SVG: the course's solid
// surfaces, its checkpoints, other triggers and obstacles, all taken from the colliders below
// the level object (so any course content draws), and the bus's path coloured by speed with its
// falls and put-backs marked.
class CoursePlot {
public:
    CoursePlot();

    // Takes the shapes of the level's colliders as they stand now.
    void Capture(const engine::Object& level);
    void Sample(engine::Vector3 position, float speedKmh);
    void MarkFall(engine::Vector3 position) { falls_.push_back(position); }
    void MarkPutBack(engine::Vector3 position) { putBacks_.push_back(position); }
    // The path breaks here: the next sample starts a new stretch (a put-back or a replay).
    void Break() { breakNext_ = true; }
    bool empty() const { return samples_.empty() && shapes_.empty(); }

    // Writes the SVG; returns why it could not be written whole (the file then removed), or empty.
    std::string Write(const std::string& path, const std::string& title) const;

private:
    enum class Kind { Surface, Checkpoint, Finish, Trigger, Obstacle };
    struct Shape {
        Kind kind;
        std::vector<engine::Vector2> points;  // x and z of a closed outline, world metres
    };
    struct PathPoint {
        engine::Vector2 at;
        float speed;
        bool startsStretch;
    };

    void AddShapes(const engine::Object& object);

    std::vector<Shape> shapes_;
    std::vector<PathPoint> samples_;
    std::vector<engine::Vector3> falls_;
    std::vector<engine::Vector3> putBacks_;
    bool breakNext_ = true;
};

}  // namespace runner
