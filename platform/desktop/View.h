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
// The same, kept clear of what the scene shows: a following camera whose view from its focus
// to its eye passes through a solid box is pulled in to the near side of it (at once), and eases
// back out once the way is clear. `memory` keeps how far out it was.
View ChooseView(const engine::Engine& engine, const DrawList& list, Memory* memory = nullptr);
// A hard knock shakes the view for a moment: by as much as a bus was dented further since the
// last frame, dying away in about half a second. ChooseView does it to a view from a camera.
void ShakeView(const DrawList& list, Memory& memory, View& view);
// How far along from `from` to `to` (0 to 1) the segment first enters one of the boxes; 1 when
// it enters none. A segment that starts inside a box is not stopped by it.
float ClearShare(const std::vector<Matrix4>& boxes, engine::Vector3 from, engine::Vector3 to);
bool InsideAny(const std::vector<Matrix4>& boxes, engine::Vector3 point);
View OverviewOf(const Bounds& bounds);

}  // namespace desktop
