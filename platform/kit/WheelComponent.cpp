/*
 * Turns a vehicle's commands into torque, brake and steering values on one WheelCollider, and
 * feeds the contact it finds back into later commands. FixedUpdate sets layout, grip and ESP
 * braking from the vehicle's status. During the physics step RecordContact stores the slip and the
 * ground index, which traction control and ApplyGrip read afterwards. Awake has to run first,
 * since the commands go through the collider it looks up.
 */
#include "kit/WheelComponent.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/wheel/WheelCollider.h"
#include "kit/VehicleSettings.h"

namespace kit {

namespace {

const GroundSurface& SurfaceAt(const engine::Engine& engine, int index) {
    // Used when the index is outside the table, for example 0 with an empty table. Its stiffness
    // factors of 1 leave the tyre's friction curves unscaled.
    static const GroundSurface kNeutral{"", 1.0f, 1.0f, 1.0f};
    const auto& table = VehicleSettings::Of(engine).groundMaterials;
    if (index < 0 || index >= static_cast<int>(table.size())) return kNeutral;
    return table[static_cast<std::size_t>(index)];
}

}  // namespace

void WheelComponent::Awake() {
    collider_ = GetComponent<engine::WheelCollider>();
    assert(collider_ && "a WheelComponent needs a WheelCollider on its own object");
    vehicle_ = gameObject().GetComponentInParent<WheelVehicle>();
}

engine::WheelCollider& WheelComponent::wheelCollider() const {
    assert(collider_ && "the wheel has not woken yet");
    return *collider_;
}

VehicleStatus WheelComponent::Status() const {
    return vehicle_ ? vehicle_->WheelStatus() : VehicleStatus{};
}

WheelRole WheelComponent::role() const {
    return vehicle_ ? vehicle_->WheelRoleOf(*this) : WheelRole::Other;
}

bool WheelComponent::isLeftWheel() const {
    return transform().localPosition().x < 0;
}

// ---------------------------------------------------------------------------------------------
// Commands

void WheelComponent::ApplyMotorTorque(float torque) {
    const VehicleStatus status = Status();
    if (status.TCS) {
        // Below 100 rpm, in either direction, the torque passes uncut and the aid is reported
        // idle, so traction control does not hold back a start from rest.
        if (std::fabs(wheelCollider().rpm()) < 100) {
            if (vehicle_) vehicle_->ReportTCS(false);
        } else {
            const float slip = contact.forwardSlip;
            // On a surface with limit 0.4, a torque of 1000 at slip 0.6 and strength 1 gives a cut
            // of 600 and leaves 400. At slip 0.3 the tyre is not spinning and the 1000 stays
            // whole.
            const float cut = slip * torque * status.TCSStrength;
            const bool spinning = slip > SurfaceSlipLimit();
            torque = spinning ? torque - std::max(0.0f, cut) : torque + std::min(0.0f, cut);
            if (vehicle_) vehicle_->ReportTCS(spinning);
        }
    }
    // A wheel without a vehicle ends here too: the default status has the engine off, so it never
    // drives.
    if (status.speed > status.maxspeed || !status.engineRunning) torque = 0;
    wheelCollider().motorTorque = std::fabs(torque) > 1 ? torque : 0;
}

// ABS lets go of a brake that locks the tyre. It acts inside the collider's every sub-step,
// where the tyre's slip is known as it changes: releasing a whole physics step on the slip of
// the step before would make a harder pedal stop later, and the distance flip between values.
void WheelComponent::ApplyBrakeTorque(float torque) {
    const VehicleStatus status = Status();
    engine::WheelCollider& wheel = wheelCollider();
    // A handbrake pulled past 0.1 turns the anti-lock off, so that the brake can hold the tyre
    // locked.
    const bool antiLock = status.ABS && status.handbrakeInput <= 0.1f;
    wheel.brakeSlipLimit = antiLock ? status.ABSThreshold : 0;
    // The torque is set, not added, so the last call before a physics step decides how hard the
    // wheel brakes.
    wheel.brakeTorque = std::fabs(torque) > 1 ? torque : 0;
    // A released brake (torque 0) never counts as locking.
    if (antiLock && vehicle_) vehicle_->ReportABS(wheel.brakeTorque > 0 && wheel.brakeLetGo());
}

void WheelComponent::ApplySteering(float input, float maxAngle) {
    float angle = 0;
    if (input != 0) {
        // A positive input turns right, so the left wheel is then on the outside of the turn.
        const bool outside = (input > 0) == isLeftWheel();
        // With input 0.5 and a maximum of 40 degrees, the left wheel turns 18.42 degrees and the
        // right one 23.06. With input -0.5 they swap roles: the left turns -23.06 and the right
        // -18.42.
        angle = input * maxAngle * kSteerScale * (outside ? kOuterWheelFactor : kInnerWheelFactor);
    }
    const float alignment = toe + damagedToe;
    wheelCollider().steerAngle = isLeftWheel() ? angle + alignment : angle - alignment;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void WheelComponent::OnEnable() {
    // The first enable, before Start, registers nothing. Later ones bring back the callback that
    // OnDisable removed.
    if (started_) ListenToSteps();
}

void WheelComponent::Start() {
    started_ = true;
    ListenToSteps();
    // A vehicle added after this wheel woke is found now.
    if (!vehicle_) vehicle_ = gameObject().GetComponentInParent<WheelVehicle>();
    const VehicleStatus status = Status();
    // The steering and brake roles are handed out once, here, whereas ApplyLayout sets isPowered
    // again at every FixedUpdate. Switching overrideWheels on after Start therefore changes only
    // which wheels are driven.
    if (!status.overrideWheels) return;
    switch (role()) {
        case WheelRole::FrontLeft:
        case WheelRole::FrontRight:
            isSteering = true;
            isBraking = true;
            brakingMultiplier = 1;
            break;
        case WheelRole::RearLeft:
        case WheelRole::RearRight:
            isHandbrake = true;
            isBraking = true;
            brakingMultiplier = 0.5f;
            break;
        case WheelRole::Other:
            break;
    }
}

void WheelComponent::OnDisable() {
    // The callback captures this, so it must not stay registered for a wheel that is gone. Setting
    // the id back to 0 lets ListenToSteps register again.
    if (stepCallback_) engine().physics().RemovePreStepCallback(stepCallback_);
    stepCallback_ = 0;
}

void WheelComponent::ListenToSteps() {
    // The id doubles as the registered flag; without this test a second call would record each
    // contact twice and lose the first id.
    if (!stepCallback_)
        stepCallback_ = engine().physics().AddPreStepCallback([this](float) { RecordContact(); });
}

void WheelComponent::FixedUpdate() {
    // One snapshot serves all three calls, so they agree on the layout, pedals and slip of this
    // step.
    const VehicleStatus status = Status();
    ApplyLayout(status);
    ApplyGrip(status);
    ApplyESPBraking(status);
}

// Only a drawn frame shows the model, so a headless run leaves it where it is.
void WheelComponent::LateUpdate() {
    engine::Object* model = wheelModel.get();
    if (!model || !engine().framesDrawn()) return;
    engine::Vector3 position;
    engine::Quaternion rotation;
    wheelCollider().GetWorldPose(position, rotation);
    model->transform().SetPositionAndRotation(position, rotation);
}

// ---------------------------------------------------------------------------------------------
// Physics-step duties

void WheelComponent::RecordContact() {
    engine::WheelHit hit;
    isGrounded = wheelCollider().GetGroundHit(hit);
    if (!isGrounded) {
        // Only the contact is cleared in the air. groundIndex and lastGround_ stay, so a wheel
        // that lands on the same collider keeps its surface without a new lookup.
        contact = {};
        return;
    }
    contact = {hit.point, hit.normal, hit.forwardSlip, hit.sidewaysSlip};
    // The surface name is looked up only when the collider changes. A surfaceName edited under a
    // resting wheel takes effect once the wheel has touched another collider.
    if (lastGround_.get() != hit.collider) {
        lastGround_ = hit.collider;
        const auto* material =
            hit.collider ? hit.collider->GetComponent<GroundMaterial>() : nullptr;
        groundIndex =
            material ? VehicleSettings::Of(engine()).GroundIndex(material->surfaceName) : 0;
    }
}

void WheelComponent::ApplyLayout(const VehicleStatus& status) {
    if (!status.overrideWheels) return;
    const WheelRole place = role();
    const bool front = place == WheelRole::FrontLeft || place == WheelRole::FrontRight;
    const bool rear = place == WheelRole::RearLeft || place == WheelRole::RearRight;
    switch (status.wheelTypeChoise) {
        case WheelType::FWD:
            isPowered = front;
            break;
        case WheelType::RWD:
            isPowered = rear;
            break;
        case WheelType::AWD:
        // BIASED drives the same wheels as AWD, including those whose role is Other, which FWD and
        // RWD leave unpowered.
        case WheelType::BIASED:
            isPowered = true;
            break;
    }
}

void WheelComponent::ApplyGrip(const VehicleStatus& status) {
    const GroundSurface& surface = SurfaceAt(engine(), groundIndex);
    const WheelRole place = role();
    const bool rear = place == WheelRole::RearLeft || place == WheelRole::RearRight;
    // A pulled handbrake halves the rear tyres' side grip so that the tail can swing out.
    const float handbrakeGrip = rear && status.handbrakeInput > 0.75f ? 0.5f : 1.0f;
    engine::WheelCollider& wheel = wheelCollider();
    wheel.forwardFriction.stiffness = surface.forwardStiffness;
    // Computed from the surface values each time, so the factors do not pile up from step to step.
    // A rear wheel on Grass with the handbrake at 0.8 gets 0.6 * 1 * 0.5 = 0.3 sideways, while its
    // forward stiffness stays 0.7.
    wheel.sidewaysFriction.stiffness =
        surface.sidewaysStiffness * tractionHelpedSidewaysStiffness * handbrakeGrip;
}

void WheelComponent::ApplyESPBraking(const VehicleStatus& status) {
    if (!status.enabled || !status.ESP || status.brakeInput >= 0.5f ||
        status.handbrakeInput >= 0.5f)
        return;
    // With a brakeTorque of 2000 and strength 0.25 the unit is 500. Understeering at rearSlip 0.4
    // then puts 200 on the front right wheel and 0 on the front left, and this uneven braking
    // turns the vehicle. Both values replace the torque those wheels had. Oversteering does the
    // same on the rear axle with frontSlip.
    const float unit = status.brakeTorque * status.ESPStrength;
    switch (role()) {
        case WheelRole::FrontLeft:
            if (status.underSteering) ApplyBrakeTorque(unit * std::max(0.0f, -status.rearSlip));
            break;
        case WheelRole::FrontRight:
            if (status.underSteering) ApplyBrakeTorque(unit * std::max(0.0f, status.rearSlip));
            break;
        case WheelRole::RearLeft:
            if (status.overSteering) ApplyBrakeTorque(unit * std::max(0.0f, -status.frontSlip));
            break;
        case WheelRole::RearRight:
            if (status.overSteering) ApplyBrakeTorque(unit * std::max(0.0f, status.frontSlip));
            break;
        case WheelRole::Other:
            break;
    }
}

float WheelComponent::SurfaceSlipLimit() const {
    return SurfaceAt(engine(), groundIndex).slip;
}

}  // namespace kit
