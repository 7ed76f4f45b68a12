#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Random.h"

namespace engine {

// A burst of short-lived particles from its object's position: playing for `duration` seconds
// once played, emitting while its emission is switched on, its particles flying on under
// gravity until their lifetime ends. Front-ends draw the live particles. The particle store is
// sized from maxParticles at the first play (long after its builder has configured it), so
// later plays and simulating allocate nothing.
class ParticleSystem : public Component {
public:
    struct Particle {
        Vector3 position;  // world
        Vector3 velocity;  // world, m/s
        float age = 0;     // s
    };

    // Configuration, read when the system starts to play.
    float duration = 0.3f;       // s of emission per play
    float rateOverTime = 60;     // particles per second while emitting
    float startLifetime = 0.4f;  // s a particle lives
    float startSpeed = 4;        // m/s, in a random direction of the upper half
    float gravityModifier = 1;   // share of the world's gravity
    Color startColor{1.0f, 0.8f, 0.3f, 1.0f};
    int maxParticles = 32;

    // The emission switch: a playing system emits only while it is on.
    bool emissionEnabled() const { return emissionEnabled_; }
    void SetEmissionEnabled(bool enabled) { emissionEnabled_ = enabled; }

    // Starts (or restarts) a play at the object's present position.
    void Play();
    // Ends the play; live particles still fly out their lifetime.
    void Stop();
    // Playing from Play until its duration has run and its last particle has died.
    bool isPlaying() const { return playing_; }
    int playCount() const { return playCount_; }

    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances the particles by dt seconds; Update calls it with the frame time.
    void Simulate(float dt);

    void Update() override;

private:
    void Emit(int count);
    void SizeStore();

    std::vector<Particle> particles_;
    // Its own numbers, so that effects never shift the game's random sequence.
    Random random_{0x5eed};
    bool emissionEnabled_ = true;
    bool playing_ = false;
    bool emitting_ = false;
    float elapsed_ = 0;
    float owed_ = 0;  // particles due but not yet emitted
    int playCount_ = 0;
};

}  // namespace engine
