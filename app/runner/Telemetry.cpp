/*
 * Writes a run's telemetry as CSV and words the bus dent line of the summary. The constructor
 * writes the header and Row adds one line per call, so the two must keep the same columns in the
 * same order: nine fixed ones, then those of kTelemetryColumns. A missing file or an earlier
 * failure turns Row into a no-op.
 */
#include "runner/Telemetry.h"

#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/Tags.h"
#include "game/vehicle/AiCar.h"
#include "game/vehicle/VehicleReadout.h"
#include "kit/SpeedUnits.h"

namespace runner {

std::string BusDentText(engine::Engine& engine) {
    const game::AiCar* car = game::FindPlayerBus(engine);
    if (!car) return "bus dent: no bus";
    // Room for the largest float: 9 characters of text, a sign, 39 digits, ".000" and " m" make
    // 55, plus the terminator.
    char text[64];
    std::snprintf(text, sizeof text, "bus dent %.3f m", game::BodyDent(*car));
    return text;
}

Telemetry::Telemetry(const std::string& path) : file_(path) {
    std::FILE* out = file_.stream();
    if (!out) return;
    std::fprintf(out, "time,scene,x,y,z,rot_x,rot_y,rot_z,speed_kmh");
    // A string_view need not end in a null, so its length is passed as the precision, which printf
    // takes as an int.
    for (std::string_view column : game::kTelemetryColumns)
        std::fprintf(out, ",%.*s", static_cast<int>(column.size()), column.data());
    std::fprintf(out, "\n");
    file_.Check();
}

std::string Telemetry::Message() const {
    return "cannot write the telemetry file " + file_.path() + " (" + file_.problem() + ")";
}

// Columns without a bus, or without a vehicle controller on it, stay empty.
void Telemetry::Row(engine::Engine& engine) {
    std::FILE* out = file_.stream();
    if (!out || !file_.ok()) return;
    std::fprintf(out, "%.4f,%s", engine.time().time, engine.activeScene().name.c_str());
    const engine::Object* bus = engine.FindWithTag(game::tags::MyPlayer);
    if (bus) {
        const engine::Vector3 p = bus->transform().position();
        const engine::Vector3 r = bus->transform().eulerAngles();
        const engine::Rigidbody* body = bus->GetComponent<engine::Rigidbody>();
        // Speed along all three axes, so falling counts too; 10 m/s is written as 36.00. A bus
        // without a body gets 0, not an empty column.
        const float speed = body ? body->velocity().magnitude() * kit::kKmhPerMs : 0.0f;
        std::fprintf(out, ",%.3f,%.3f,%.3f,%.2f,%.2f,%.2f,%.2f", p.x, p.y, p.z, r.x, r.y, r.z,
                     speed);
    } else {
        // Seven empty fields, one for each of the position, rotation and speed columns.
        std::fprintf(out, ",,,,,,,");
    }
    const game::AiCar* car = bus ? bus->GetComponent<game::AiCar>() : nullptr;
    if (car) {
        for (float value : game::TelemetryValues(*car)) std::fprintf(out, ",%.4g", value);
    } else {
        for (std::size_t i = 0; i < game::kTelemetryColumns.size(); ++i) std::fprintf(out, ",");
    }
    std::fprintf(out, "\n");
    file_.Check();
}

}  // namespace runner
