// Particle systems: a play lasts its duration plus the last particle's life, the emission
// switch decides whether particles leave, and the store never overflows.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/ParticleSystem.h"

namespace enginetest {

using engine::ParticleSystem;

struct ParticleSystemTest : ::testing::Test, EngineFixture {
    // The initializer calls MakeSystem, which needs the engine; this works because base classes,
    // EngineFixture among them, are constructed before members.
    ParticleSystem& system = MakeSystem();

    ParticleSystem& MakeSystem() {
        engine::Object& o = engine.CreateObject("Sparks");
        o.transform().SetPosition({1, 2, 3});
        auto& p = o.AddComponent<ParticleSystem>();
        // A play spans 0.2 + 0.3 = 0.5 s. At 100 particles a second, one 0.05 s step asks for 5,
        // and 0.1 s fills the store of 10.
        p.duration = 0.2f;
        p.startLifetime = 0.3f;
        p.rateOverTime = 100;
        p.maxParticles = 10;
        return p;
    }
};

TEST_F(ParticleSystemTest, APlayEndsOnceItsDurationAndItsParticlesHaveRun) {
    EXPECT_FALSE(system.isPlaying());
    system.Play();
    EXPECT_TRUE(system.isPlaying());
    system.Simulate(0.05f);
    EXPECT_GT(system.particleCount(), 0);
    EXPECT_EQ(system.particles()[0].position.x, 1.0f) << "particles leave from the object";
    for (int i = 0; i < 6; ++i) system.Simulate(0.05f);  // 0.35 s: emission over, sparks alive
    EXPECT_TRUE(system.isPlaying());
    for (int i = 0; i < 6; ++i) system.Simulate(0.05f);  // 0.65 s: the last one has died
    EXPECT_FALSE(system.isPlaying());
    EXPECT_EQ(system.particleCount(), 0);
    EXPECT_EQ(system.playCount(), 1);
}

TEST_F(ParticleSystemTest, NoParticleLeavesWhileTheEmissionIsOff) {
    // Play is called once, with the switch off; turning it on at 0.1 s, inside the 0.2 s duration,
    // must be enough for particles to leave.
    system.SetEmissionEnabled(false);
    system.Play();
    system.Simulate(0.1f);
    EXPECT_EQ(system.particleCount(), 0);
    system.SetEmissionEnabled(true);
    system.Simulate(0.05f);
    EXPECT_GT(system.particleCount(), 0);
}

TEST_F(ParticleSystemTest, ParticlesNeverOutnumberTheStoreAndFallUnderGravity) {
    // 0.1 s at this rate asks for 1000 particles against a store of 10. Particle 0 outlives both
    // steps (0.2 s of its 0.3 s), so its two velocities can be compared: gravity takes 9.81 * 0.1.
    system.rateOverTime = 10000;
    system.Play();
    system.Simulate(0.1f);
    EXPECT_EQ(system.particleCount(), system.maxParticles);
    const float before = system.particles()[0].velocity.y;
    system.Simulate(0.1f);
    EXPECT_NEAR(system.particles()[0].velocity.y, before - 0.981f, 1e-4f);
}

// The builder configures a system after adding it; its store is sized to what it was given,
// at the first play, and a system that never plays holds none.
TEST_F(ParticleSystemTest, TheStoreHoldsTheConfiguredNumberOncePlayed) {
    engine.Tick(0.02f);
    EXPECT_EQ(system.particles().capacity(), 0u);
    system.Play();
    system.Stop();
    EXPECT_EQ(system.particles().capacity(), 10u);
    system.maxParticles = 40;
    system.rateOverTime = 10000;
    system.Play();
    system.Simulate(0.1f);
    EXPECT_EQ(system.particleCount(), 40) << "a store grown before the play that needs it";
}

}  // namespace enginetest
