/*
 * Logs the player's bus to a CSV file and words its dent for the run summary. The constructor
 * opens the file and writes the column names, Row appends a line per call and the destructor
 * closes it. All three share file_, and after a failed open each of them does nothing. The header
 * and Row's empty fields both follow kTelemetryColumns, so TelemetryValues has to give as many
 * values, in the same order.
 */
#include "runner/Telemetry.h"

#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicle/AiCar.h"
#include "game/vehicle/VehicleReadout.h"

namespace runner {

std::string BusDentText(engine::Engine& engine) {
    const game::AiCar* car = game::FindPlayerBus(engine);
    if (!car) return "bus dent: no bus";
    char text[64];
    std::snprintf(text, sizeof text, "bus dent %.3f m", game::BodyDent(*car));
    return text;
}

Telemetry::Telemetry(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {
    if (!file_) return;
    std::fprintf(file_, "time,scene,x,y,z,rot_x,rot_y,rot_z,speed_kmh");
    for (std::string_view column : game::kTelemetryColumns)
        std::fprintf(file_, ",%.*s", static_cast<int>(column.size()), column.data());
    std::fprintf(file_, "\n");
}

Telemetry::~Telemetry() {
    if (file_) std::fclose(file_);
}

// Columns without a bus, or without a vehicle controller on it, stay empty.
void Telemetry::Row(engine::Engine& engine) {
    if (!file_) return;
    std::fprintf(file_, "%.4f,%s", engine.time().time, engine.activeScene().name.c_str());
    const engine::Object* bus = engine.FindWithTag("MyPlayer");
    if (bus) {
        const engine::Vector3 p = bus->transform().position();
        const engine::Vector3 r = bus->transform().eulerAngles();
        const engine::Rigidbody* body = bus->GetComponent<engine::Rigidbody>();
        // From m/s to km/h: 10 m/s is logged as 36. A bus without a Rigidbody logs 0, not an empty
        // field.
        const float speed = body ? body->velocity().magnitude() * 3.6f : 0.0f;
        std::fprintf(file_, ",%.3f,%.3f,%.3f,%.2f,%.2f,%.2f,%.2f", p.x, p.y, p.z, r.x, r.y, r.z,
                     speed);
    } else {
        std::fprintf(file_, ",,,,,,,");
    }
    const game::AiCar* car = bus ? bus->GetComponent<game::AiCar>() : nullptr;
    if (car) {
        for (float value : game::TelemetryValues(*car)) std::fprintf(file_, ",%.4g", value);
    } else {
        for (std::size_t i = 0; i < game::kTelemetryColumns.size(); ++i) std::fprintf(file_, ",");
    }
    std::fprintf(file_, "\n");
}

}  // namespace runner
