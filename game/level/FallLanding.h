#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/audio/Audio.h"

namespace engine {
class Collider;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

namespace game {

// What lies under a course: land the bus lands on, or water it sinks into up to its axles.
enum class GroundKind { Land, Water };

// On the fall zone: a bus tagged "Player" that falls into it is watched down to the ground under
// the course. On the step it lands it makes its impact (the clip, the dust or splash particles,
// a short shake of the follow camera), and from then on the ground holds it: its speed dies away
// at `holdRate` until it is put back on the road (its body made kinematic). The clip plays from
// the particles' object.
class FallLanding : public engine::Component {
public:
    GroundKind kind = GroundKind::Land;
    float groundTop = 0;  // m, world height of the ground's (or the water's) surface
    float holdRate = 4;   // 1/s at which a landed bus's speed dies away
    float shakeMetres = 0.6f;
    float shakeSeconds = 0.5f;
    engine::AudioClipRef clip;                 // the thud or splash
    engine::Ref<engine::ParticleSystem> puff;  // dust or spray, moved to where the bus lands

    bool landed() const { return landed_; }
    int landings() const { return landings_; }

    void OnTriggerEnter(engine::Collider& other) override;
    void FixedUpdate() override;

private:
    bool Landing(const engine::Rigidbody& body) const;
    void Land(const engine::Rigidbody& body);

    engine::Ref<engine::Rigidbody> falling_;
    float fallSpeed_ = 0;  // m/s down at the last step
    bool landed_ = false;
    int landings_ = 0;
};

}  // namespace game
