/*
 * Turns collisions into a one-way change of state, from attached through loose to detached, though
 * a hard hit skips the middle step. OnCollision measures the impact and picks the step; Loosen
 * only tilts the part, while Detach unparents it and gives it physics of its own.
 */
#include "kit/DetachableBodyPart.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"

namespace kit {

void DetachableBodyPart::OnCollision(const engine::Collision& collision) {
    if (state_ == State::Detached) return;
    const float impact = ImpactSpeed(collision);
    if (impact < loosenSpeed) return;
    // With the default speeds, a first hit at 10 m/s loosens the part and a second at 10 m/s
    // breaks it off.
    if (impact >= detachSpeed || state_ == State::Loose)
        Detach();
    else
        Loosen();
}

// Only the part of the impact that reaches the part counts: none when every contact is out of
// reach.
float DetachableBodyPart::ImpactSpeed(const engine::Collision& collision) const {
    const engine::Vector3 here = transform().position();
    // Starting at reach makes it the cutoff, and a contact at exactly that distance still counts.
    float nearest = reach;
    bool within = false;
    for (int i = 0; i < collision.contactCount; ++i) {
        const float d = engine::Distance(collision.GetContact(i).point, here);
        if (d <= nearest) {
            nearest = d;
            within = true;
        }
    }
    // The speed is that of the whole collision; distance decides whether it counts but does not
    // scale it.
    return within ? collision.relativeVelocity.magnitude() : 0.0f;
}

void DetachableBodyPart::Loosen() {
    state_ = State::Loose;
    engine::Transform& t = transform();
    t.SetLocalRotation(t.localRotation() * engine::Quaternion::Euler(looseAngle, 0, 0));
}

void DetachableBodyPart::Detach() {
    state_ = State::Detached;
    engine::Object& part = gameObject();
    const engine::Rigidbody* vehicleBody =
        part.parent() ? part.parent()->GetComponentInParent<engine::Rigidbody>() : nullptr;
    // Read before unparenting, because the vehicle's body is found through the parent. Taking the
    // velocity at the part's position includes what the vehicle's spin adds there. Without a
    // vehicle body the part starts at rest.
    const engine::Vector3 velocity =
        vehicleBody ? vehicleBody->GetPointVelocity(transform().position()) : engine::Vector3{};
    part.SetParent(nullptr, true);
    if (!part.GetComponent<engine::Collider>())
        part.AddComponent<engine::BoxCollider>().size = size;
    auto& body = part.AddComponent<engine::Rigidbody>();
    body.mass = mass;
    body.SetVelocity(velocity);
}

}  // namespace kit
