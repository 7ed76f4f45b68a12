#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A view into the scene for a front-end that draws it. The view's pose is its object's transform:
// it looks along the object's forward axis with the object's up axis up. A front-end uses the
// first camera that is enabled on an active object, in hierarchy order.
class Camera : public Component {
public:
    float fieldOfView = 60;                         // degrees, vertical, (0, 180)
    float nearClipPlane = 0.3f;                     // m, > 0
    float farClipPlane = 2000;                      // m, > nearClipPlane
    Color backgroundColor{0.55f, 0.75f, 0.95f, 1};  // the sky
};

}  // namespace engine
