/*
 * Flies particles under gravity and emits new ones at a steady rate. Play arms the emission,
 * Update passes the frame time to Simulate, and Simulate calls Emit for what has fallen due. Stop
 * ends only the emission, so playing_ falls in a later Simulate, once no particle is left.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/PortableMath.h"
#include "engine/Time.h"

namespace engine {

// A system that never plays (most sparkles of most buses) holds no store; a play after
// maxParticles has grown grows it.
void ParticleSystem::SizeStore() {
    const auto size = static_cast<std::size_t>(std::max(0, maxParticles));
    if (particles_.capacity() < size) particles_.reserve(size);
}

void ParticleSystem::Play() {
    SizeStore();
    playing_ = true;
    emitting_ = true;
    elapsed_ = 0;
    owed_ = 1;  // the first particle leaves at once
    ++playCount_;
}

void ParticleSystem::Stop() {
    emitting_ = false;
}

void ParticleSystem::Update() {
    Simulate(time().deltaTime);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    const Vector3 gravity = Vector3{0, -9.81f, 0} * gravityModifier;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before emission, making room under maxParticles.
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= startLifetime; });
    if (emitting_) {
        elapsed_ += dt;
        if (emissionEnabled_) owed_ += rateOverTime * dt;
        const int due = static_cast<int>(owed_);
        if (emissionEnabled_ && due > 0) Emit(due);
        // The fraction carries over: 1 owed plus 60 * 0.02 gives 2.2, so two leave and 0.2
        // remains. Whole particles that could not be emitted are dropped, not saved up.
        owed_ -= static_cast<float>(due);
        if (elapsed_ >= duration) emitting_ = false;
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Emit(int count) {
    const Vector3 origin = transform().position();
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) {
        const float yaw = random_.Range(0.0f, 2 * kPi);
        const float rise = random_.Range(0.1f, 1.0f);
        // Makes the direction a unit vector: a rise of 0.6 gives 0.8 across.
        const float across = std::sqrt(1 - rise * rise);
        const Vector3 direction{across * portable::Cos(yaw), rise, across * portable::Sin(yaw)};
        particles_.push_back({origin, direction * startSpeed, 0});
    }
}

}  // namespace engine
