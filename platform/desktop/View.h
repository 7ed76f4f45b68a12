#pragma once

#include "desktop/Matrix.h"
#include "desktop/Shapes.h"
#include "engine/Math.h"

namespace engine {
class Engine;
}

namespace desktop {

// Where the scene is seen from, and how.
struct View {
    engine::Vector3 eye;
    engine::Quaternion rotation;  // looks along its forward axis
    float fieldOfView = 60;       // degrees, vertical
    float nearPlane = 0.3f;       // m
    float farPlane = 2000;        // m
    engine::Color sky{0.55f, 0.75f, 0.95f, 1};
    bool fromCamera = false;  // false: the default view over the bounds

    Matrix4 ViewProjection(float aspect) const;
};

// The first camera enabled on an active object, in hierarchy order; without one, a view from
// above and behind (-Z) that takes in the whole of `bounds`.
View ChooseView(const engine::Engine& engine, const Bounds& bounds);
View OverviewOf(const Bounds& bounds);

}  // namespace desktop
