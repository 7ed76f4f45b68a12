#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Mesh.h"
#include "engine/Ref.h"

namespace engine {

// The kind of body a bus is built as, for its windows, details and livery.
enum class BodyStyle {
    CityBus,       // two doors, a deep window band, an air unit on the roof
    Coach,         // one door, high tinted windows, luggage bays, a chrome line
    DoubleDecker,  // two decks of windows, the livery band between them
    Articulated,   // two sections joined by a bellows, two air units
    Stunt,         // flames down the sides, a rear wing, a light bar and a bull bar
};

// How a front-end dresses a vehicle's body: the body is the box collider (and the mesh filter
// over it, which dents move) on this object, painted in its Renderer's colour; this says where
// its windows, doors, stripe and lights are. Heights are metres from the body box's bottom,
// door places metres along its length from its centre (forward positive), on its right side.
// Plain description: nothing in the engine or the game acts on it.
class VehicleLook : public Component {
public:
    BodyStyle style = BodyStyle::CityBus;
    Color livery{1, 1, 1, 1};  // the stripe along the sides
    float windowBottom = 1.3f;
    float windowTop = 2.7f;
    float stripeBottom = 0.75f;
    float stripeTop = 1.05f;
    float frontDoor = 4.8f;
    float rearDoor = -0.4f;
    float doorWidth = 1.2f;
    // A double-decker's upper deck windows, and an articulated bus's joint (along the length).
    float upperWindowBottom = 0;
    float upperWindowTop = 0;
    float joint = 0;
    // The leaf that slides open over the front door, if the vehicle has one (drawn as itself):
    // the front doorway shows open by as much as the leaf has slid from where it stands shut.
    Ref<Object> doorLeaf;
    Vector3 doorLeafShut;     // its local position when shut
    float doorTravel = 1.1f;  // m it slides to stand fully open
    // The body mesh as built, before any dent: where each vertex was, so that paint stays on the
    // panel it belongs to when the panel is pushed in. Null: the mesh as it is now.
    std::shared_ptr<const Mesh> restBody;
};

}  // namespace engine
