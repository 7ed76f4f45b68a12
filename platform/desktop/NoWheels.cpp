#include "desktop/Shapes.h"

namespace desktop {

// This engine is built without the wheel system, so no scene can hold a wheel to draw.
void CollectWheels(const engine::Engine& /*engine*/, DrawList& /*list*/) {}

}  // namespace desktop
