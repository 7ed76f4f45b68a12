#include "runner/Telemetry.h"

#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"

namespace runner {

Telemetry::Telemetry(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {
    if (file_) std::fprintf(file_, "time,scene,x,y,z,rot_x,rot_y,rot_z,speed_kmh\n");
}

Telemetry::~Telemetry() {
    if (file_) std::fclose(file_);
}

void Telemetry::Row(engine::Engine& engine) {
    if (!file_) return;
    std::fprintf(file_, "%.4f,%s", engine.time().time, engine.activeScene().name.c_str());
    const engine::Object* bus = engine.FindWithTag("MyPlayer");
    if (!bus) {
        std::fprintf(file_, ",,,,,,,\n");
        return;
    }
    const engine::Vector3 p = bus->transform().position();
    const engine::Vector3 r = bus->transform().eulerAngles();
    const engine::Rigidbody* body = bus->GetComponent<engine::Rigidbody>();
    const float speed = body ? body->velocity().magnitude() * 3.6f : 0.0f;
    std::fprintf(file_, ",%.3f,%.3f,%.3f,%.2f,%.2f,%.2f,%.2f\n", p.x, p.y, p.z, r.x, r.y, r.z,
                 speed);
}

}  // namespace runner
