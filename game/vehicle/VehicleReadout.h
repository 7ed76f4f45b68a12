#pragma once

#include <array>
#include <string_view>

namespace engine {
class Engine;
}

namespace game {

class AiCar;

// The player's bus: the AiCar on the active object tagged "MyPlayer" or below it; otherwise
// the vehicle that started last; null when there is none.
AiCar* FindPlayerBus(engine::Engine& engine);

// Slips of one wheel's latest ground contact (0 in the air): forward as a ratio, > 0 spinning;
// sideways in radians, > 0 sliding to the tyre's right.
struct WheelSlip {
    float forward = 0;
    float sideways = 0;
};

// What scenario expectations and the telemetry columns read of a vehicle.
struct VehicleReadout {
    float speed = 0;      // km/h, never negative
    float engineRPM = 0;  // RPM
    // 1-based gear: 1 is first gear. Reverse runs on the first gear, so it reads 1 with
    // direction -1.
    int gear = 1;
    int direction = 1;  // 1 forward, -1 reverse, 0 neutral
    // The vehicle's six inputs after its own overrides (pedal swap, cuts, clamps).
    float throttle = 0;
    float brake = 0;
    float steer = 0;
    float clutch = 0;
    float handbrake = 0;
    float boost = 0;
    bool grounded = false;             // every wheel touches the ground
    std::array<WheelSlip, 4> slips{};  // front left, front right, rear left, rear right
    float dent = 0;                    // m, the body's deepest dent (BodyDent)
    int sparks = 0;                    // contact sparkles playing now
};

// The greatest distance any vertex of the vehicle's deformable meshes has moved from its
// undamaged position, in the meshes' own units; 0 before any undamaged shape was taken.
float BodyDent(const AiCar& car);

// Everything but `dent` and `sparks` (left 0), which walk every vertex of the body and every
// sparkle: what a gauge shows every frame.
VehicleReadout ReadDriving(const AiCar& car);
VehicleReadout ReadVehicle(const AiCar& car);

// Telemetry column names, in the order of TelemetryValues.
inline constexpr std::array<std::string_view, 21> kTelemetryColumns{
    "speed",  "rpm",       "gear",   "direction", "throttle", "brake",  "steer",
    "clutch", "handbrake", "boost",  "grounded",  "slipFL",   "sideFL", "slipFR",
    "sideFR", "slipRL",    "sideRL", "slipRR",    "sideRR",   "dent_m", "sparks"};

// The readout as numbers in column order (grounded as 0 or 1).
std::array<float, kTelemetryColumns.size()> TelemetryValues(const AiCar& car);

}  // namespace game
