#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/LayerMask.h"
#include "engine/Math.h"
#include "engine/Mesh.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/audio/Audio.h"
#include "game/vehicle/StaticEvent.h"
#include "kit/Curve.h"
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
// The sources are split by topic: AiCar.cpp (set-up, torque curve, gear table, engine start,
// frame and physics-step order), AiCarInputs.cpp, AiCarDrivetrain.cpp, AiCarWheels.cpp,
// AiCarAudio.cpp and AiCarDamage.cpp (dents, sparkles, repair, overturn reset, steering wheel).
class AiCar : public kit::VehicleComponentBase, public kit::WheelVehicle {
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

    // One forward gear.
    class Gear {
    public:
        float maxRatio = 0;              // gear ratio
        int maxSpeed = 0;                // km/h, the gear's top speed
        int targetSpeedForNextGear = 0;  // km/h from which the automatic box shifts up
        void SetGear(float ratio, int speed, int targetSpeed);
    };

    // Undamaged vertex positions of one deformable mesh, in the mesh's own frame.
    struct originalMeshVerts {
        engine::VertexArray meshVerts;
    };

    enum class SteeringWheelRotateAround { XAxis = 0, YAxis = 1, ZAxis = 2 };

    using WheelType = kit::WheelType;
    enum class IndicatorsOn { Off = 0, Right = 1, Left = 2, All = 3 };
    enum class AudioType { OneSource = 0, TwoSource = 1, ThreeSource = 2, Off = 3 };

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
    engine::Ref<kit::VehicleSettings> TorkSettingsInstance;  // cache filled by TorkSettings()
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

    // ---- Engine ----
    kit::Curve engineTorqueCurve;  // N m by RPM
    bool autoGenerateEngineRPMCurve = true;
    float maxEngineTorque = 250;        // N m
    float maxEngineTorqueAtRPM = 4500;  // RPM
    float minEngineRPM = 1000;          // RPM, idle
    float maxEngineRPM = 7000;          // RPM, rated maximum
    float engineRPM = 0;
    float engineInertia = 0.15f;  // s, smoothing time of engine speed, [0.02, 0.4]
    bool engineRunning = false;
    float fuelInput = 0;  // 1 while the engine runs
    float oldEngineTorque = 0;
    float oldMaxTorqueAtRPM = 0;
    float oldMinEngineRPM = 0;
    float oldMaxEngineRPM = 0;
    bool useRevLimiter = true;

    // ---- Fuel and heat ----
    bool useFuelConsumption = false;
    float fuelTankCapacity = 62;
    float fuelTank = 62;
    float fuelConsumptionRate = 0.1f;
    bool useEngineHeat = false;
    float engineHeat = 15;  // degrees C, [15, 120]
    float engineCoolingWaterThreshold = 60;
    float engineHeatRate = 1;
    float engineCoolRate = 1;

    // ---- Gearbox and clutch ----
    std::vector<Gear> gears;             // forward gears, first gear at 0
    static constexpr int kMaxGears = 8;  // the gear table knows 1 to 8 gears
    int totalGears = 6;                  // 1 to kMaxGears
    int currentGear = 0;                 // reverse is stored as 0 too
    int direction = 1;                   // 1 forward, -1 reverse, 0 neutral
    bool NGear = false;                  // neutral held by the driver
    float finalRatio = 3.23f;
    float gearShiftingDelay = 0.35f;      // s
    float gearShiftingThreshold = 0.75f;  // share of maxspeed for up-shift speeds, [0.25, 1]
    float clutchInertia = 0.25f;
    float gearShiftUpRPM = 5250;
    float gearShiftDownRPM = 3000;
    bool changingGear = false;
    bool canGoReverseNow = false;
    float launched = 0;  // [0, 1], how long the accelerator has been held
    bool semiAutomaticGear = false;

    // ---- Boost ----
    bool useTurbo = false;
    float turboBoost = 0;  // [0, 30]
    bool useNOS = false;
    float NoS = 100;
    float NoSConsumption = 25;     // per second of boosting
    float NoSRegenerateTime = 10;  // s since nitrous was last used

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

    // ---- Driver inputs ----
    const kit::VehicleInputs* inputs = nullptr;  // the record last fetched from InputSource
    float throttleInput = 0;                     // [0, 1]
    float brakeInput = 0;                        // [0, 1]
    float steerInput = 0;                        // [-1, 1]
    float clutchInput = 0;                       // 1 fully disengaged, 0 engaged
    float handbrakeInput = 0;                    // [0, 1]
    float boostInput = 0;                        // [0, 1]
    bool cutGas = false;                         // the rev limiter's throttle cut
    bool permanentGas = false;
    bool lowBeamHeadLightsOn = false;
    bool highBeamHeadLightsOn = false;
    IndicatorsOn indicatorsOn = IndicatorsOn::Off;
    float indicatorTimer = 0;  // s, never reset
    bool useCounterSteering = true;
    float counterSteeringFactor = 0.5f;

    // ---- Brakes and anti-roll bars ----
    float brakeTorque = 2000;              // N m on one wheel at full pedal
    float antiRollFrontHorizontal = 1000;  // N per unit of travel difference
    float antiRollRearHorizontal = 1000;
    float antiRollVertical = 0;

    // ---- Stability aids ----
    bool steeringHelper = true;
    bool tractionHelper = true;
    bool angularDragHelper = false;
    bool ESP = true;
    bool ABS = true;
    bool TCS = true;
    float ABSThreshold = 0.35f;
    float TCSStrength = 1;
    float ESPThreshold = 0.5f;
    float ESPStrength = 0.25f;
    float steerHelperLinearVelStrength = 0.1f;
    float steerHelperAngularVelStrength = 0.1f;
    float tractionHelperStrength = 0.1f;
    float angularDragHelperStrength = 0.1f;

