/*
 * Turns the JSON text of the garage's buses into BusDesign values. ParseBuses hands ReadBuses to
 * data::ReadDocument; ReadBuses calls ReadBus for each entry, and that passes one Fields object
 * through the group readers, which fill the same BusSpec. Single values are checked against a
 * range as they are read, and rules between values afterwards, by throwing a DataError with the
 * JSON path. Some ranges depend on values read earlier, so the order of reading matters.
 */
#include <cstdint>
#include <cstdio>

#include "game/content/CourseData.h"
#include "game/content/JsonFields.h"
#include "game/vehicle/AiCar.h"

namespace game::content {

namespace {

using data::DataError;
using data::Fields;
using Json = nlohmann::json;

// Takes its limits from design.size, which must be read first: a bus 12 m long and 2.5 m wide may
// have its front axle at 0 to 6, its rear axle at -6 to 0 and a halfTrack of up to 1.25.
void ReadWheels(Fields& bus, const BusDesign& design, BusSpec& build) {
    Fields wheels = bus.Nested("wheels");
    build.wheelRadius = wheels.Number("radius", 0.2, 1.5);
    build.wheelMass = wheels.Number("mass", 10, 500);
    build.frontAxleZ = wheels.Number("frontAxle", 0, design.size.z / 2);
    build.rearAxleZ = wheels.Number("rearAxle", -design.size.z / 2, 0);
    build.halfTrack = wheels.Number("halfTrack", 0.3, design.size.x / 2);
    wheels.Finish();
    // The ranges alone would let both axles sit at 0. Axles at 0.9 and -1 are 1.9 m apart and are
    // refused.
    if (build.frontAxleZ - build.rearAxleZ < 2)
        throw DataError(wheels.path(), "the axles must stand at least 2 m apart");
}

void ReadSuspension(Fields& bus, BusSpec& build) {
    Fields suspension = bus.Nested("suspension");
    build.suspensionDistance = suspension.Number("travel", 0.05, 1);
    build.spring = suspension.Number("spring", 1000, 2e6);
    build.damper = suspension.Number("damper", 100, 5e5);
    build.rideHeight = suspension.Number("rideHeight", 0, 1.5);
    suspension.Finish();
}

void ReadEngine(Fields& bus, BusSpec& build) {
    Fields engine = bus.Nested("engine");
    build.maxEngineTorque = engine.Number("torque", 100, 20000);
    build.maxEngineTorqueAtRPM = engine.Number("torqueAtRpm", 300, 8000);
    build.minEngineRPM = engine.Number("minRpm", 300, 3000);
    build.maxEngineRPM = engine.Number("maxRpm", 1000, 10000);
    build.gearShiftUpRPM = engine.Number("shiftUpRpm", 300, 10000);
    build.gearShiftDownRPM = engine.Number("shiftDownRpm", 300, 10000);
    build.engineInertia = engine.Number("inertia", 0.01, 2);
    engine.Finish();
    // Each speed can be within its own range and still be out of order, such as shiftDownRpm 5000
    // with shiftUpRpm 2000. Equal neighbours are refused too.
    if (!(build.minEngineRPM < build.gearShiftDownRPM &&
          build.gearShiftDownRPM < build.gearShiftUpRPM &&
          build.gearShiftUpRPM < build.maxEngineRPM))
        throw DataError(engine.path(),
                        "the speeds must rise: minRpm < shiftDownRpm < shiftUpRpm < maxRpm");
}

void ReadGearbox(Fields& bus, BusSpec& build) {
    Fields gearbox = bus.Nested("gearbox");
    build.totalGears = gearbox.Integer("gears", 1, AiCar::kMaxGears);
    build.finalRatio = gearbox.Number("finalRatio", 1, 20);
    gearbox.Finish();
}

void ReadHandling(Fields& bus, BusSpec& build) {
    Fields handling = bus.Nested("handling");
    build.brakeTorque = handling.Number("brakeTorque", 500, 1e5);
    build.antiRoll = handling.Number("antiRoll", 0, 5e5);
    build.steerAngle = handling.Number("steerAngle", 10, 60);
    // steerAngle is read first because it caps this one: with 40 there, 1 to 40 is accepted here.
    build.highspeedsteerAngle = handling.Number("highSpeedSteerAngle", 1, build.steerAngle);
    build.highspeedsteerAngleAtspeed = handling.Number("highSpeedSteerAtSpeed", 20, 250);
    build.grip = handling.Number("grip", 0.3, 2);
    handling.Finish();
}

engine::Color ReadColour(Fields& bus) {
    const engine::Vector3 rgb = bus.Vector("colour", 0, 1);
    return {rgb.x, rgb.y, rgb.z, 1};
}

// FNV-1a over the bus's fields in key order, leaving out those that do not change how it drives.
std::string DesignOf(const Json& value) {
    // Works on a copy, since erasing keys must not change the caller's document. Numbers are
    // hashed as dump writes them, so changing 12 to 12.0 gives another design although the value
    // is equal.
    Json build = value;
    for (const char* look : {"name", "price", "colour"}) build.erase(look);
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : build.dump()) {
        // The cast keeps a byte above 127 from being sign-extended into the upper bits of the hash
        // where char is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // Sixteen hex digits and the closing zero; small hashes are padded, so the text has the same
    // length for every bus.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

BusDesign ReadBus(const Json& value, const std::string& path) {
    Fields bus(value, path);
    BusDesign design;
    design.name = bus.Text("name");
    design.price = bus.Integer("price", 0, 1000000);
    design.colour = ReadColour(bus);
    design.size = bus.Vector("size", 1, 25);
    BusSpec& build = design.build;
    build.mass = bus.Number("mass", 1000, 60000);
    build.maxspeed = bus.Number("topSpeed", 20, 250);
    build.reverseSpeed = bus.Number("reverseSpeed", 3, 60);
    // The bound is half the largest size allowed, 25 m, not half of this bus's own.
    build.centerOfMass = bus.Vector("centerOfMass", -12.5, 12.5);
    ReadWheels(bus, design, build);
    ReadSuspension(bus, build);
    ReadEngine(bus, build);
    ReadGearbox(bus, build);
    ReadHandling(bus, build);
    bus.Finish();
    design.design = DesignOf(value);
    return design;
}

std::vector<BusDesign> ReadBuses(const Json& document) {
    Fields fields(document, "");
    // The same count as minimum and maximum: the list must hold exactly kBusCount buses.
    const Json& list = fields.Array("buses", kBusCount, kBusCount);
    fields.Finish();
    std::vector<BusDesign> buses;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string path = "/buses/" + std::to_string(i);
        buses.push_back(ReadBus(list[i], path));
        // Prices must rise strictly along the list, so two buses at the same price are an error,
        // reported at the later one. A throw here or in ReadBus leaves before the return, so no
        // partial list is handed back.
        if (i > 0 && buses[i].price <= buses[i - 1].price)
            throw DataError(path + "/price", "must be above the price of the bus before");
    }
    return buses;
}

}  // namespace

BusesResult ParseBuses(std::string_view text, const std::string& file) {
    BusesResult result;
    result.error = data::ReadDocument(text, file, ReadBuses, result.buses);
    return result;
}

}  // namespace game::content
