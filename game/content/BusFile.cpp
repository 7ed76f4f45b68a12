#include "game/content/CourseData.h"
#include "game/content/JsonFields.h"

namespace game::content {

namespace {

using data::DataError;
using data::Fields;
using Json = nlohmann::json;

void ReadWheels(Fields& bus, const BusDesign& design, BusSpec& spec) {
    Fields wheels(bus.Object("wheels"), bus.PathOf("wheels"));
    spec.wheelRadius = wheels.Number("radius", 0.2, 1.5);
    spec.wheelMass = wheels.Number("mass", 10, 500);
    spec.frontAxleZ = wheels.Number("frontAxle", 0, design.size.z / 2);
    spec.rearAxleZ = wheels.Number("rearAxle", -design.size.z / 2, 0);
    spec.halfTrack = wheels.Number("halfTrack", 0.3, design.size.x / 2);
    wheels.Finish();
    if (spec.frontAxleZ - spec.rearAxleZ < 2)
        throw DataError(wheels.path(), "the axles must stand at least 2 m apart");
}

void ReadSuspension(Fields& bus, BusSpec& spec) {
    Fields suspension(bus.Object("suspension"), bus.PathOf("suspension"));
    spec.suspensionDistance = suspension.Number("travel", 0.05, 1);
    spec.spring = suspension.Number("spring", 1000, 2e6);
    spec.damper = suspension.Number("damper", 100, 5e5);
    spec.rideHeight = suspension.Number("rideHeight", 0, 1.5);
    suspension.Finish();
}

void ReadEngine(Fields& bus, BusSpec& spec) {
    Fields engine(bus.Object("engine"), bus.PathOf("engine"));
    spec.maxEngineTorque = engine.Number("torque", 100, 20000);
    spec.maxEngineTorqueAtRPM = engine.Number("torqueAtRpm", 300, 8000);
    spec.minEngineRPM = engine.Number("minRpm", 300, 3000);
    spec.maxEngineRPM = engine.Number("maxRpm", 1000, 10000);
    spec.gearShiftUpRPM = engine.Number("shiftUpRpm", 300, 10000);
    spec.gearShiftDownRPM = engine.Number("shiftDownRpm", 300, 10000);
    spec.engineInertia = engine.Number("inertia", 0.01, 2);
    engine.Finish();
    if (!(spec.minEngineRPM < spec.gearShiftDownRPM &&
          spec.gearShiftDownRPM < spec.gearShiftUpRPM && spec.gearShiftUpRPM < spec.maxEngineRPM))
        throw DataError(engine.path(),
                        "the speeds must rise: minRpm < shiftDownRpm < shiftUpRpm < maxRpm");
}

void ReadGearbox(Fields& bus, BusSpec& spec) {
    Fields gearbox(bus.Object("gearbox"), bus.PathOf("gearbox"));
    spec.totalGears = gearbox.Integer("gears", 1, 12);
    spec.finalRatio = gearbox.Number("finalRatio", 1, 20);
    gearbox.Finish();
}

void ReadHandling(Fields& bus, BusSpec& spec) {
    Fields handling(bus.Object("handling"), bus.PathOf("handling"));
    spec.brakeTorque = handling.Number("brakeTorque", 500, 1e5);
    spec.antiRoll = handling.Number("antiRoll", 0, 5e5);
    spec.steerAngle = handling.Number("steerAngle", 10, 60);
    spec.highspeedsteerAngle = handling.Number("highSpeedSteerAngle", 1, spec.steerAngle);
    spec.highspeedsteerAngleAtspeed = handling.Number("highSpeedSteerAtSpeed", 20, 250);
    spec.grip = handling.Number("grip", 0.3, 2);
    handling.Finish();
}

engine::Color ReadColour(Fields& bus) {
    const engine::Vector3 rgb = bus.Vector("colour", 0, 1);
    return {rgb.x, rgb.y, rgb.z, 1};
}

BusDesign ReadBus(const Json& value, const std::string& path) {
    Fields bus(value, path);
    BusDesign design;
    design.name = bus.Text("name");
    design.price = bus.Integer("price", 0, 1000000);
    design.colour = ReadColour(bus);
    design.size = bus.Vector("size", 1, 25);
    BusSpec& spec = design.spec;
    spec.mass = bus.Number("mass", 1000, 60000);
    spec.maxspeed = bus.Number("topSpeed", 20, 250);
    spec.centerOfMass = bus.Vector("centerOfMass", -12.5, 12.5);
    ReadWheels(bus, design, spec);
    ReadSuspension(bus, spec);
    ReadEngine(bus, spec);
    ReadGearbox(bus, spec);
    ReadHandling(bus, spec);
    bus.Finish();
    return design;
}

std::vector<BusDesign> ReadBuses(const Json& document) {
    Fields fields(document, "");
    const Json& list = fields.Array("buses", kBusCount, kBusCount);
    fields.Finish();
    std::vector<BusDesign> buses;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string path = "/buses/" + std::to_string(i);
        buses.push_back(ReadBus(list[i], path));
        if (i > 0 && buses[i].price <= buses[i - 1].price)
            throw DataError(path + "/price", "must be above the price of the bus before");
    }
    return buses;
}

}  // namespace

BusesResult ParseBuses(std::string_view text, const std::string& file) {
    BusesResult result;
    try {
        result.buses = ReadBuses(data::ParseDocument(text));
    } catch (const DataError& e) {
        result.error = data::Describe(file, e);
    }
    return result;
}

}  // namespace game::content
