#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Input.h"
#include "engine/Ref.h"
#include "engine/audio/Audio.h"

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace kit {

// Where a vehicle's driving values come from.
enum class ControllerType {
    Keyboard = 0,
    Mobile = 1,  // the on-screen controls
    XBox360One = 2,
    PS4 = 3,
    LogitechSteeringWheel = 4,
    Custom = 5,    // game code writes the shared record itself
    Scripted = 6,  // a scenario runner or a test holds the six values
};

// How a player steers with the on-screen controls (the Mobile controller type).
enum class MobileSteering {
    Buttons = 0,  // a left and a right button
    Wheel = 1,    // a steering wheel the finger drags round; it springs back when let go
    Tilt = 2,     // the device tilted like a wheel, read from VehicleSettings::tiltAxis
};

// Keys of the keyboard controller.
struct KeyboardBindings {
    engine::KeyCode throttle = engine::KeyCode::W;
    engine::KeyCode brake = engine::KeyCode::S;
    engine::KeyCode steerLeft = engine::KeyCode::A;
    engine::KeyCode steerRight = engine::KeyCode::D;
    engine::KeyCode handbrake = engine::KeyCode::Space;
    engine::KeyCode boost = engine::KeyCode::F;
    engine::KeyCode clutch = engine::KeyCode::C;
};

// Engine input names of one gamepad, prefix included ("Xbox_", "PS4_"). An empty name is not read.
struct GamepadBindings {
    // Axes the input source reads into the driving values.
    std::string throttle;   // [0, 1]
    std::string brake;      // [0, 1]
    std::string steering;   // [-1, 1]
    std::string handbrake;  // [0, 1]
    std::string boost;      // [0, 1]
    std::string clutch;     // [0, 1]
    // The d-pad's left and right, steering as keys do.
    std::string steerLeftButton;
    std::string steerRightButton;
    // Buttons and axes the vehicle reads itself.
    std::string lowBeamHeadlightsKB;
    std::string highBeamHeadlightsKB;
    std::string startEngineKB;
    std::string trailerAttachDetach;
    std::string indicatorKB;        // axis: >= 0.5 right, <= -0.5 left
    std::string hazardIndicatorKB;  // axis
    std::string shiftGearUp;
    std::string shiftGearDown;

    static GamepadBindings WithPrefix(std::string_view prefix);
};

// Grip of one kind of ground, on the wheel collider's slip scale.
struct GroundSurface {
    std::string name;
    float slip = 0.4f;               // forward slip above which traction control cuts torque
    float forwardStiffness = 1.0f;   // multiplies the tyre's forward friction curve
    float sidewaysStiffness = 1.0f;  // multiplies the tyre's sideways friction curve
};

// A behaviour preset: a named way the vehicles of the game handle.
struct BehaviorType {
    std::string behaviorName;
    bool applyRelativeTorque = false;  // grounded vehicles get an extra yaw push from steering
};

// Builds one copy of an object template (contact sparkles); empty when there is none.
using ObjectTemplate = std::function<engine::Object&(engine::Engine&)>;

// The settings every vehicle of one engine shares, made with the defaults on first use. They go
// with their engine, and references to them read null from then on.
class VehicleSettings : public engine::Lifetime {
public:
    static VehicleSettings& Of(engine::Engine& engine);
    static const VehicleSettings& Of(const engine::Engine& engine);

    // Physics.
    bool overrideFixedTimeStep = false;  // vehicles set the game's fixed step at set-up
    float fixedTimeStep = 0.02f;         // s
    float maxAngularVelocity = 6;        // rad/s, a vehicle body's spin limit

    // Driving.
    bool runEngineAtAwake = true;
    bool useAutomaticGear = true;
    bool autoReverse = true;
    bool useAutomaticClutch = true;
    bool useTelemetry = false;  // log every gear change
    bool autoReset = true;      // overturned vehicles are put back on their wheels

    // Controls.
    ControllerType controllerType = ControllerType::Mobile;
    MobileSteering mobileSteering = MobileSteering::Buttons;
    // The device's tilt to the right, in units of 90 degrees, as the platform reports it.
    std::string tiltAxis = "Tilt";
    float tiltDeadZone = 2;   // degrees of tilt that do not steer
    float tiltFullLock = 25;  // degrees of tilt that steer fully
    KeyboardBindings keyboard;
    engine::KeyCode lowBeamHeadlightsKB = engine::KeyCode::L;
    engine::KeyCode highBeamHeadlightsKB = engine::KeyCode::K;
    engine::KeyCode startEngineKB = engine::KeyCode::I;
    engine::KeyCode trailerAttachDetach = engine::KeyCode::T;
    engine::KeyCode rightIndicatorKB = engine::KeyCode::E;
    engine::KeyCode leftIndicatorKB = engine::KeyCode::Q;
    engine::KeyCode hazardIndicatorKB = engine::KeyCode::Z;
    engine::KeyCode NGear = engine::KeyCode::N;
    engine::KeyCode shiftGearUp = engine::KeyCode::LeftShift;
    engine::KeyCode shiftGearDown = engine::KeyCode::LeftControl;
    GamepadBindings Xbox360OneInput = GamepadBindings::WithPrefix("Xbox_");
    GamepadBindings PS4Input = GamepadBindings::WithPrefix("PS4_");
    GamepadBindings LogitechSteeringWheelInput = GamepadBindings::WithPrefix("Logitech_");

    // Sound.
    std::shared_ptr<const engine::AudioMixerGroup> audioMixer;  // none: sources play unrouted
    std::vector<engine::AudioClipRef> gearShiftingClips;
    std::vector<engine::AudioClipRef> crashClips;
    std::vector<engine::AudioClipRef> blowoutClip;
    engine::AudioClipRef reversingClip;
    engine::AudioClipRef windClip;
    engine::AudioClipRef brakeClip;
    engine::AudioClipRef NOSClip;
    engine::AudioClipRef turboClip;
    float maxGearShiftingSoundVolume = 0.25f;  // [0, 1]
    float maxCrashSoundVolume = 1;             // [0, 1]
    float maxWindSoundVolume = 0.1f;           // [0, 1]
    float maxBrakeSoundVolume = 0.1f;          // [0, 1]

    // Effects: the sparkle a vehicle throws at a contact point (an object with a particle
    // system); empty for none.
    ObjectTemplate contactParticles;

    // Ground. Entry 0 is the surface of any collider that names no other.
    std::vector<GroundSurface> groundMaterials;
    // Index into groundMaterials; 0 for an unknown name.
    int GroundIndex(std::string_view surfaceName) const;

    // Behaviour presets; selectedBehaviorIndex -1 selects none.
    std::vector<BehaviorType> behaviorTypes;
    int selectedBehaviorIndex = -1;
    const BehaviorType* SelectedBehavior() const;

    VehicleSettings();
};

}  // namespace kit
