// Sub-stepping per body, chosen by its speed at the start of each physics step.

#include "WheelFixture.h"

namespace wheeltest {
namespace {

TEST_F(WheelTest, SubstepCountsFollowTheBodysSpeed) {
    Deck();
    Bus bus = MakeBus();
    Bus other = MakeBus({10, 0, 0});
    EXPECT_EQ(bus.wheels[0]->substeps(), 0);  // no step yet
    Steps(1);
    for (WheelCollider* w : bus.wheels) EXPECT_EQ(w->substeps(), 8);  // the defaults at rest

    bus.wheels[2]->ConfigureVehicleSubsteps(3, 5, 2);  // any wheel configures its whole body
    Steps(1);
    for (WheelCollider* w : bus.wheels) EXPECT_EQ(w->substeps(), 5);
    for (WheelCollider* w : other.wheels) EXPECT_EQ(w->substeps(), 8);  // each body its own

    bus.body->SetVelocity({0, 0, 2.9f});
    Steps(1);
    EXPECT_EQ(bus.wheels[0]->substeps(), 5);
    bus.body->SetVelocity({0, 0, 3.1f});
    Steps(1);
    EXPECT_EQ(bus.wheels[0]->substeps(), 2);
    other.body->SetVelocity({0, 0, 6});
    Steps(1);
    EXPECT_EQ(other.wheels[0]->substeps(), 2);  // above the default threshold of 5 m/s
}

TEST_F(WheelTest, SubstepConfigurationOutlivesDisablingTheWheels) {
    Deck();
    Bus bus = MakeBus();
    bus.wheels[0]->ConfigureVehicleSubsteps(5, 3, 1);
    for (WheelCollider* w : bus.wheels) w->SetEnabled(false);
    for (WheelCollider* w : bus.wheels) w->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(bus.wheels[3]->substeps(), 3);
}

// One sub-step per physics step is the stiffest case for the tyres; the bus must still be
// steady through a start, a turn and a stop.
TEST_F(WheelTest, OneSubstepStillDrivesSteadily) {
    Deck();
    Bus bus = MakeBus();
    bus.wheels[0]->ConfigureVehicleSubsteps(5, 1, 1);
    RunFor(1);
    bus.Drive(2000);
    RunFor(3);
    bus.Steer(15);
    RunFor(2);
    bus.Steer(0);
    bus.Drive(0);
    bus.Brake(5000);
    RunFor(4);
    EXPECT_LT(bus.velocity().magnitude(), 0.001f);
    EXPECT_LT(engine::Angle(bus.body->rotation() * Vector3::up(), Vector3::up()), 0.1f);
    for (WheelCollider* w : bus.wheels) EXPECT_TRUE(w->isGrounded());
}

}  // namespace
}  // namespace wheeltest
