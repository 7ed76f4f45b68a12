#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "kit/WheelVehicle.h"

namespace engine {
class Collider;
class Object;
class WheelCollider;
}  // namespace engine

namespace kit {

// Names the ground surface (an entry of VehicleSettings::groundMaterials) of the colliders on
// its object. Colliders without one are the table's first surface.
class GroundMaterial : public engine::Component {
public:
    std::string surfaceName;
};

// A wheel's ground contact as recorded at its latest physics step; all zero without contact.
struct WheelContact {
    engine::Vector3 point;   // m, world
    engine::Vector3 normal;  // world, unit
    float forwardSlip = 0;   // > 0 while the tyre spins faster than the ground passes
    float sidewaysSlip = 0;  // > 0 while the contact slides to the tyre's right
};

// One wheel of a vehicle: wraps the WheelCollider on its own object and carries out the
// vehicle's drive, brake and steering commands with traction control, ABS, the layout override,
// grip by ground surface and ESP braking. The vehicle is the WheelVehicle on an ancestor.
//
// The contact is recorded inside every physics step, right after the wheel colliders of the body
// found their ground (the callback is added at Start, when they all have joined the step): the
// ground collider is then certain to exist. The layout, grip and ESP braking are set in
// FixedUpdate, for the step that follows.
class WheelComponent : public engine::Component {
public:
    // Ackermann factors: with a 40 degree limit at full lock the wheel on the outside of the
    // turn turns 36.84 degrees and the inner one 46.12.
    static constexpr float kSteerScale = 0.017453292f * 2.55f;
    static constexpr float kOuterWheelFactor = 20.695452f;
    static constexpr float kInnerWheelFactor = 25.906507f;

    // The visual wheel; follows the collider's pose in every frame a front-end draws.
    engine::Ref<engine::Object> wheelModel;

    bool isPowered = false;
    float powerMultiplier = 1;  // scales the drive torque it receives
    bool isSteering = false;
    float steeringMultiplier = 1;  // scales the steering input it receives
    bool isBraking = true;
    float brakingMultiplier = 1;  // scales the pedal brake torque it receives
    bool isHandbrake = false;
    float handbrakeMultiplier = 1;  // scales the handbrake torque it receives

    float toe = 0;  // degrees, added to the steering angle (outwards on both sides)
    // Alignment changes from impacts, degrees.
    float damagedToe = 0;
    float damagedCamber = 0;
    float damagedCaster = 0;
    // Written by the vehicle's traction aid; scales the sideways grip.
    float tractionHelpedSidewaysStiffness = 1;

    // Recorded at the wheel's latest physics step.
    bool isGrounded = false;
    WheelContact contact;
    int groundIndex = 0;  // into VehicleSettings::groundMaterials

    engine::WheelCollider& wheelCollider() const;
    WheelVehicle* vehicle() const { return vehicle_; }
    WheelRole role() const;
    // By the x of its position relative to its parent: negative is left.
    bool isLeftWheel() const;

    // Drive torque, N m; traction control may cut it; nothing above the vehicle's top speed or
    // with its engine off; |torque| <= 1 reaches the collider as 0.
    void ApplyMotorTorque(float torque);
    // Brake torque, N m; <= 1 reaches the collider as 0. With the vehicle's ABS on (and the
    // handbrake not pulled) the collider lets go of whatever would take the tyre's slip past
    // ABSThreshold; the vehicle hears whether it did in the latest step.
    void ApplyBrakeTorque(float torque);
    // Steering input in [-1, 1] and the vehicle's maximum angle, degrees.
    void ApplySteering(float input, float maxAngle);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void ListenToSteps();
    void RecordContact();
    void ApplyLayout(const VehicleStatus& status);
    void ApplyGrip(const VehicleStatus& status);
    void ApplyESPBraking(const VehicleStatus& status);
    VehicleStatus Status() const;
    float SurfaceSlipLimit() const;

    engine::WheelCollider* collider_ = nullptr;
    WheelVehicle* vehicle_ = nullptr;
    engine::Ref<engine::Collider> lastGround_;
    int stepCallback_ = 0;
    bool started_ = false;
};

}  // namespace kit
