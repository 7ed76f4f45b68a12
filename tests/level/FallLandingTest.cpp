#include <gtest/gtest.h>

#include <string>

#include "engine/ParticleSystem.h"
#include "engine/audio/Audio.h"
#include "game/level/FallLanding.h"
#include "kit/VehicleCamera.h"
#include "level/LevelFixture.h"

namespace {

struct FallLandingTest : leveltest::LevelFixture, ::testing::TestWithParam<int> {};

// A bus driven off the side of every course falls into the fall zone, which opens the
// second-chance page; it lands on the ground under the course once, with its thud and dust and a
// shake of the camera, and stops there, the camera still on it.
TEST_P(FallLandingTest, ABusOffTheCourseLandsOnTheGroundOnceAndStopsThere) {
    Open(GetParam(), 0);
    auto* landing = Named("FallZone").GetComponent<game::FallLanding>();
    ASSERT_NE(landing, nullptr);
    PlaceOn("SavePoint1");
    engine.Tick(kDt);
    // Beside the deck, high above the ground and moving on.
    const engine::Transform& mark = Named("SavePoint1").transform();
    Place(mark.position() + mark.rotation() * engine::Vector3{20, 0, 0}, mark.rotation());
    body().SetVelocity(mark.rotation() * engine::Vector3{0, 0, 15});
    ASSERT_TRUE(RunUntilShown("PreLfPage", 5));
    for (int i = 0; i < 60 * 8; ++i) engine.Tick(kDt);
    EXPECT_TRUE(landing->landed());
    EXPECT_EQ(landing->landings(), 1);
    EXPECT_LT(body().velocity().magnitude(), 0.5f);
    EXPECT_NEAR(bus().transform().position().y, landing->groundTop, 2.0f);
    auto* puff = landing->puff.get();
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->playCount(), 1);
    EXPECT_EQ(puff->GetComponent<engine::AudioSource>()->oneShotCount(), 1);
    const engine::Vector3 eye = Named("MainCamera").transform().position();
    EXPECT_LT((eye - bus().transform().position()).magnitude(), 25);
    EXPECT_GT(eye.y, bus().transform().position().y);
}

// A bus that lands is held on the ground only until it is put back: after a continue it drives
// off its checkpoint as usual.
TEST_P(FallLandingTest, APutBackBusIsFreeAgain) {
    Open(GetParam(), 0);
    PlaceOn("SavePoint1");
    engine.Tick(kDt);
    Place(InFallZone() + engine::Vector3{0, 5, 0});
    ASSERT_TRUE(RunUntilShown("PreLfPage", 5));
    for (int i = 0; i < 120; ++i) engine.Tick(kDt);
    EXPECT_TRUE(Named("FallZone").GetComponent<game::FallLanding>()->landed());
    gm().ResetMyCar();
    engine.Tick(kDt);
    body().isKinematic = false;
    body().SetVelocity({0, 0, 10});
    engine.Tick(kDt);
    engine.Tick(kDt);
    EXPECT_GT(body().velocity().magnitude(), 8);
}

INSTANTIATE_TEST_SUITE_P(Courses, FallLandingTest, ::testing::Range(0, 10));

}  // namespace
