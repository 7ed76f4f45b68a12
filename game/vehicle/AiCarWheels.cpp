// Wheels, steering and stability aids: the per-wheel commands, anti-roll bars, ground contact,
// drift measures and the steering, traction, angular-drag and ESP aids.
#include <optional>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"
#include "game/vehicle/AiCar.h"
#include "kit/WheelComponent.h"

namespace game {

void AiCar::Wheels() {
    for (kit::WheelComponent* w : allWheelColliders) {
        if (w->isPowered) w->ApplyMotorTorque(DriveTorque(*w));
        if (w->isSteering) w->ApplySteering(steerInput * w->steeringMultiplier, steerAngle);
        // The brakes have an order of precedence: a handbrake over 0.5 hides the pedal, the pedal
        // counts from 0.05, and only below both is the brake let go.
        if (handbrakeInput > 0.5f) {
            if (w->isHandbrake)
                w->ApplyBrakeTorque(handbrakeInput * brakeTorque * w->handbrakeMultiplier);
        } else if (brakeInput >= 0.05f) {
            if (w->isBraking) w->ApplyBrakeTorque(brakeInput * brakeTorque * w->brakingMultiplier);
        } else if (!ESPAct) {
            // While ESP acts the wheels keep the brake torque of their own ESP braking.
            w->ApplyBrakeTorque(0);
        }
        // Explicit zeros take back earlier commands from a wheel that does not have, or no longer
        // has, that role.
        if (!w->isPowered) w->ApplyMotorTorque(0);
        if (!w->isBraking) w->ApplyBrakeTorque(0);
        if (!w->isSteering) w->ApplySteering(0, 0);
    }
}

namespace {

// The share of a wheel's suspension that is extended: 1 hanging free, 0 fully compressed. The
// contact's height is taken from the collider's centre, the wheel's centre at full compression.
float Travel(const kit::WheelComponent& wheel) {
    if (!wheel.isGrounded) return 1;
    const engine::WheelCollider& collider = wheel.wheelCollider();
    const float y =
        wheel.transform().InverseTransformPoint(wheel.contact.point).y - collider.center.y;
    // With a radius of 0.5 and a suspensionDistance of 0.3, a contact 0.65 below the centre gives
    // (0.65 - 0.5) / 0.3, or 0.5: half extended.
    return (-y - collider.radius) / collider.suspensionDistance;
}

}  // namespace

void AiCar::AntiRollBars() {
    kit::WheelComponent& fl = *FrontLeftWheelCollider;
    kit::WheelComponent& fr = *FrontRightWheelCollider;
    kit::WheelComponent& rl = *RearLeftWheelCollider;
    kit::WheelComponent& rr = *RearRightWheelCollider;
    const float travelFL = Travel(fl), travelFR = Travel(fr);
    const float travelRL = Travel(rl), travelRR = Travel(rr);
    // A bar pushes the more compressed wheel of its pair up and the other down.
    auto push = [this](const kit::WheelComponent& w, float force) {
        if (!w.isGrounded) return;
        rigid->AddForceAtPosition(w.transform().up() * force, w.transform().position());
    };
    // With a travel of 0.2 on the left and 0.6 on the right, front is -0.4 times the stiffness, so
    // the compressed left wheel is pushed up by 0.4 of it and the right one down by as much.
    const float front = (travelFL - travelFR) * antiRollFrontHorizontal;
    push(fl, -front);
    push(fr, front);
    const float rear = (travelRL - travelRR) * antiRollRearHorizontal;
    push(rl, -rear);
    push(rr, rear);
    // The same principle lengthwise, front against rear on each side, resists pitching.
    const float left = (travelFL - travelRL) * antiRollVertical;
    push(fl, -left);
    push(rl, left);
    const float right = (travelFR - travelRR) * antiRollVertical;
    push(fr, -right);
    push(rr, right);
}

// One wheel off the ground is enough to clear the flag, and SteerHelper and TractionHelper then do
// nothing.
void AiCar::CheckGrounded() {
    isGrounded = true;
    for (const kit::WheelComponent* w : allWheelColliders)
        if (!w->wheelCollider().isGrounded()) isGrounded = false;
}

void AiCar::DriftVariables() {
    StabilityAids::MeasureDrift(RearRightWheelCollider->contact.sidewaysSlip, speed);
}

// ---------------------------------------------------------------------------------------------
// Steering aid

namespace {

engine::Object& NewMarker(engine::Object& vehicle, const char* name, engine::Vector3 position) {
    engine::Object& marker = vehicle.engine().CreateObject(name, &vehicle);
    marker.transform().SetLocalRotation(engine::Quaternion::identity());
    marker.transform().SetLocalPosition(position);
    marker.transform().SetLocalScale({0.1f, 0.1f, 3});
    return marker;
}

// Normalised linear interpolation along the shorter way round.
engine::Quaternion Nlerp(engine::Quaternion a, engine::Quaternion b, float t) {
    t = engine::Clamp01(t);
    // A quaternion and its negation are the same rotation, so flipping b keeps the blend on the
    // shorter arc.
    if (engine::Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return engine::Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                              a.w + (b.w - a.w) * t}
        .normalized();
}

}  // namespace

// Set-up makes the markers, so that the physics steps do not; one destroyed since is made again
// by the next grounded step.
void AiCar::MakeSteerMarkers() {
    if (!steeringDirection)
        steeringDirection = &NewMarker(gameObject(), "Steering Direction", {1, 2, 0});
    if (!velocityDirection)
        velocityDirection = &NewMarker(gameObject(), "Velocity Direction", {-1, 2, 0});
    steerMarkersNew_ = true;
}

// The aid starts working on the grounded step after the one that finds its markers new.
void AiCar::SteerHelper() {
    if (!isGrounded) return;
    if (!steeringDirection || !velocityDirection) MakeSteerMarkers();
    if (steerMarkersNew_) {
        steerMarkersNew_ = false;
        return;
    }
    for (const kit::WheelComponent* w : allWheelColliders)
        if (w->contact.normal == engine::Vector3::zero()) return;

    const float forward = ForwardVelocity();
    StabilityAids::MeasureTravel(rigid->angularVelocity().y, forward);
    engine::Transform& travel = velocityDirection->transform();
    const engine::Quaternion travelTarget =
        engine::Quaternion::Euler(0, engine::Clamp(velocityAngle / 3, -45, 45), 0);
    travel.SetLocalRotation(
        Nlerp(travel.localRotation(), travelTarget, time().fixedDeltaTime * 20));
    engine::Transform& steering = steeringDirection->transform();
    steering.SetLocalRotation(
        engine::Quaternion::Euler(0, FrontLeftWheelCollider->wheelCollider().steerAngle, 0));

    const float yaw =
        StabilityAids::SteerYaw(steering.localRotation(), travel.localRotation(), forward);
    rigid->AddRelativeTorque(engine::Vector3::up() * yaw, engine::ForceMode::VelocityChange);

    // The velocity turns along with part of each small heading change.
    if (const std::optional<float> turn = StabilityAids::FollowHeading(transform().eulerAngles().y))
        rigid->SetVelocity(engine::Quaternion::AngleAxis(*turn, engine::Vector3::up()) *
                           rigid->velocity());
}

// ---------------------------------------------------------------------------------------------
// Traction, angular-drag and ESP aids

void AiCar::TractionHelper() {
    if (!isGrounded) return;
    StabilityAids::MeasureSlide(transform().forward(), transform().up(), rigid->velocity(),
                                rigid->angularVelocity().y);
    for (kit::WheelComponent* front : {FrontLeftWheelCollider, FrontRightWheelCollider})
        front->tractionHelpedSidewaysStiffness =
            StabilityAids::FrontSideGrip(front->wheelCollider().steerAngle);
}

void AiCar::AngularDragHelper() {
    rigid->angularDrag = StabilityAids::AngularDrag(speed);
}

void AiCar::ESPCheck(float /*steering*/) {
    StabilityAids::CheckESP(
        FrontLeftWheelCollider->contact.sidewaysSlip, FrontRightWheelCollider->contact.sidewaysSlip,
        RearLeftWheelCollider->contact.sidewaysSlip, RearRightWheelCollider->contact.sidewaysSlip);
}

}  // namespace game