    // ---- Aid status ----
    bool ABSAct = false;
    bool TCSAct = false;
    bool ESPAct = false;
    float frontSlip = 0;
    float rearSlip = 0;
    bool underSteering = false;
    bool overSteering = false;
    bool driftingNow = false;
    float driftAngle = 0;

    // ---- Aid working state ----
    engine::Ref<engine::Object> steeringDirection;
    engine::Ref<engine::Object> velocityDirection;
    float velocityAngle = 0;  // degrees
    float oldRotation = 0;    // degrees, heading at the steering aid's previous run
    float angle = 0;          // radians, slip angle between heading and travel
    float angularVelo = 0;    // rad/s, yaw rate

    // ---- Engine and body sounds ----
    AudioType audioType = AudioType::OneSource;
    bool autoCreateEngineOffSounds = true;
    engine::AudioClipRef engineClipHigh;
    engine::AudioClipRef engineClipMed;
    engine::AudioClipRef engineClipLow;
    engine::AudioClipRef engineClipHighOff;
    engine::AudioClipRef engineClipMedOff;
    engine::AudioClipRef engineClipLowOff;
    engine::AudioClipRef engineClipIdle;
    engine::Ref<engine::AudioSource> engineSoundHigh;
    engine::Ref<engine::AudioSource> engineSoundMed;
    engine::Ref<engine::AudioSource> engineSoundLow;
    engine::Ref<engine::AudioSource> engineSoundHighOff;
    engine::Ref<engine::AudioSource> engineSoundMedOff;
    engine::Ref<engine::AudioSource> engineSoundLowOff;
    engine::Ref<engine::AudioSource> engineSoundIdle;
    engine::Ref<engine::AudioSource> windSound;
    engine::Ref<engine::AudioSource> brakeSound;
    float minEngineSoundPitch = 0.75f;
    float maxEngineSoundPitch = 1.75f;
    float maxEngineSoundVolume = 0.85f;
    float idleEngineSoundVolume = 0.85f;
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
    bool useDamage = true;  // set-up at creation and repair every frame
    std::vector<engine::Ref<engine::MeshFilter>> deformableMeshFilters;  // filled when empty
    // One entry per deformable mesh filter, same order; none until first taken.
    std::optional<std::vector<originalMeshVerts>> originalMeshData;
    engine::LayerMask damageFilter;   // layers whose objects damage
    float minimumCollisionForce = 5;  // m/s of relative speed
    float damageMultiplier = 1;       // dents scale with damageMultiplier / 50
    float damageRadius = 0.5f;        // mesh units around a contact point
    float randomizeVertices = 1;      // jitter size, divided by 500
    float maximumDamage = 0.5f;       // greatest move of a vertex; 0 or less: no limit
    engine::Vector3 localVector;      // the last damaging impact, vehicle frame, scaled
    engine::Quaternion rot;           // applied to every vertex offset
    bool repairNow = false;           // a request; the vehicle clears it once repaired
    bool repaired = true;
    float minimumVertDistanceForDamagedMesh = 0.002f;
    bool useWheelDamage = false;
    float wheelDamageRadius = 1;  // wheel-frame distance to the first contact point
    float wheelDamageMultiplier = 0.1f;
    std::vector<engine::Ref<kit::DetachableBodyPart>> detachableParts;  // collected at set-up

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
    kit::VehicleSettings& TorkSettings();
    bool runEngineAtAwake();
    bool autoReverse();
    bool automaticGear();
    bool useAutomaticClutch();
    const std::vector<engine::AudioClipRef>& gearShiftingClips();
    const std::vector<engine::AudioClipRef>& crashClips();
    engine::AudioClipRef reversingClip();
    engine::AudioClipRef windClip();
    engine::AudioClipRef brakeClip();
    engine::AudioClipRef NOSClip();
    engine::AudioClipRef turboClip();
    const std::vector<engine::AudioClipRef>& blowClip();
    const kit::ObjectTemplate& contactSparkle();

    // ---- Set-up, curve, gears, engine ----
    void CreateEngineCurve();
    void InitGears();
    void StartEngine();
    void StartEngine(bool instantStart);
    engine::Routine StartEngineDelayed();
    void KillEngine();
    void KillOrStartEngine();
    void SetEngine(bool state);
    void SetCanControl(bool state);
    // The selected behaviour preset (none: null); changes nothing.
    const kit::BehaviorType* CheckBehavior();

    // ---- Driver inputs ----
    void Inputs();
    void GetExternalInputs();
    void PreviewSmokeParticle(bool state);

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
    void OnDisable() override;
    void OnDestroy() override;

    // ---- The wheels' side of the contract ----
    kit::VehicleStatus WheelStatus() const override;
    kit::WheelRole WheelRoleOf(const kit::WheelComponent& wheel) const override;
    void ReportTCS(bool active) override { TCSAct = active; }
    void ReportABS(bool active) override { ABSAct = active; }

private:
    engine::Routine TorkPlayerSpawned();
    void ClampSetUpValues();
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
    void UpdateLaunched();
    // Physics-step work.
    void RefreshEngineCurve();
    void EnsureGears();
    void CountPoweredWheels();
    void StabilityAids();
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
    int behaviorSubscription_ = 0;
    bool centerOfMassApplied_ = false;
    engine::Vector3 appliedCenterOfMass_;
};

}  // namespace game
