#include "game/vehicle/VehicleReadout.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Mesh.h"
#include "engine/Object.h"
#include "engine/ParticleSystem.h"
#include "game/flow/Tags.h"
#include "game/vehicle/AiCar.h"
#include "kit/WheelComponent.h"

namespace game {

AiCar* FindPlayerBus(engine::Engine& engine) {
    if (engine::Object* tagged = engine.FindWithTag(tags::MyPlayer))
        if (auto* car = tagged->GetComponentInChildren<AiCar>()) return car;
    return AiCar::Instance.get();
}

namespace {

WheelSlip SlipOf(const kit::WheelComponent* wheel) {
    // A missing wheel reads the same as one in the air: both slips 0.
    if (!wheel) return {};
    return {wheel->contact.forwardSlip, wheel->contact.sidewaysSlip};
}

}  // namespace

float BodyDent(const AiCar& car) {
    if (!car.originalMeshData) return 0;
    float deepest = 0;
    const auto& original = *car.originalMeshData;
    for (std::size_t i = 0; i < car.deformableMeshFilters.size() && i < original.size(); ++i) {
        const engine::MeshFilter* filter = car.deformableMeshFilters[i].get();
        if (!filter || !filter->sharedMesh) continue;
        const std::span<const engine::Vector3> now = filter->sharedMesh->vertexView();
        const engine::VertexArray& before = original[i].meshVerts;
        for (std::size_t j = 0; j < now.size() && j < before.size(); ++j)
            deepest = std::max(deepest, engine::Distance(now[j], before[j]));
    }
    return deepest;
}

VehicleReadout ReadDriving(const AiCar& car) {
    VehicleReadout r;
    r.speed = car.speed;
    r.engineRPM = car.engineRPM;
    r.gear = car.currentGear + 1;
    r.direction = car.direction;
    r.throttle = car.throttleInput;
    r.brake = car.brakeInput;
    r.steer = car.steerInput;
    r.clutch = car.clutchInput;
    r.handbrake = car.handbrakeInput;
    r.boost = car.boostInput;
    r.grounded = car.isGrounded;
    r.slips = {SlipOf(car.FrontLeftWheelCollider), SlipOf(car.FrontRightWheelCollider),
               SlipOf(car.RearLeftWheelCollider), SlipOf(car.RearRightWheelCollider)};
    return r;
}

VehicleReadout ReadVehicle(const AiCar& car) {
    VehicleReadout r = ReadDriving(car);
    r.dent = BodyDent(car);
    for (const auto& sparkle : car.contactSparkeList)
        if (sparkle && sparkle->isPlaying()) ++r.sparks;
    return r;
}

std::array<float, kTelemetryColumns.size()> TelemetryValues(const AiCar& car) {
    const VehicleReadout r = ReadVehicle(car);
    // The order must match kTelemetryColumns by hand: surplus values fail to compile, but a
    // missing one leaves a trailing 0 and swapped ones go unnoticed.
    return {r.speed,
            r.engineRPM,
            static_cast<float>(r.gear),
            static_cast<float>(r.direction),
            r.throttle,
            r.brake,
            r.steer,
            r.clutch,
            r.handbrake,
            r.boost,
            r.grounded ? 1.0f : 0.0f,
            r.slips[0].forward,
            r.slips[0].sideways,
            r.slips[1].forward,
            r.slips[1].sideways,
            r.slips[2].forward,
            r.slips[2].sideways,
            r.slips[3].forward,
            r.slips[3].sideways,
            r.dent,
            static_cast<float>(r.sparks)};
}

}  // namespace game
