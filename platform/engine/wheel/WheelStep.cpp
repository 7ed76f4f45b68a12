// One physics step of a wheel, in the order its group runs it: find the ground once, then
// suspension and tyre impulses in every sub-step, then the low-speed hold.

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

#include "engine/PortableMath.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"
#include "engine/wheel/WheelMath.h"

namespace engine {

namespace {

// The hard stop pushes a wheel driven past full compression back out by this share of the depth
// per step, at most kMaxStopDepth of it, on top of taking its closing speed.
constexpr float kStopRecovery = 0.2f;
constexpr float kMaxStopDepth = 0.2f;

Vector3 TangentPart(Vector3 v, Vector3 normal) {
    return v - normal * Dot(v, normal);
}

// atan(ratio) within 2e-5 rad (a minimax polynomial in [-1, 1], and pi/2 - atan(1/ratio)
// beyond): the slip angle of every sub-step of every wheel, at a fraction of the library's
// cost, and the same on every build, as it is plain arithmetic.
float SlipAngle(float ratio) {
    const bool steep = std::fabs(ratio) > 1;
    const float x = steep ? 1 / ratio : ratio;
    const float x2 = x * x;
    const float angle =
        x * (0.9998660f +
             x2 * (-0.3302995f + x2 * (0.1801410f + x2 * (-0.0851330f + x2 * 0.0208351f))));
    if (!steep) return angle;
    return (ratio > 0 ? kPi / 2 : -kPi / 2) - angle;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Ground

void WheelCollider::FindGround(PhysicsWorld& physics, const Rigidbody& body) {
    assert(radius > 0 && suspensionDistance > 0 && mass > 0 &&
           "a wheel needs a positive radius, suspension distance and mass");
    const Transform& t = transform();
    contact_.up = t.up();
    contact_.top = t.TransformPoint(center);
    RaycastHit hit;
    float extension = 0;
    grounded_ = CastForGround(physics, body, hit, extension) && AcceptsGround(hit.normal);
    holding_ = false;
    brakeLetGo_ = false;
    if (!grounded_) {
        compression_ = 0;
        contact_.ground = nullptr;
        return;
    }
    contact_.extension = extension;
    contact_.ground = hit.rigidbody;
    compression_ = Clamp(suspensionDistance - extension, 0, suspensionDistance);
    hit_.point = hit.point;
    hit_.normal = hit.normal;
    hit_.collider = hit.collider;
    hitCollider_ = hit.collider;
    SetGroundFrame();
}

// Both casts start at the top of the fully compressed wheel, so ground that has come up into
// the wheel is still found (and met by the hard stop).
bool WheelCollider::CastForGround(PhysicsWorld& physics, const Rigidbody& body, RaycastHit& hit,
                                  float& extension) const {
    const Vector3 origin = contact_.top + contact_.up * radius;
    const Vector3 down = -contact_.up;
    if (castShape == WheelCast::Sphere) {
        if (!physics.SphereCast(origin, radius, down, radius + suspensionDistance, hit, kAllLayers,
                                false, &body))
            return false;
        extension = hit.distance - radius;
        return true;
    }
    if (!physics.Raycast(origin, down, 2 * radius + suspensionDistance, hit, kAllLayers, false,
                         &body))
        return false;
    extension = hit.distance - 2 * radius;
    return true;
}

// Angle(normal, up) <= maxGroundAngle, by the angle's cosine against the limit's, without an
// arc cosine per wheel per step.
bool WheelCollider::AcceptsGround(Vector3 normal) const {
    if (maxGroundAngle < 0) return false;
    const float lengths = std::sqrt(normal.sqrMagnitude() * contact_.up.sqrMagnitude());
    if (lengths < 1e-15f) return true;  // no direction: an angle of 0
    return Clamp(Dot(normal, contact_.up) / lengths, -1.0f, 1.0f) >= GroundCosine();
}

float WheelCollider::GroundCosine() const {
    const auto bits = std::bit_cast<std::uint32_t>(maxGroundAngle);
    if (!groundCosineKnown_ || bits != groundAngleBits_) {
        groundCosine_ = portable::Cos(std::min(maxGroundAngle, 180.0f) * kDeg2Rad);
        groundAngleBits_ = bits;
        groundCosineKnown_ = true;
    }
    return groundCosine_;
}

void WheelCollider::SetGroundFrame() {
    const Vector3 n = hit_.normal;
    Vector3 forward = TangentPart(WheelForward(), n);
    if (forward.sqrMagnitude() < 1e-8f) forward = Cross(transform().right(), n);
    hit_.forwardDir = forward.normalized();
    hit_.sidewaysDir = Cross(n, hit_.forwardDir).normalized();
}

Vector3 WheelCollider::WheelForward() const {
    return transform().rotation() * (SteerTurn() * Vector3::forward());
}

Quaternion WheelCollider::SteerTurn() const {
    const auto bits = std::bit_cast<std::uint32_t>(steerAngle);
    if (!steerTurnKnown_ || bits != steerTurnBits_) {
        steerTurn_ = Quaternion::AngleAxis(steerAngle, Vector3::up());
        steerTurnBits_ = bits;
        steerTurnKnown_ = true;
    }
    return steerTurn_;
}

// ---------------------------------------------------------------------------------------------
// Step set-up

void WheelCollider::PrepareStep(const Rigidbody& body, float sprungMass, float h, float gravity) {
    sprungMass_ = sprungMass;
    step_.forward = FrictionShape(forwardFriction);
    step_.sideways = FrictionShape(sidewaysFriction);
    step_.forwardPeak = step_.forward.Peak();
    step_.sidewaysPeak = step_.sideways.Peak();
    const float inertia = 0.5f * mass * radius * radius;
    step_.h = h;
    step_.heldInertia = inertia / h;
    step_.damping = std::max(0.0f, wheelDampingRate);
    step_.brake = std::max(0.0f, brakeTorque);
    step_.slipFloor = motorTorque != 0 ? kTorqueSlipFloor : kCoastSlipFloor;
    const float target = Clamp01(targetPosition) * suspensionDistance;
    step_.restingLoad = sprungMass_ * gravity + spring * (compression_ - target);
    if (!grounded_) return;
    const Vector3 applyPoint = ForcePoint(body);
    contact_.hit = {hit_.point, body.OffsetFromCenterOfMass(hit_.point)};
    contact_.apply = {applyPoint, body.OffsetFromCenterOfMass(applyPoint)};
    const Vector3 slide = TangentPart(GroundVelocity(body, contact_.apply, {}), hit_.normal);
    holding_ = motorTorque == 0 && slide.magnitude() < kLowSpeed;
}

// Forces above the centre of mass would roll the body into a turn instead of out of it.
Vector3 WheelCollider::ForcePoint(const Rigidbody& body) const {
    Vector3 point = hit_.point + contact_.up * forceAppPointDistance;
    const Vector3 bodyUp = body.rotation() * Vector3::up();
    const float above = Dot(point - body.worldCenterOfMass(), bodyUp);
    if (above <= 0) return point;
    const float along = Dot(contact_.up, bodyUp);
    return along > 0.1f ? point - contact_.up * (above / along) : point - bodyUp * above;
}

Vector3 WheelCollider::GroundVelocity(const Rigidbody& body, const BodyPoint& point,
                                      Vector3 gravityDrift) const {
    Vector3 v = body.VelocityAtOffset(point.offset) + gravityDrift;
    if (contact_.ground && contact_.ground != &body)
        v -= contact_.ground->GetPointVelocity(point.world);
    return v;
}

// ---------------------------------------------------------------------------------------------
// Sub-steps

void WheelCollider::MeasureSubStep(const Rigidbody& body, Vector3 gravityDrift) {
    pending_ = {};
    if (!grounded_) {
        spin_ = SolveSpin(step_.slipFloor, 0, 1, TyreAt(0, step_.slipFloor), step_.brake);
        return;
    }
    const Vector3 v = GroundVelocity(body, contact_.hit, gravityDrift);
    const float load = SuspensionForce(-Dot(v, hit_.normal));
    hit_.force = load;
    Vector3 force = hit_.normal * load;
    if (!holding_) RollOnGround(v, load, force);
    pending_ = force * step_.h;
}

void WheelCollider::PushSubStep(Rigidbody& body) {
    if (grounded_) ApplyImpulse(body, pending_);
}

float WheelCollider::SuspensionForce(float closingSpeed) const {
    return std::max(0.0f, step_.restingLoad + damper * closingSpeed);
}

// Tyre forces from both slips, the spin that goes with them, and the slips for the record. The
// forward slip is over the larger of the ground speed and the slip floor.
void WheelCollider::RollOnGround(Vector3 velocity, float load, Vector3& force) {
    const float forwardSpeed = Dot(velocity, hit_.forwardDir);
    const float sidewaysSpeed = Dot(velocity, hit_.sidewaysDir);
    const float sidewaysSlip =
        SlipAngle(sidewaysSpeed / (std::fabs(forwardSpeed) + kSidewaysSlipSpeed));
    float sideways = -load * step_.sideways.Evaluate(sidewaysSlip);
    const float floor = std::max(std::fabs(forwardSpeed), step_.slipFloor);
    const TyreAtSpin tyre = TyreAt(forwardSpeed, floor);
    float spin = SolveBrakedSpin(forwardSpeed, floor, load, 1, tyre);
    float slip = (spin * radius - forwardSpeed) / floor;
    float forward = load * step_.forward.Evaluate(slip);
    // Over the circle both shrink alike, and the wheel spins against what grip is left.
    const float grip = FrictionCircle(forward, sideways, load);
    if (grip < 1) {
        spin = SolveBrakedSpin(forwardSpeed, floor, load, grip, tyre);
        slip = (spin * radius - forwardSpeed) / floor;
        forward = grip * load * step_.forward.Evaluate(slip);
        sideways *= grip;
    }
    spin_ = spin;
    hit_.forwardSlip = slip;
    hit_.sidewaysSlip = sidewaysSlip;
    force += hit_.forwardDir * forward + hit_.sidewaysDir * sideways;
}

WheelCollider::TyreAtSpin WheelCollider::TyreAt(float groundSpeed, float floor) const {
    const float slip = (spin_ * radius - groundSpeed) / floor;
    return {step_.forward.Evaluate(slip), std::max(0.0f, step_.forward.Slope(slip))};
}

// Implicit in the spin: the damping and the tyre's slope (linearised at the present slip) act
// on the new spin, so the light wheel cannot overshoot the ground speed however stiff the tyre.
// The brake (N m, `brakeOn`) then pulls the spin towards 0 by what it can, and holds it there
// rather than reversing it.
float WheelCollider::SolveSpin(float floor, float load, float grip, TyreAtSpin tyre,
                               float brakeOn) const {
    const float pull = grip * load * tyre.pull;
    const float slope = grip * load * tyre.slope * radius / floor;
    const float held = step_.heldInertia + radius * slope;
    const float resist = held + step_.damping;
    const float free = (spin_ * held + motorTorque - radius * pull) / resist;
    const float brake = brakeOn / resist;
    if (std::fabs(free) <= brake) return 0;
    return free > 0 ? free - brake : free + brake;
}

// The spin on the ground, with the anti-lock: the brake slows the tyre down to the spin at the
// slip limit and no further; where the free tyre turns slower than that, all brake is let go.
float WheelCollider::SolveBrakedSpin(float groundSpeed, float floor, float load, float grip,
                                     TyreAtSpin tyre) {
    const float braked = SolveSpin(floor, load, grip, tyre, step_.brake);
    if (brakeSlipLimit <= 0 || step_.brake <= 0) return braked;
    const float rolling = groundSpeed >= 0 ? 1.0f : -1.0f;
    const float least = (groundSpeed - rolling * brakeSlipLimit * floor) / radius;
    if (rolling * braked >= rolling * least) return braked;
    brakeLetGo_ = true;
    const float free = SolveSpin(floor, load, grip, tyre, 0);
    return rolling * free < rolling * least ? free : least;
}

// The share of both forces that fits the friction ellipse of the two curves' peaks.
float WheelCollider::FrictionCircle(float forward, float sideways, float load) const {
    const float forwardPeak = load * step_.forwardPeak;
    const float sidewaysPeak = load * step_.sidewaysPeak;
    const float x = forwardPeak > 0 ? forward / forwardPeak : 0;
    const float y = sidewaysPeak > 0 ? sideways / sidewaysPeak : 0;
    const float reach = x * x + y * y;
    return reach > 1 ? 1 / std::sqrt(reach) : 1;
}

// At the force point on the body; the ground body, if it moves, takes the reaction.
void WheelCollider::ApplyImpulse(Rigidbody& body, Vector3 impulse) {
    body.AddImpulseAtOffset(impulse, contact_.apply.offset);
    if (contact_.ground && contact_.ground != &body && !contact_.ground->isKinematic)
        contact_.ground->AddForceAtPosition(-impulse, hit_.point, ForceMode::Impulse);
}

// ---------------------------------------------------------------------------------------------
// Hard stop

// Past full compression the wheel is solid: after the springs have pushed, the stop takes what is
// left of the closing speed at the force point by the step's end (solved with the other wheels'
// stops, as their pushes turn the body), plus a share of the depth.
void WheelCollider::BeginStop(const Rigidbody& body, float dt) {
    stop_ = {};
    if (!grounded_ || contact_.extension >= 0) return;
    stop_.dt = dt;
    stop_.speed = std::min(-contact_.extension, kMaxStopDepth) * kStopRecovery / dt;
    stop_.mass = EffectiveMass(body, contact_.apply.world, hit_.normal);
}

void WheelCollider::IterateStop(Rigidbody& body, Vector3 gravityDrift) {
    if (stop_.mass == 0) return;
    const Vector3 n = hit_.normal;
    const float closing = -Dot(GroundVelocity(body, contact_.apply, gravityDrift), n);
    const float impulse = std::max(0.0f, stop_.impulse + stop_.mass * (closing + stop_.speed));
    ApplyImpulse(body, n * (impulse - stop_.impulse));
    hit_.force += (impulse - stop_.impulse) / stop_.dt;
    stop_.impulse = impulse;
}

// ---------------------------------------------------------------------------------------------
// Low-speed hold: impulses that leave the contact at rest at the end of the step, each row
// limited by what the tyre and (forwards) the brake can hold, solved over all held wheels
// of the body by the group.

void WheelCollider::BeginHold(const Rigidbody& body, float dt) {
    const float load = hit_.force * dt;
    Hold& h = hold_;
    h.peakForward = load * step_.forwardPeak;
    h.peakSideways = load * step_.sidewaysPeak;
    const float rolling = brakeTorque > 0 ? brakeTorque / radius * dt : kRollingResistance * load;
    h.limitForward = std::min(h.peakForward, rolling);
    h.limitSideways = h.peakSideways;
    h.massForward = EffectiveMass(body, contact_.apply.world, hit_.forwardDir);
    h.massSideways = EffectiveMass(body, contact_.apply.world, hit_.sidewaysDir);
    h.forward = h.sideways = 0;
}

void WheelCollider::IterateHold(Rigidbody& body, Vector3 gravityDrift) {
    Hold& h = hold_;
    const Vector3 v = GroundVelocity(body, contact_.apply, gravityDrift);
    float forward =
        Clamp(h.forward - h.massForward * Dot(v, hit_.forwardDir), -h.limitForward, h.limitForward);
    float sideways = Clamp(h.sideways - h.massSideways * Dot(v, hit_.sidewaysDir), -h.limitSideways,
                           h.limitSideways);
    const float x = h.peakForward > 0 ? forward / h.peakForward : 0;
    const float y = h.peakSideways > 0 ? sideways / h.peakSideways : 0;
    if (const float reach = x * x + y * y; reach > 1) {
        forward /= std::sqrt(reach);
        sideways /= std::sqrt(reach);
    }
    ApplyImpulse(
        body, hit_.forwardDir * (forward - h.forward) + hit_.sidewaysDir * (sideways - h.sideways));
    h.forward = forward;
    h.sideways = sideways;
}

// The held wheel rolls with what is left of the ground speed.
void WheelCollider::EndHold(const Rigidbody& body, Vector3 gravityDrift) {
    const Vector3 v = GroundVelocity(body, contact_.hit, gravityDrift);
    const float forwardSpeed = Dot(v, hit_.forwardDir);
    spin_ = forwardSpeed / radius;
    hit_.forwardSlip =
        (spin_ * radius - forwardSpeed) / std::max(std::fabs(forwardSpeed), step_.slipFloor);
    hit_.sidewaysSlip =
        SlipAngle(Dot(v, hit_.sidewaysDir) / (std::fabs(forwardSpeed) + kSidewaysSlipSpeed));
}

void WheelCollider::FinishStep(float dt) {
    spinAngle_ = Repeat360(spinAngle_ + spin_ * dt * kRad2Deg);
}

}  // namespace engine
