/*
 * Checks that the player's bus can be found and that what is reported about it matches the
 * vehicle. The readout is compared with the live fields without a frame in between, since another
 * step would change them, and the telemetry row is then compared with that same readout. Column
 * names and values are parallel lists, so their order is pinned here.
 */
#include "VehicleFixture.h"
#include "game/vehicle/VehicleReadout.h"

namespace vehicletest {

TEST_F(DriveTest, ThePlayerBusIsFoundByItsTagOrAsTheLastStartedVehicle) {
    LoadBus();
    EXPECT_EQ(game::FindPlayerBus(engine), car);
    car->gameObject().SetTag("Untagged");
    EXPECT_EQ(game::FindPlayerBus(engine), car);  // the vehicle that started last
    engine.Destroy(car->gameObject());
    Steps(1);
    EXPECT_EQ(game::FindPlayerBus(engine), nullptr);
}

TEST_F(DriveTest, TheReadoutShowsTheVehiclesInputsGearAndSlips) {
    game::DeckSpec wide;
    wide.width = 60;
    LoadBus({}, wide);
    Hold(kit::ScriptedAxis::Throttle, 1);
    Hold(kit::ScriptedAxis::Steer, -0.5f);
    Seconds(3);
    const game::VehicleReadout r = game::ReadVehicle(*car);
    EXPECT_EQ(r.speed, car->speed);
    EXPECT_EQ(r.engineRPM, car->engineRPM);
    // The vehicle counts gears from 0, the readout from 1.
    EXPECT_EQ(r.gear, car->currentGear + 1);
    EXPECT_EQ(r.direction, 1);
    EXPECT_EQ(r.throttle, car->throttleInput);
    EXPECT_EQ(r.steer, car->steerInput);
    EXPECT_EQ(r.clutch, car->clutchInput);
    EXPECT_TRUE(r.grounded);
    // Slips are in the order front left, front right, rear left, rear right.
    EXPECT_EQ(r.slips[2].forward, car->RearLeftWheelCollider->contact.forwardSlip);
    EXPECT_EQ(r.slips[1].sideways, car->FrontRightWheelCollider->contact.sidewaysSlip);

    const auto values = game::TelemetryValues(*car);
    ASSERT_EQ(values.size(), game::kTelemetryColumns.size());
    EXPECT_EQ(game::kTelemetryColumns[1], "rpm");
    EXPECT_EQ(values[1], r.engineRPM);
    EXPECT_EQ(game::kTelemetryColumns[2], "gear");
    EXPECT_EQ(values[2], static_cast<float>(r.gear));
    EXPECT_EQ(game::kTelemetryColumns[10], "grounded");
    EXPECT_EQ(values[10], 1);
    EXPECT_EQ(game::kTelemetryColumns[15], "slipRL");
    EXPECT_EQ(values[15], r.slips[2].forward);
    EXPECT_EQ(game::kTelemetryColumns[18], "sideRR");
    EXPECT_EQ(values[18], r.slips[3].sideways);
    EXPECT_EQ(game::kTelemetryColumns[19], "dent_m");
    EXPECT_EQ(values[19], r.dent);
    EXPECT_EQ(game::kTelemetryColumns.back(), "sparks");
    EXPECT_EQ(values.back(), static_cast<float>(r.sparks));
}

TEST_F(DriveTest, ReverseReadsFirstGearWithDirectionMinusOne) {
    LoadBus();
    Seconds(0.5f);
    // Braking from rest with automatic gears selects reverse. It keeps gear index 0, so the
    // readout says gear 1 and only the direction tells it from first gear.
    Hold(kit::ScriptedAxis::Brake, 1);
    Seconds(1);
    const game::VehicleReadout r = game::ReadVehicle(*car);
    EXPECT_EQ(r.direction, -1);
    EXPECT_EQ(r.gear, 1);
}

}  // namespace vehicletest
