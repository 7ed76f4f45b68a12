#pragma once

#include <cstdint>
#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/wheel/WheelFriction.h"

namespace engine {

class Collider;
class PhysicsWorld;
class Rigidbody;
class WheelGroup;
struct RaycastHit;

// The last ground contact of a wheel.
struct WheelHit {
    Vector3 point;        // m, world
    Vector3 normal;       // world, unit
    Vector3 forwardDir;   // world, unit: the tyre's rolling direction on the ground
    Vector3 sidewaysDir;  // world, unit: to the tyre's right on the ground
    float force = 0;      // N, suspension force along the normal, the hard stop's included
    // (wheel surface speed - ground speed along forwardDir) / max(|ground speed|, floor), the
    // floor being kTorqueSlipFloor while the motor torque is not 0, else kCoastSlipFloor:
    // > 0 when the tyre spins faster than the ground passes (driving), < 0 braking, -1 for a
    // locked wheel sliding faster than the floor.
    float forwardSlip = 0;
    // atan(ground speed along sidewaysDir / (|ground speed along forwardDir| + 1 m/s)), radians
    // (within 2e-5): > 0 when the contact slides to the tyre's right.
    float sidewaysSlip = 0;
    Collider* collider = nullptr;
};

// How the suspension looks for the ground. A ray is cheapest and never catches walls beside the
// tyre; a sphere of the wheel's radius finds a step or ramp edge before the wheel's centre reaches
// it, where a ray would let the tyre sink into the edge.
enum class WheelCast { Ray, Sphere };

// One wheel of the Rigidbody above it: a suspension cast from the wheel's top at full compression
// down to full droop, a spinning wheel with inertia, and tyre forces from two friction curves
// combined within a friction circle (an ellipse of the two curves' peak values). Forces are
// applied before the physics integrates each step, with the ground found at the step's start
// (one cast per wheel: every layer, no triggers, never the wheel's own body). The wheels of a
// kinematic body report the ground and push nothing.
//
// The suspension pushes with max(0, sprung mass * g + spring * (compression - target) + damper *
// compression speed) along the hit normal, where the sprung mass is this wheel's share of the
// body's mass (shares balance the centre of mass over the wheels), so a body at rest settles with
// every wheel at targetPosition. Beyond full compression a hard stop takes the closing speed.
//
// Below kLowSpeed (m/s at the contact) with no motor torque, the tyre holds the contact still
// with impulses limited by friction instead: sideways always, forwards up to the brake torque (an
// unbraked wheel rolls, resisted by kRollingResistance times its load), so a braked or parked body
// neither creeps nor jitters.
class WheelCollider : public Component {
public:
    static constexpr float kTorqueSlipFloor = 0.1f;    // m/s
    static constexpr float kCoastSlipFloor = 3.0f;     // m/s
    static constexpr float kSidewaysSlipSpeed = 1.0f;  // m/s added to |forward speed|
    static constexpr float kLowSpeed = 0.2f;           // m/s
    static constexpr float kRollingResistance = 0.015f;

    // Geometry and suspension.
    // m, object frame: the wheel's centre at full compression; at full droop the centre hangs
    // suspensionDistance below it along the object's down axis.
    Vector3 center;
    float radius = 0.5f;              // m, > 0
    float mass = 20;                  // kg, > 0, for the spin inertia 0.5 m r^2
    float suspensionDistance = 0.3f;  // m, > 0, travel from full compression to full droop
    float spring = 35000;             // N/m
    float damper = 4500;              // N s/m
    float targetPosition = 0.5f;      // share of suspensionDistance compressed at rest, 0 = fully
                                      // extended, 1 = fully compressed
    // m up from the contact point along the suspension: where suspension and tyre forces act,
    // never above the level of the body's centre of mass.
    float forceAppPointDistance = 0;
    float wheelDampingRate = 0.25f;  // N m s, spin damping
    float maxGroundAngle = 60;       // degrees from the wheel's up axis: steeper hits are rejected
    WheelCast castShape = WheelCast::Ray;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};

    // Commands, held until changed.
    float motorTorque = 0;  // N m, positive drives forward
    float brakeTorque = 0;  // N m, >= 0
    // Anti-lock: while > 0 the brake never takes a rolling tyre's forward slip past -limit. In
    // every sub-step where the full brake torque would, the brake lets go of what it must, so a
    // harder pedal never grips less. 0 lets the brake lock the tyre.
    float brakeSlipLimit = 0;
    float steerAngle = 0;  // degrees about the object's up axis, positive turns right

    // State of the latest physics step.
    bool isGrounded() const { return grounded_; }
    bool GetGroundHit(WheelHit& hit) const;  // false, leaving hit unchanged, when not grounded
    float rpm() const;                       // signed, negative rolling backwards
    float compression() const { return compression_; }  // m from full droop
    float angularVelocity() const { return spin_; }     // rad/s, positive rolling forwards
    float sprungMass() const { return sprungMass_; }    // kg, this wheel's share of the body
    // Whether the low-speed hold ran for this wheel in the latest step.
    bool lowSpeedHold() const { return holding_; }
    // Whether the anti-lock let go of some brake torque in a sub-step of the latest step.
    bool brakeLetGo() const { return brakeLetGo_; }
    // Sub-steps the wheels of this body took in the latest step (0 before the first).
    int substeps() const;
    // World pose of the wheel's visual: centre and rotation (steer and spin).
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;

