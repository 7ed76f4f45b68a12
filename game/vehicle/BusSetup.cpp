#include "game/vehicle/BusSetup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Mesh.h"
#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"
#include "game/vehicle/AiCar.h"
#include "kit/WheelComponent.h"

namespace game {

namespace {

// What the buses of one engine share, each made once: the engine clips every bus plays, and one
// body mesh per body box, which every bus with that box shows until its first dent gives the
// bus its own copy.
struct BusAssets {
    struct BodyMesh {
        engine::Vector3 size, center;
        std::shared_ptr<engine::Mesh> mesh;
    };
    std::vector<engine::AudioClipRef> clips;
    std::vector<BodyMesh> bodyMeshes;

    static BusAssets& Of(engine::Engine& engine) { return engine.services().Get<BusAssets>(); }
};

engine::AudioClipRef Clip(engine::Engine& engine, std::string_view name, float seconds) {
    std::vector<engine::AudioClipRef>& clips = BusAssets::Of(engine).clips;
    for (const engine::AudioClipRef& clip : clips)
        if (clip->name == name && clip->length == seconds) return clip;
    clips.push_back(
        std::make_shared<const engine::AudioClip>(engine::AudioClip{std::string(name), seconds}));
    return clips.back();
}

// x and z are in the root's space, with the left side negative. The height is missing because
// AddWheel derives it from the design.
struct WheelPlace {
    const char* name;
    float x, z;
};

kit::WheelComponent& AddWheel(engine::Object& root, const BusSpec& design,
                              const WheelPlace& place) {
    engine::Object& wheelObject = root.engine().CreateObject(place.name, &root);
    // At rest the suspension sits at its target share, which puts the tyre on the road.
    auto& collider = wheelObject.AddComponent<engine::WheelCollider>();
    collider.radius = design.wheelRadius;
    collider.mass = design.wheelMass;
    collider.suspensionDistance = design.suspensionDistance;
    collider.spring = design.spring;
    collider.damper = design.damper;
    collider.targetPosition = 0.5f;
    for (engine::WheelFrictionCurve* curve :
         {&collider.forwardFriction, &collider.sidewaysFriction}) {
        curve->extremumValue *= design.grip;
        curve->asymptoteValue *= design.grip;
    }
    collider.sidewaysFriction.extremumSlip = design.sidewaysPeakSlip;
    const float restDrop = (1 - collider.targetPosition) * design.suspensionDistance;
    wheelObject.transform().SetLocalPosition({place.x, design.wheelRadius + restDrop, place.z});
    return wheelObject.AddComponent<kit::WheelComponent>();
}

void SetDrivetrain(AiCar& car, const BusSpec& design) {
    car.maxEngineTorque = design.maxEngineTorque;
    car.maxEngineTorqueAtRPM = design.maxEngineTorqueAtRPM;
    car.minEngineRPM = design.minEngineRPM;
    car.maxEngineRPM = design.maxEngineRPM;
    car.gearShiftUpRPM = design.gearShiftUpRPM;
    car.gearShiftDownRPM = design.gearShiftDownRPM;
    car.totalGears = design.totalGears;
    car.finalRatio = design.finalRatio;
    car.maxspeed = design.maxspeed;
    car.reverseSpeed = design.reverseSpeed;
    car.engineInertia = design.engineInertia;
    car.brakeTorque = design.brakeTorque;
    car.antiRollFrontHorizontal = design.antiRoll;
    car.antiRollRearHorizontal = design.antiRoll;
    car.steerAngle = design.steerAngle;
    car.highspeedsteerAngle = design.highspeedsteerAngle;
    car.highspeedsteerAngleAtspeed = design.highspeedsteerAngleAtspeed;
    car.steeringHelper = design.steeringHelper;
}

// The off-throttle layers have clips of their own, quieter and smoother than the on-throttle
// ones, so the engine is heard working harder the more throttle is given.
void SetSounds(AiCar& car) {
    engine::Engine& engine = car.engine();
    car.audioType = AiCar::AudioType::TwoSource;
    car.autoCreateEngineOffSounds = false;
    car.engineStartClip = Clip(engine, "BusEngineStart", 1.2f);
    car.engineClipHigh = Clip(engine, "BusEngineHigh", 2.0f);
    car.engineClipLow = Clip(engine, "BusEngineLow", 2.0f);
    car.engineClipHighOff = Clip(engine, "BusEngineHighOff", 2.0f);
    car.engineClipLowOff = Clip(engine, "BusEngineLowOff", 2.0f);
    car.engineClipIdle = Clip(engine, "BusEngineIdle", 2.0f);
}

int Segments(float length, float cell) {
    // Rounds up so that no segment is longer than cell: 2.5 over 0.3 gives 9.
    return std::max(1, static_cast<int>(std::ceil(length / cell)));
}

// Counts each face's grid on its own, so vertices on shared edges count once per face: one segment
// a side gives 2 * (4 + 4 + 4), or 24.
int BoxVertexCount(engine::Vector3 size, float cell) {
    const int x = Segments(size.x, cell) + 1;
    const int y = Segments(size.y, cell) + 1;
    const int z = Segments(size.z, cell) + 1;
    return 2 * (y * z + x * z + x * y);
}

std::shared_ptr<engine::Mesh> BodyMeshAsset(const engine::BoxCollider& box) {
    std::vector<BusAssets::BodyMesh>& assets = BusAssets::Of(box.engine()).bodyMeshes;
    const engine::Vector3 size = box.size;
    for (const BusAssets::BodyMesh& asset : assets)
        if (asset.size == size && asset.center == box.center) return asset.mesh;
    float cell = 0.3f;
    while (BoxVertexCount(size, cell) < kMinBodyMeshVertices) cell *= 0.9f;
    auto mesh = std::make_shared<engine::Mesh>(engine::Mesh::Box(
        size, Segments(size.x, cell), Segments(size.y, cell), Segments(size.z, cell), box.center));
    mesh->name = "BusBody";
    assets.push_back({size, box.center, mesh});
    return mesh;
}

// The body's visible, deformable shell: a fine box mesh over the body's box collider, on the
// collider's own object, so that a front-end shows the mesh in the box's place. The wheels
// are not below it.
void AddBodyMesh(engine::Object& root) {
    for (engine::BoxCollider* box : root.GetComponentsInChildren<engine::BoxCollider>(true)) {
        // The first box that is not a trigger gets the mesh, and the search ends there.
        if (box->isTrigger) continue;
        box->gameObject().AddComponent<engine::MeshFilter>().sharedMesh = BodyMeshAsset(*box);
        return;
    }
}

}  // namespace

// Torque, brakes, springs, dampers and anti-roll bars grow with the mass: twice the default mass
// doubles all five, so the bus accelerates, brakes and sits on its springs much as before. The
// other figures stay unchanged.
BusSpec BusSpecForMass(float mass) {
    BusSpec design;
    // The ratio must be taken before the next line replaces the default mass.
    const float scale = mass / design.mass;
    design.mass = mass;
    design.maxEngineTorque *= scale;
    design.brakeTorque *= scale;
    design.antiRoll *= scale;
    design.spring *= scale;
    design.damper *= scale;
    return design;
}

AiCar& SetUpBus(engine::Object& root, const BusSpec& design) {
    auto* body = root.GetComponent<engine::Rigidbody>();
    if (!body) body = &root.AddComponent<engine::Rigidbody>();
    body->mass = design.mass;
    body->drag = 0.01f;  // air drag, roughly, at bus speeds
    body->angularDrag = 0.1f;

    const std::array<WheelPlace, 4> places{{
        {"FrontLeftWheel", -design.halfTrack, design.frontAxleZ},
        {"FrontRightWheel", design.halfTrack, design.frontAxleZ},
        {"RearLeftWheel", -design.halfTrack, design.rearAxleZ},
        {"RearRightWheel", design.halfTrack, design.rearAxleZ},
    }};
    std::array<kit::WheelComponent*, 4> wheels{};
    std::array<engine::Object*, 4> models{};
    for (std::size_t i = 0; i < places.size(); ++i) {
        wheels[i] = &AddWheel(root, design, places[i]);
        models[i] = &root.engine().CreateObject(std::string(places[i].name) + "Model", &root);
    }
    // Added after the wheels, so that every physics step the wheels record their contacts and
    // powered flags before the vehicle reads them.
    auto& car = root.AddComponent<AiCar>();
    car.FrontLeftWheelCollider = wheels[0];
    car.FrontRightWheelCollider = wheels[1];
    car.RearLeftWheelCollider = wheels[2];
    car.RearRightWheelCollider = wheels[3];
    car.FrontLeftWheelTransform = models[0];
    car.FrontRightWheelTransform = models[1];
    car.RearLeftWheelTransform = models[2];
    car.RearRightWheelTransform = models[3];

    engine::Object& com = root.engine().CreateObject("COM", &root);
    com.transform().SetLocalPosition(design.centerOfMass +
                                     engine::Vector3{0, design.rideHeight, 0});
    car.COM = &com;

    // Four tyre sub-steps drive as five do (every handling figure within 1 %) for four fifths
    // of the wheels' cost; below 6 m/s, where the tyres are stiffest, five.
    car.configureVehicleSubsteps.speedThreshold = 6;
    car.configureVehicleSubsteps.stepsBelowThreshold = 5;
    car.configureVehicleSubsteps.stepsAboveThreshold = 4;

    AddBodyMesh(root);
    SetDrivetrain(car, design);
    SetSounds(car);
    return car;
}

}  // namespace game
