#pragma once

#include <random>
#include <unordered_map>
#include <vector>

#include "desktop/Geometry.h"
#include "desktop/Shapes.h"

namespace desktop {

// What the window adds to the picture from what the scene shows: marks where tyres slide, smoke
// and dust from sliding tyres, exhaust from buses. Lives only in the window: the game never sees
// it.
class Effects {
public:
    // Moves the smoke on by dt seconds and lays marks under the wheels sliding now.
    void Update(const DrawList& list, float dt);
    // The marks and the puffs, the puffs facing a camera with these axes.
    void Build(engine::Vector3 right, engine::Vector3 up, std::vector<Vertex>& out) const;
    int marks() const { return static_cast<int>(marks_.size()); }
    int puffs() const { return static_cast<int>(puffs_.size()); }

private:
    struct Mark {
        engine::Vector3 corners[4];
        float strength = 1;
    };
    struct Puff {
        engine::Vector3 position, velocity, colour;
        float age = 0, life = 1, size = 0.5f, growth = 1, opacity = 0.5f;
    };
    struct Trail {
        engine::Vector3 last, sideways;
        bool sliding = false;
    };
    void Spawn(engine::Vector3 at, engine::Vector3 velocity, engine::Vector3 colour, float size,
               float life, float opacity);

    std::vector<Mark> marks_;  // a ring, oldest overwritten first
    std::size_t nextMark_ = 0;
    std::vector<Puff> puffs_;
    std::unordered_map<const void*, Trail> trails_;
    std::unordered_map<const void*, float> owed_;  // puffs due per sliding wheel
    std::vector<float> exhaust_;                   // puffs due per bus
    std::minstd_rand random_{7};
};

}  // namespace desktop
