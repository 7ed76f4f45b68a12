/*
 * Ties the vehicle's parts to its body, wheels and sounds. Awake prepares the body, wheel list,
 * torque curve, audio and optional aids; the gear table waits for the first physics step that
 * finds it empty. From then on Update takes the driver's inputs and does the per-frame work, while
 * FixedUpdate turns the stored values into engine, wheel and body forces in a fixed order. Both
 * share the fields inherited from the parts, and the wheels read the vehicle's state back through
 * WheelStatus and WheelRoleOf. Settings come through a cached reference that is filled on first
 * use.
 */
#include "game/vehicle/AiCar.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"
#include "kit/VehicleCamera.h"
#include "kit/WheelComponent.h"

namespace game {

// ---------------------------------------------------------------------------------------------
// Settings

kit::VehicleSettings& AiCar::TorkSettings() const {
    if (!TorkSettingsInstance) TorkSettingsInstance = &kit::VehicleSettings::Of(engine());
    return *TorkSettingsInstance;
}

bool AiCar::runEngineAtAwake() const {
    return TorkSettings().runEngineAtAwake;
}
// An outside driver gets automatic reversing whatever the settings say; automaticGear() makes the
// same exception.
bool AiCar::autoReverse() const {
    return externalController || TorkSettings().autoReverse;
}
bool AiCar::automaticGear() const {
    return externalController || TorkSettings().useAutomaticGear;
}
// Set-up filled the cache; one whose settings object was replaced since is filled again rather
// than read through null.
bool AiCar::useAutomaticClutch() const {
    return TorkSettings().useAutomaticClutch;
}
const std::vector<engine::AudioClipRef>& AiCar::gearShiftingClips() const {
    return TorkSettings().gearShiftingClips;
}
const std::vector<engine::AudioClipRef>& AiCar::crashClips() const {
    return TorkSettings().crashClips;
}
engine::AudioClipRef AiCar::reversingClip() const {
    return TorkSettings().reversingClip;
}
engine::AudioClipRef AiCar::windClip() const {
    return TorkSettings().windClip;
}
engine::AudioClipRef AiCar::brakeClip() const {
    return TorkSettings().brakeClip;
}
engine::AudioClipRef AiCar::NOSClip() const {
    return TorkSettings().NOSClip;
}
engine::AudioClipRef AiCar::turboClip() const {
    return TorkSettings().turboClip;
}
const std::vector<engine::AudioClipRef>& AiCar::blowClip() const {
    return TorkSettings().blowoutClip;
}
const kit::ObjectTemplate& AiCar::contactSparkle() const {
    return TorkSettings().contactParticles;
}

// ---------------------------------------------------------------------------------------------
// Set-up

void AiCar::Awake() {
    kit::VehicleSettings& settings = TorkSettings();
    // The time step belongs to the engine, not to this vehicle, so the override changes the
    // physics rate for everything the engine steps.
    if (settings.overrideFixedTimeStep) engine().time().fixedDeltaTime = settings.fixedTimeStep;
    rigid = GetComponent<engine::Rigidbody>();
    assert(rigid && "an AiCar needs a Rigidbody on its own object");
    rigid->maxAngularVelocity = settings.maxAngularVelocity;
    Gearbox::ClampThreshold();
    Motor::ClampInertia();
    if (autoGenerateEngineRPMCurve) CreateEngineCurve();
    CollectWheels();
    // Copied before the first frame or physics step, while steerAngle still holds the designed
    // limit; afterwards that field is the current limit.
    orgSteerAngle = steerAngle;
    engine::Object& particles = engine().CreateObject("All Contact Particles", &gameObject());
    particles.transform().SetLocalPosition(engine::Vector3::zero());
    particles.transform().SetLocalRotation(engine::Quaternion::identity());
    allContactParticles = &particles;
    CreateAudios();
    if (useDamage) InitDamage();
    if (steeringHelper) MakeSteerMarkers();
    // This start is immediate: it skips the start sound and the one-second wait of
    // StartEngineDelayed.
    if (runEngineAtAwake() || externalController) Motor::Run();
}

void AiCar::CollectWheels() {
    allWheelColliders = gameObject().GetComponentsInChildren<kit::WheelComponent>();
    // One call on the first wheel collider found is enough, because sub-stepping is a setting of
    // the body rather than of a single wheel.
    if (auto* first = gameObject().GetComponentInChildren<engine::WheelCollider>())
        first->ConfigureVehicleSubsteps(configureVehicleSubsteps.speedThreshold,
                                        configureVehicleSubsteps.stepsBelowThreshold,
                                        configureVehicleSubsteps.stepsAboveThreshold);
    const std::array<std::pair<kit::WheelComponent*, engine::Ref<engine::Object>>, 4> mains{{
        {FrontLeftWheelCollider, FrontLeftWheelTransform},
        {FrontRightWheelCollider, FrontRightWheelTransform},
        {RearLeftWheelCollider, RearLeftWheelTransform},
        {RearRightWheelCollider, RearRightWheelTransform},
    }};
    // A main wheel slot may be empty and is then skipped; the extra rear wheels below are used
    // without that check, so their list must hold no null.
    for (const auto& [wheel, model] : mains)
        if (wheel) wheel->wheelModel = model;
    assert(ExtraRearWheelsTransform.size() >= ExtraRearWheelsCollider.size() &&
           "every extra rear wheel needs its visual model");
    // Wheels and models pair up by index. Two wheels with three models pass the assertion, and the
    // third model is simply left unassigned.
    for (std::size_t i = 0; i < ExtraRearWheelsCollider.size(); ++i)
        ExtraRearWheelsCollider[i]->wheelModel = ExtraRearWheelsTransform[i];
}

// ---------------------------------------------------------------------------------------------
// Torque curve and gear table

void AiCar::CreateEngineCurve() {
    Motor::BuildTorqueCurve();
}

void AiCar::InitGears() {
    Gearbox::BuildGears(maxspeed);
}

// ---------------------------------------------------------------------------------------------
// Engine start and stop

void AiCar::StartEngine() {
    if (!engineRunning) StartRoutine(StartEngineDelayed());
}

// Unlike the overload without arguments, this one does not look at engineRunning itself; the
// delayed path leaves that check to the routine.
void AiCar::StartEngine(bool instantStart) {
    if (!instantStart) {
        StartRoutine(StartEngineDelayed());
        return;
    }
    Motor::Run();
}

engine::Routine AiCar::StartEngineDelayed() {
    if (engineRunning) co_return;
    // Plays at once, does not loop and removes itself when finished, so each delayed start makes a
    // new source.
    engineStartSound = &NewSource(engineSoundPosition, "Engine Start AudioSource", 1, 10, 1,
                                  engineStartClip, false, true, true);
    // engineRunning is not set by this routine until the wait is over, so the start sound is heard
    // for a second before the motor runs.
    co_await engine::WaitForSeconds{1};
    Motor::Run();
}

void AiCar::KillEngine() {
    Motor::Kill();
}

void AiCar::KillOrStartEngine() {
    if (engineRunning)
        KillEngine();
    else
        StartEngine();
}

// Asking for the state the engine already has is harmless when it is running, since StartEngine()
// then starts no routine.
void AiCar::SetEngine(bool state) {
    if (state)
        StartEngine();
    else
        KillEngine();
}

// The preset is read afresh where it acts (the relative steering torque of the physics step),
// so a change only has to be looked at, not copied into the vehicle.
const kit::BehaviorType* AiCar::CheckBehavior() const {
    return TorkSettings().SelectedBehavior();
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void AiCar::OnEnable() {
    // Each enabling begins with no gear change in progress, whatever the flag held when the
    // vehicle was disabled.
    changingGear = false;
}

void AiCar::Start() {
    Instance = this;
}

// A controllable vehicle whose loss someone listens for leaves its camera behind in the scene.
void AiCar::OnDestroy() {
    if (!OnTorkPlayerDestroyed.HasSubscribers() || !canControl) return;
    auto* camera = gameObject().GetComponentInChildren<kit::VehicleCamera>(true);
    if (camera) camera->gameObject().SetParent(nullptr, true);
}

// ---------------------------------------------------------------------------------------------
// Frame and physics-step order

void AiCar::Update() {
    // Inputs run first so that the rest of the frame, down to the throttle handed to
    // UpdateLaunched, works from this frame's values.
    Inputs();
    AutomaticReverse();
    Audio();
    ResetCar();
    if (useDamage) Repair();
    OtherVisuals();
    Gearbox::UpdateLaunched(throttleInput, time().deltaTime);
}

// The order matters: the gear table and powered wheel count are ready before Engine runs, and
// CheckGrounded comes before RelativeSteeringTorque, which reads isGrounded. canControl gates only
// the gearbox and clutch calls here; an uncontrolled vehicle still runs its engine, wheels, aids
// and body forces.
void AiCar::FixedUpdate() {
    EnsureGears();
    CountPoweredWheels();
    Engine();
    EngineSounds();
    Wheels();
    if (canControl) GearBox();
    if (canControl && useAutomaticClutch()) Clutch();
    AntiRollBars();
    CheckGrounded();
    LandingSound();
    DriftVariables();
    RevLimiter();
    Turbo();
    NOS();
    if (useFuelConsumption) Fuel();
    if (useEngineHeat) EngineHeat();
    RunStabilityAids();
    RelativeSteeringTorque();
    ApplyCenterOfMass();
    DownForce();
}

// Checked every step, so a table emptied while driving is rebuilt too, again with an error in the
// log.
void AiCar::EnsureGears() {
    if (!gears.empty()) return;
    engine().log().Error("Gear can not be 0! Recreating gears...");
    InitGears();
}

// Recounted each step because the powered flags can change at run time. Only wheels gathered at
// set-up are counted, so one added later needs CollectWheels again.
void AiCar::CountPoweredWheels() {
    poweredWheels =
        static_cast<int>(std::count_if(allWheelColliders.begin(), allWheelColliders.end(),
                                       [](const kit::WheelComponent* w) { return w->isPowered; }));
}

void AiCar::RunStabilityAids() {
    if (steeringHelper) SteerHelper();
    if (tractionHelper) TractionHelper();
    if (angularDragHelper) AngularDragHelper();
    // The front left wheel's angle stands for the steering of the whole vehicle, so that wheel
    // must be set whenever ESP is on.
    if (ESP) ESPCheck(FrontLeftWheelCollider->wheelCollider().steerAngle);
}

// An arcade preset turns a grounded vehicle harder the more throttle it steers with, most at
// low speed.
void AiCar::RelativeSteeringTorque() {
    const kit::BehaviorType* preset = TorkSettings().SelectedBehavior();
    if (!preset || !preset->applyRelativeTorque || !isGrounded) return;
    // With full steering, throttle 0.8, direction 1 and 50 km/h, the factor is halfway between 1.5
    // and 0.5, so yaw is 1 * 0.8 * 1 * 1.0 = 0.8. Without throttle there is no torque, and a
    // direction of -1 turns it the other way.
    const float yaw = steerInput * throttleInput * static_cast<float>(direction) *
                      engine::Lerp(1.5f, 0.5f, speed / 100.0f);
    // Acceleration mode leaves mass out, so the same preset turns a light and a heavy vehicle
    // alike.
    rigid->AddRelativeTorque(engine::Vector3::up() * yaw, engine::ForceMode::Acceleration);
}

// Setting the centre of mass rebuilds the body, so an unchanged marker is not set again.
void AiCar::ApplyCenterOfMass() {
    const engine::Object* marker = COM.get();
    assert(marker && "an AiCar needs its COM marker");
    // Compared in the vehicle's own space, where driving does not move the marker; its world
    // position would differ at nearly every step.
    const engine::Vector3 local = transform().InverseTransformPoint(marker->transform().position());
    // The distance is taken from the last applied position, not the last seen one, so a slow drift
    // is still applied once it adds up to 0.0001. The flag makes the first step apply the marker
    // even if it happens to match the field's initial value.
    if (centerOfMassApplied_ && engine::Distance(local, appliedCenterOfMass_) < 1e-4f) return;
    rigid->SetCenterOfMass(local);
    appliedCenterOfMass_ = local;
    centerOfMassApplied_ = true;
}

void AiCar::DownForce() {
    // The force follows the vehicle's own down axis, not the world's, so it presses onto a sloped
    // road as well. At 100 km/h and the default 25 it is 2500 N.
    rigid->AddRelativeForce(engine::Vector3::down() * (speed * downForce));
}

// ---------------------------------------------------------------------------------------------
// Helpers

float AiCar::ForwardVelocity() const {
    // Turning the velocity into local space drops sideways and vertical motion; the result is
    // negative when the vehicle rolls backwards.
    return transform().InverseTransformDirection(rigid->velocity()).z;
}

engine::AudioClipRef AiCar::DrawClip(const std::vector<engine::AudioClipRef>& clips) {
    if (clips.empty()) return nullptr;
    // The upper bound has to be exclusive for the lookup below: three clips give an index of 0, 1
    // or 2.
    const int index = engine().random().Range(0, static_cast<int>(clips.size()));
    return clips[static_cast<std::size_t>(index)];
}

engine::AudioSource& AiCar::NewSource(engine::Vector3 position, std::string name, float minDistance,
                                      float maxDistance, float volume, engine::AudioClipRef clip,
                                      bool loop, bool playNow, bool destroyAfterFinished) {
    return NewAudioSource(TorkSettings().audioMixer.get(), gameObject(), position, std::move(name),
                          minDistance, maxDistance, volume, std::move(clip), loop, playNow,
                          destroyAfterFinished);
}

// ---------------------------------------------------------------------------------------------
// The wheels' side of the contract

kit::VehicleStatus AiCar::WheelStatus() const {
    // Built afresh on each call, so a wheel sees the values of that moment and cannot change the
    // vehicle through them; wheels answer through ReportTCS and ReportABS.
    kit::VehicleStatus s;
    s.enabled = isActiveAndEnabled();
    s.speed = speed;
    // Reverse has a top speed of its own: first gear's ratio alone would back a bus away
    // faster than anyone reverses.
    s.maxspeed = direction == -1 ? reverseSpeed : maxspeed;
    s.engineRunning = engineRunning;
    s.brakeInput = brakeInput;
    s.handbrakeInput = handbrakeInput;
    s.brakeTorque = brakeTorque;
    s.TCS = TCS;
    s.TCSStrength = TCSStrength;
    s.ABS = ABS;
    s.ABSThreshold = ABSThreshold;
    s.ESP = ESP;
    s.ESPStrength = ESPStrength;
    s.underSteering = underSteering;
    s.overSteering = overSteering;
    s.frontSlip = frontSlip;
    s.rearSlip = rearSlip;
    s.overrideWheels = overrideWheels;
    s.wheelTypeChoise = wheelTypeChoise;
    return s;
}

// Wheels are told apart by address. An empty slot matches nothing, and extra rear wheels end up as
// Other.
kit::WheelRole AiCar::WheelRoleOf(const kit::WheelComponent& wheel) const {
    if (&wheel == FrontLeftWheelCollider) return kit::WheelRole::FrontLeft;
    if (&wheel == FrontRightWheelCollider) return kit::WheelRole::FrontRight;
    if (&wheel == RearLeftWheelCollider) return kit::WheelRole::RearLeft;
    if (&wheel == RearRightWheelCollider) return kit::WheelRole::RearRight;
    return kit::WheelRole::Other;
}

}  // namespace game
