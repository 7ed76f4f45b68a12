#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Collider;
class Rigidbody;

// A tyre's friction against slip: rises from (0, 0) to the extremum, falls to the asymptote,
// then holds; smooth, with a zero tangent at both points. Values are multiples of the normal load.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;            // scales the whole curve
    float Evaluate(float slip) const;  // for |slip|, sign kept
};

// The last ground contact of a wheel.
struct WheelHit {
    Vector3 point;           // m, world
    Vector3 normal;          // world, unit
    Vector3 forwardDir;      // world, unit: the tyre's rolling direction on the ground
    Vector3 sidewaysDir;     // world, unit: to the tyre's right on the ground
    float force = 0;         // N, suspension force along the normal
    float forwardSlip = 0;   // > 0 when the tyre spins faster than the ground passes (driving)
    float sidewaysSlip = 0;  // > 0 when the contact slides to the tyre's right
    Collider* collider = nullptr;
};

// One wheel of the Rigidbody above it: a suspension cast from the wheel's top at full compression
// down to full droop, a spinning wheel with inertia, and tyre forces from two friction curves
// combined within a friction circle. Forces are applied before the physics integrates each step.
class WheelCollider : public Component {
  public:
    // Geometry and suspension.
    Vector3 center;                   // m, the wheel's centre at full droop, object frame
    float radius = 0.5f;              // m
    float mass = 20;                  // kg, for the spin inertia 0.5 m r^2
    float suspensionDistance = 0.3f;  // m, travel from full compression to full droop
    float spring = 35000;             // N/m
    float damper = 4500;              // N s/m
    float targetPosition = 0.5f;      // share of suspensionDistance at rest, 0 = fully extended
    float forceAppPointDistance = 0;  // m up from the contact point: where tyre forces act
    float wheelDampingRate = 0.25f;   // N m s, spin damping
    float maxGroundAngle = 60;        // degrees: steeper hits are rejected
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};

    // Commands, held until changed.
    float motorTorque = 0;  // N m, positive drives forward
    float brakeTorque = 0;  // N m, >= 0
    float steerAngle = 0;   // degrees about the object's up axis, positive turns right

    // State of the latest physics step.
    bool isGrounded() const { return grounded_; }
    bool GetGroundHit(WheelHit& hit) const;  // false, leaving hit unchanged, when not grounded
    float rpm() const;                       // signed, negative rolling backwards
    float compression() const { return compression_; }  // m from full droop
    // World pose of the wheel's visual: centre and rotation (steer and spin).
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;

    // Sub-stepping for every wheel of this body: below speedThreshold (m/s) stepsBelowThreshold
    // sub-steps, above it stepsAboveThreshold.
    void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold,
                                  int stepsAboveThreshold);

    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    // --- Implementation state below (owned by the wheel system) ---
};

}  // namespace engine
