#include "desktop/Shapes.h"

namespace desktop {

// This engine is built without the wheel system, so no scene can hold a wheel to draw.
void CollectWheels(const engine::Engine& /*engine*/, float /*lag*/, DrawList& /*list*/) {}

VehicleWheels WheelsOf(const engine::Object& /*body*/) {
    return {};
}

}  // namespace desktop