    // Sub-stepping for every wheel of this body: below speedThreshold (m/s, the body's speed at
    // the step's start) stepsBelowThreshold sub-steps, above it stepsAboveThreshold (each >= 1).
    // Until called: 5 m/s, 8 and 2; the tyres are stiffest at low speed.
    void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold,
                                  int stepsAboveThreshold);

    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    // --- Implementation state below (owned by the wheel system) ---
private:
    friend class WheelGroup;

    struct Substeps {
        float speedThreshold = 5;
        int below = 8;
        int above = 2;
    };
    // A point that keeps its place on the body through one step, with its offset from the
    // body's centre of mass, taken once for the step.
    struct BodyPoint {
        Vector3 world;
        Vector3 offset;
    };
    // What the step's cast found and what it implies, reused by every sub-step.
    struct Contact {
        Vector3 up;           // suspension axis, world
        Vector3 top;          // wheel centre at full compression, world
        BodyPoint hit;        // the ground hit
        BodyPoint apply;      // where forces act
        float extension = 0;  // m of the centre below `top`, < 0 past the hard stop
        Rigidbody* ground = nullptr;
    };

    // What every sub-step of one step uses and none of them changes; set by PrepareStep.
    struct StepConstants {
        FrictionShape forward, sideways;
        float forwardPeak = 0, sidewaysPeak = 0;  // the curves' peaks
        float h = 0;                              // s, the sub-step's length
        float heldInertia = 0;  // kg m^2/s: the spin inertia over the sub-step's length
        float damping = 0;      // N m s, the spin damping, >= 0
        float brake = 0;        // N m, the brake torque, >= 0
        float slipFloor = 0;    // m/s, see WheelHit::forwardSlip
        float restingLoad = 0;  // N: the sprung weight and the spring at this step's compression
    };
    // The tyre at the wheel's spin as a sub-step begins, per unit of load and grip.
    struct TyreAtSpin {
        float pull = 0;   // the forward curve's value
        float slope = 0;  // its slope, >= 0
    };

    // The low-speed hold's impulses (N s) and their limits, for one step.
    struct Hold {
        float limitForward = 0, limitSideways = 0;  // each row alone
        float peakForward = 0, peakSideways = 0;    // the friction ellipse
        float massForward = 0, massSideways = 0;    // kg, effective at the force point
        float forward = 0, sideways = 0;            // applied so far
    };
    // The hard stop's impulse (N s) along the normal, for one step.
    struct Stop {
        float speed = 0;  // m/s of closing speed to take, recovery included
        float mass = 0;   // kg, effective at the force point
        float impulse = 0;
        float dt = 0;
    };

    // Per-step work, called by the group in this order. gravityDrift is the velocity that
    // gravity adds before the time in question, since Bullet applies it only after this.
    void FindGround(PhysicsWorld& physics, const Rigidbody& body);
    void PrepareStep(const Rigidbody& body, float sprungMass, float h, float gravity);
    void MeasureSubStep(const Rigidbody& body, Vector3 gravityDrift);
    void PushSubStep(Rigidbody& body);
    void BeginStop(const Rigidbody& body, float dt);
    void IterateStop(Rigidbody& body, Vector3 gravityDrift);
    void BeginHold(const Rigidbody& body, float dt);
    void IterateHold(Rigidbody& body, Vector3 gravityDrift);
    void EndHold(const Rigidbody& body, Vector3 gravityDrift);
    void FinishStep(float dt);

    bool CastForGround(PhysicsWorld& physics, const Rigidbody& body, RaycastHit& hit,
                       float& extension) const;
    bool AcceptsGround(Vector3 normal) const;
    float GroundCosine() const;
    void SetGroundFrame();
    Vector3 ForcePoint(const Rigidbody& body) const;
    Vector3 WheelForward() const;
    Vector3 GroundVelocity(const Rigidbody& body, const BodyPoint& point,
                           Vector3 gravityDrift) const;
    float SuspensionForce(float closingSpeed) const;
    void RollOnGround(Vector3 velocity, float load, Vector3& force);
    TyreAtSpin TyreAt(float groundSpeed, float floor) const;
    float SolveSpin(float floor, float load, float grip, TyreAtSpin tyre, float brakeOn) const;
    float SolveBrakedSpin(float groundSpeed, float floor, float load, float grip, TyreAtSpin tyre);
    float FrictionCircle(float forward, float sideways, float load) const;
    Quaternion SteerTurn() const;
    void ApplyImpulse(Rigidbody& body, Vector3 impulse);

    std::shared_ptr<WheelGroup> group_;
    Substeps substeps_;
    StepConstants step_;
    Contact contact_;
    Hold hold_;
    Stop stop_;
    Vector3 pending_;  // N s, the sub-step's impulse
    WheelHit hit_;
    // The ground's collider, watched: it may be destroyed before the wheel's next step.
    Ref<Collider> hitCollider_;
    bool grounded_ = false;
    bool holding_ = false;
    bool brakeLetGo_ = false;
    float compression_ = 0;
    float spin_ = 0;        // rad/s
    float spinAngle_ = 0;   // degrees, for the visual pose
    float sprungMass_ = 0;  // kg
    // The turn about the up axis for steerAngle, kept while the angle keeps its bits.
    mutable bool steerTurnKnown_ = false;
    mutable std::uint32_t steerTurnBits_ = 0;
    mutable Quaternion steerTurn_;
    // The cosine of maxGroundAngle, kept while the angle keeps its bits.
    mutable bool groundCosineKnown_ = false;
    mutable std::uint32_t groundAngleBits_ = 0;
    mutable float groundCosine_ = 0;
};

}  // namespace engine
