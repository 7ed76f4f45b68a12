#include "game/level/FallLanding.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/ParticleSystem.h"
#include "engine/PortableMath.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/Tags.h"
#include "kit/VehicleCamera.h"

namespace game {

namespace {

// A bus whose origin (the bottom of its body) comes this close to the ground has landed, on its
// wheels or not.
constexpr float kNearGround = 1.8f;
// A fall this fast that stops short in one step is a landing too (on its side, say).
constexpr float kHardFall = 4;

engine::Rigidbody* PlayerBody(engine::Collider& other) {
    if (!other.gameObject().CompareTag(tags::Player)) return nullptr;
    return other.attachedRigidbody();
}

}  // namespace

void FallLanding::OnTriggerEnter(engine::Collider& other) {
    engine::Rigidbody* body = PlayerBody(other);
    if (!body || falling_.get() == body) return;
    falling_ = body;
    fallSpeed_ = 0;
    landed_ = false;
}

bool FallLanding::Landing(const engine::Rigidbody& body) const {
    const float down = -body.velocity().y;
    if (body.transform().position().y <= groundTop + kNearGround) return true;
    return fallSpeed_ > kHardFall && down < fallSpeed_ * 0.4f;
}

void FallLanding::Land(const engine::Rigidbody& body) {
    landed_ = true;
    ++landings_;
    const engine::Vector3 at = body.transform().position();
    if (engine::ParticleSystem* particles = puff.get()) {
        particles->transform().SetPosition({at.x, groundTop, at.z});
        particles->Play();
        if (auto* source = particles->GetComponent<engine::AudioSource>(); source && clip)
            source->PlayOneShot(clip, std::clamp(fallSpeed_ / 15, 0.3f, 1.0f));
    }
    if (auto* camera = engine().FindObjectOfType<kit::VehicleCamera>())
        camera->Shake(shakeMetres, shakeSeconds);
}

void FallLanding::FixedUpdate() {
    engine::Rigidbody* body = falling_.get();
    if (!body) return;
    if (body->isKinematic) {  // put back on the road
        falling_ = nullptr;
        return;
    }
    if (!landed_ && Landing(*body)) Land(*body);
    fallSpeed_ = -body->velocity().y;
    if (!landed_) return;
    const float keep = engine::portable::Exp(-holdRate * time().fixedDeltaTime);
    body->SetVelocity(body->velocity() * keep);
    body->SetAngularVelocity(body->angularVelocity() * keep);
}

}  // namespace game
