#include "game/vehicle/BusSetup.h"

#include <array>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"
#include "game/vehicle/AiCar.h"
#include "kit/WheelComponent.h"

namespace game {

namespace {

engine::AudioClipRef Clip(std::string name, float seconds) {
    return std::make_shared<const engine::AudioClip>(engine::AudioClip{std::move(name), seconds});
}

struct WheelPlace {
    const char* name;
    float x, z;
};

kit::WheelComponent& AddWheel(engine::Object& root, const BusSpec& spec, const WheelPlace& place) {
    engine::Object& wheelObject = root.engine().CreateObject(place.name, &root);
    // At rest the suspension sits at its target share, which puts the tyre on the road.
    auto& collider = wheelObject.AddComponent<engine::WheelCollider>();
    collider.radius = spec.wheelRadius;
    collider.mass = spec.wheelMass;
    collider.suspensionDistance = spec.suspensionDistance;
    collider.spring = spec.spring;
    collider.damper = spec.damper;
    collider.targetPosition = 0.5f;
    const float restDrop = (1 - collider.targetPosition) * spec.suspensionDistance;
    const float centre = spec.wheelRadius + restDrop - spec.rideHeight;
    wheelObject.transform().SetLocalPosition({place.x, centre, place.z});
    return wheelObject.AddComponent<kit::WheelComponent>();
}

void SetDrivetrain(AiCar& car, const BusSpec& spec) {
    car.maxEngineTorque = spec.maxEngineTorque;
    car.maxEngineTorqueAtRPM = spec.maxEngineTorqueAtRPM;
    car.minEngineRPM = spec.minEngineRPM;
    car.maxEngineRPM = spec.maxEngineRPM;
    car.gearShiftUpRPM = spec.gearShiftUpRPM;
    car.gearShiftDownRPM = spec.gearShiftDownRPM;
    car.totalGears = spec.totalGears;
    car.finalRatio = spec.finalRatio;
    car.maxspeed = spec.maxspeed;
    car.engineInertia = spec.engineInertia;
    car.brakeTorque = spec.brakeTorque;
    car.antiRollFrontHorizontal = spec.antiRoll;
    car.antiRollRearHorizontal = spec.antiRoll;
    car.steerAngle = spec.steerAngle;
    car.highspeedsteerAngle = spec.highspeedsteerAngle;
    car.highspeedsteerAngleAtspeed = spec.highspeedsteerAngleAtspeed;
    car.steeringHelper = spec.steeringHelper;
}

void SetSounds(AiCar& car) {
    car.audioType = AiCar::AudioType::TwoSource;
    car.engineStartClip = Clip("BusEngineStart", 1.2f);
    car.engineClipHigh = Clip("BusEngineHigh", 2.0f);
    car.engineClipLow = Clip("BusEngineLow", 2.0f);
    car.engineClipIdle = Clip("BusEngineIdle", 2.0f);
}

}  // namespace

BusSpec BusSpecForMass(float mass) {
    BusSpec spec;
    const float scale = mass / spec.mass;
    spec.mass = mass;
    spec.maxEngineTorque *= scale;
    spec.brakeTorque *= scale;
    spec.antiRoll *= scale;
    spec.spring *= scale;
    spec.damper *= scale;
    return spec;
}

AiCar& SetUpBus(engine::Object& root, const BusSpec& spec) {
    auto* body = root.GetComponent<engine::Rigidbody>();
    if (!body) body = &root.AddComponent<engine::Rigidbody>();
    body->mass = spec.mass;
    body->drag = 0.01f;  // air drag, roughly, at bus speeds
    body->angularDrag = 0.1f;

    const std::array<WheelPlace, 4> places{{
        {"FrontLeftWheel", -spec.halfTrack, spec.frontAxleZ},
        {"FrontRightWheel", spec.halfTrack, spec.frontAxleZ},
        {"RearLeftWheel", -spec.halfTrack, spec.rearAxleZ},
        {"RearRightWheel", spec.halfTrack, spec.rearAxleZ},
    }};
    std::array<kit::WheelComponent*, 4> wheels{};
    std::array<engine::Object*, 4> models{};
    for (std::size_t i = 0; i < places.size(); ++i) {
        wheels[i] = &AddWheel(root, spec, places[i]);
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
    com.transform().SetLocalPosition(spec.centerOfMass);
    car.COM = &com;

    SetDrivetrain(car, spec);
    SetSounds(car);
    return car;
}

}  // namespace game
