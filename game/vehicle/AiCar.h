#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Mesh.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/audio/Audio.h"
#include "game/vehicle/BodyDamage.h"
#include "game/vehicle/DriverInputs.h"
#include "game/vehicle/EngineSound.h"
#include "game/vehicle/Gearbox.h"
#include "game/vehicle/Motor.h"
#include "game/vehicle/StabilityAids.h"
#include "game/vehicle/StaticEvent.h"
#include "kit/VehicleComponentBase.h"
#include "kit/VehicleInputs.h"
#include "kit/VehicleSettings.h"
#include "kit/WheelVehicle.h"

namespace engine {
class Object;
class ParticleSystem;
class Rigidbody;
class Transform;
struct Collision;
}  // namespace engine

namespace kit {
class DetachableBodyPart;
class VehicleTrailer;
class WheelComponent;
}  // namespace kit

namespace game {

// The driving model of one vehicle, on the vehicle's root object next to its Rigidbody; the
// wheels are kit::WheelComponents on child objects. Every frame it reads the driver's inputs;
// every physics step it turns them into engine speed, gear changes, wheel torque and steering,
// runs the stability aids and levels the engine sounds.
//
// The work of each concern is a part of its own, a struct of its settings and its state (two
// plain structs) stepped with what it needs: Motor (engine speed, rev limiter, boost, fuel,
// heat), Gearbox (gears and clutch), StabilityAids, BodyDamage, EngineSound and DriverInputs.
// The vehicle is made of its parts, so every field the scenes set or read is the part's own under
// the one name it has (`car.maxEngineTorque` is the motor's), and wires them to the body, the
// wheels and the sounds in the order of FixedUpdate. A part's numbers are read as they are at
// every step; the few that shape something built once (the torque curve, the gear table) are
// applied by CreateEngineCurve and InitGears, which set-up and the first physics step call as
// needed.
//
// The sources are split by topic: AiCar.cpp (set-up, engine start, frame and physics-step
// order), AiCarInputs.cpp, AiCarDrivetrain.cpp, AiCarWheels.cpp, AiCarAudio.cpp and
// AiCarDamage.cpp (dents, sparkles, repair, overturn reset, steering wheel).
class AiCar : public kit::VehicleComponentBase,
              public kit::WheelVehicle,
              public Motor,
              public Gearbox,
              public StabilityAids,
              public BodyDamage,
              public EngineSound,
              public DriverInputs {
public:
    // ---- Nested types ----

    // Wheel sub-stepping of the body: below speedThreshold (m/s) each physics step runs
    // stepsBelowThreshold wheel sub-steps, above it stepsAboveThreshold.
    class ConfigureVehicleSubsteps {
    public:
        float speedThreshold = 10;
        int stepsBelowThreshold = 5;
        int stepsAboveThreshold = 5;
    };

    enum class SteeringWheelRotateAround { XAxis = 0, YAxis = 1, ZAxis = 2 };

    using WheelType = kit::WheelType;

    using onTorkPlayerSpawned = std::function<void(AiCar&)>;
    using onTorkPlayerDestroyed = std::function<void(AiCar&)>;
    using onTorkPlayerCollision = std::function<void(AiCar&, const engine::Collision&)>;

    // Raised by whoever spawns, loses or crashes the player's vehicle, never by the vehicle.
    static inline StaticEvent<AiCar&> OnTorkPlayerSpawned;
    static inline StaticEvent<AiCar&> OnTorkPlayerDestroyed;
    static inline StaticEvent<AiCar&, const engine::Collision&> OnTorkPlayerCollision;

    // The vehicle whose Start ran most recently.
    static inline engine::Ref<AiCar> Instance;

    // ---- Settings, identity and control ----
    mutable engine::Ref<kit::VehicleSettings> TorkSettingsInstance;  // filled by TorkSettings()
    bool canControl = true;           // obeys the driver, runs its gearbox and clutch
    bool externalController = false;  // an outside driver writes the inputs into the fields

    // ---- Body ----
    engine::Rigidbody* rigid = nullptr;  // on the vehicle's own object, found at set-up
    engine::Ref<engine::Object> COM;     // its position becomes the body's centre of mass
    float downForce = 25;                // N of downward force per km/h
    ConfigureVehicleSubsteps configureVehicleSubsteps;
    bool isGrounded = false;  // every wheel touches the ground
    engine::Ref<engine::Object> allContactParticles;

    // ---- Wheels ----
    engine::Ref<engine::Object> FrontLeftWheelTransform;  // visual wheel models
    engine::Ref<engine::Object> FrontRightWheelTransform;
    engine::Ref<engine::Object> RearLeftWheelTransform;
    engine::Ref<engine::Object> RearRightWheelTransform;
    std::vector<engine::Ref<engine::Object>> ExtraRearWheelsTransform;
    kit::WheelComponent* FrontLeftWheelCollider = nullptr;  // wheels of the vehicle's subtree
    kit::WheelComponent* FrontRightWheelCollider = nullptr;
    kit::WheelComponent* RearLeftWheelCollider = nullptr;
    kit::WheelComponent* RearRightWheelCollider = nullptr;
    std::vector<kit::WheelComponent*> ExtraRearWheelsCollider;
    std::vector<kit::WheelComponent*> allWheelColliders;  // every wheel below, hierarchy order
    int poweredWheels = 0;
    bool overrideWheels = true;  // the wheels take their powered flags from wheelTypeChoise
    WheelType wheelTypeChoise = WheelType::RWD;

    // ---- Speed and steering geometry ----
    float speed = 0;                         // km/h
    float maxspeed = 240;                    // km/h, top speed; sizes the gear table
    float reverseSpeed = 20;                 // km/h, top speed in reverse
    float steerAngle = 40;                   // degrees, the current steering limit
    float orgSteerAngle = 0;                 // degrees, the designed limit (set-up copy)
    float highspeedsteerAngle = 5;           // degrees, limit at highspeedsteerAngleAtspeed
    float highspeedsteerAngleAtspeed = 200;  // km/h
    // g of lateral acceleration that full on/off or touch steering asks for at speed: below the
    // bus's wheel lift, so that a held key turns it hard without tipping it.
    float assistedSteerLateralG = 0.45f;

    // ---- Sound sources and positions ----
    engine::AudioClipRef engineStartClip;
    engine::Ref<engine::AudioSource> engineStartSound;
    engine::Ref<engine::AudioSource> gearShiftingSound;
    engine::Ref<engine::AudioSource> reversingSound;
    engine::Ref<engine::AudioSource> turboSound;
    engine::Ref<engine::AudioSource> NOSSound;
    engine::Ref<engine::AudioSource> blowSound;
    engine::Vector3 engineSoundPosition{0, 0, 1.5f};
    engine::Vector3 gearSoundPosition{0, -0.5f, 0.5f};
    engine::Vector3 turboSoundPosition{0, 0, 1.5f};
    engine::Vector3 exhaustSoundPosition{0, -0.5f, 2};

    // ---- Brakes and anti-roll bars ----
    float brakeTorque = 2000;              // N m on one wheel at full pedal
    float antiRollFrontHorizontal = 1000;  // N per unit of travel difference
    float antiRollRearHorizontal = 1000;
    float antiRollVertical = 0;

    // ---- Stability aids ----
    // The steering aid's markers: where the wheels point and where the body travels.
    engine::Ref<engine::Object> steeringDirection;
    engine::Ref<engine::Object> velocityDirection;

    // ---- Body sounds ----
    engine::Ref<engine::AudioSource> windSound;
    engine::Ref<engine::AudioSource> brakeSound;
    engine::Vector3 windSoundPosition{0, 0, 2};
    // A landing on the wheels after every one of them was off the ground plays the crash sound
    // by its impact speed, the speed into the ground it lands on (so a landing on a road that
    // falls away with the flight is soft): from a quarter of its volume at minimumLandingSpeed
    // (m/s) to all of it at fullLandingSpeed, a landing flat from a 20 m fall; a slower landing
    // is silent. A jump's landing, about 12 m/s, plays at two thirds.
    float minimumLandingSpeed = 2.5f;
    float fullLandingSpeed = 20;
    engine::Vector3 landingVelocity;  // m/s, the latest while every wheel is off the ground

    // ---- Damage ----
    std::vector<engine::Ref<engine::MeshFilter>> deformableMeshFilters;  // filled when empty
    std::vector<engine::Ref<kit::DetachableBodyPart>> detachableParts;   // collected at set-up

    // ---- Contact sparkles ----
    int maximumContactSparkle = 5;
    std::vector<engine::Ref<engine::ParticleSystem>> contactSparkeList;  // creation order

    // ---- Crash sound, trailer, reset and steering-wheel model ----
    engine::Ref<engine::AudioSource> crashSound;       // the latest one
    engine::Ref<kit::VehicleTrailer> attachedTrailer;  // set in the scene
    float resetTime = 0;                               // s overturned and slow, accumulated
    engine::Ref<engine::Object> SteeringWheel;
    engine::Quaternion orgSteeringWheelRot{0, 0, 0, 0};  // captured from the model
    SteeringWheelRotateAround steeringWheelRotateAround = SteeringWheelRotateAround::XAxis;
    float steeringWheelAngleMultiplier = 11;  // model degrees per degree of wheel steering

    // ---- Settings read through the cache ----
    kit::VehicleSettings& TorkSettings() const;
    bool runEngineAtAwake() const;
    bool autoReverse() const;
    bool automaticGear() const;
    bool useAutomaticClutch() const;
    const std::vector<engine::AudioClipRef>& gearShiftingClips() const;
    const std::vector<engine::AudioClipRef>& crashClips() const;
    engine::AudioClipRef reversingClip() const;
    engine::AudioClipRef windClip() const;
    engine::AudioClipRef brakeClip() const;
    engine::AudioClipRef NOSClip() const;
    engine::AudioClipRef turboClip() const;
    const std::vector<engine::AudioClipRef>& blowClip() const;
    const kit::ObjectTemplate& contactSparkle() const;

    // ---- Set-up, curve, gears, engine ----
    // Rebuild the torque curve from the engine's numbers and the gear table from the gear
    // count and top speed: set-up builds the curve unless the scene gives its own, the first
    // physics step the gear table unless the scene gives one; a later change of those numbers
    // calls them.
    void CreateEngineCurve();
    void InitGears();
    void StartEngine();
    void StartEngine(bool instantStart);
    engine::Routine StartEngineDelayed();
    void KillEngine();
    void KillOrStartEngine();
    void SetEngine(bool state);
    // The selected behaviour preset (none: null); changes nothing.
    const kit::BehaviorType* CheckBehavior() const;

    // ---- Driver inputs ----
    void Inputs();
    void GetExternalInputs();
    void PreviewSmokeParticle(bool state);
    // The share of full lock, (0, 1], at which the steered wheels ask for assistedSteerLateralG
    // at the present speed and steering limit.
    float AssistedSteerLimit() const;

    // ---- Engine and drivetrain ----
    void Engine();
    float DriveTorque(const kit::WheelComponent& wheel) const;
    void GearBox();
    void Clutch();
    engine::Routine ChangeGear(int gear);
    void GearShiftUp();
    void GearShiftDown();
    void GearShiftTo(int gear);
    void RevLimiter();
    void Turbo();
    void NOS();
    void Fuel();
    void EngineHeat();

    // ---- Wheels and aids ----
    void Wheels();
    void AntiRollBars();
    void CheckGrounded();
    void DriftVariables();
    void SteerHelper();
    void TractionHelper();
    void AngularDragHelper();
    void ESPCheck(float steering);

    // ---- Sound ----
    void CreateAudios();
    void EngineSounds();
    void Audio();
    void LandingSound();

    // ---- Damage, sparkles, repair, reset, steering wheel, trailer ----
    void InitDamage();
    void LoadOriginalMeshData();
    void CollisionParticles(engine::Vector3 contactPoint);
    void OnCollisionEnter(const engine::Collision& collision) override;
    void DeformMesh(engine::Mesh& mesh, const engine::VertexArray& originalMesh,
                    const engine::Collision& collision, float cos,
                    const engine::Transform& meshTransform, engine::Quaternion rot);
    void Repair();
    void ResetCar();
    void OtherVisuals();
    void DetachTrailer();

    // ---- Lifecycle ----
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // ---- The wheels' side of the contract ----
    kit::VehicleStatus WheelStatus() const override;
    kit::WheelRole WheelRoleOf(const kit::WheelComponent& wheel) const override;
    void ReportTCS(bool active) override { TCSAct = active; }
    void ReportABS(bool active) override { ABSAct = active; }

private:
    void CollectWheels();
    // Damage work (AiCarDamage.cpp).
    void CollectDeformableMeshes();
    void CreateSparklePool();
    bool IsWheelModelPart(const engine::Object& object) const;
    void DentBody(const engine::Collision& collision, engine::Vector3 impact, float cos);
    void KnockWheels(engine::Vector3 contactPoint, float strength);
    void PlayCrashSound(const engine::Collision& collision);
    void PlayCrashSound(float volume);
    bool RepairMeshes(float share);
    bool RepairWheels(float share);
    void PlayGearShiftSound();
    void MakeSteerMarkers();
    // Frame work.
    void AutomaticReverse();
    // Physics-step work.
    void EnsureGears();
    void CountPoweredWheels();
    void RunStabilityAids();
    void RelativeSteeringTorque();
    void ApplyCenterOfMass();
    void DownForce();
    // Helpers.
    float ForwardVelocity() const;  // m/s along the vehicle's forward axis
    float PoweredWheelRPM() const;  // mean signed RPM of the powered wheels
    // A clip drawn uniformly from the list; none for an empty list.
    engine::AudioClipRef DrawClip(const std::vector<engine::AudioClipRef>& clips);
    engine::AudioSource& NewSource(engine::Vector3 position, std::string name, float minDistance,
                                   float maxDistance, float volume, engine::AudioClipRef clip,
                                   bool loop, bool playNow, bool destroyAfterFinished);

    std::vector<engine::Vector3> workVerts_;  // reused by every dent and repair frame
    bool steerMarkersNew_ = false;            // made since the steering aid's last grounded step
    bool centerOfMassApplied_ = false;
    engine::Vector3 appliedCenterOfMass_;
};

}  // namespace game
