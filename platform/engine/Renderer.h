#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// How a front-end draws the collider shapes and wheels of its object. Objects without one are
// drawn in a neutral colour; a disabled renderer hides them.
class Renderer : public Component {
public:
    Color color{0.7f, 0.7f, 0.7f, 1};
};

}  // namespace engine
