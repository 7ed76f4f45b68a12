#pragma once

#include <cstddef>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "game/content/DrivingLine.h"

namespace game {
class AiCar;
}

namespace game::content {

// How the autopilot drives; the defaults suit the game's buses.
struct AutopilotTuning {
    float lookAheadMin = 6;            // m, pursuit distance at a standstill
    float lookAheadPerSpeed = 0.8f;    // m of pursuit distance per m/s of speed
    float lookAheadMax = 28;           // m
    float plannedDeceleration = 2.5f;  // m/s², what braking before a slower point counts on
    float reactionTime = 0.6f;         // s of driving on before the brakes bite
    float brakeHorizon = 250;          // m of the line ahead checked for slower points
    float throttleBand = 6;            // km/h below the target at which the throttle is full
    float coastBand = 2;               // km/h above the target before the brakes come on
    float brakeBand = 10;              // km/h above the target (past coastBand) for full brake
    float restBrake = 0.85f;           // brake cap near rest: a full pedal there selects reverse
    float offLine = 8;  // m from the line beyond which the nearest point is sought again
    float jump = 4;     // m moved in one step that counts as being put somewhere else
    bool stopInBays = true;
    float dwell = 3;      // s stood still in a parking bay before driving on
    float stopReach = 3;  // m either side of a bay's stop that count as stopped there
};

// An outside driver for a vehicle (its externalController path) that follows a course's
// DrivingLine: it steers by pure pursuit of a point ahead on the line, paces itself by the
// waypoints' target speeds and brakes early enough for slower points ahead. When the vehicle is
// moved (put back on a checkpoint) or strays from the line, it picks up the nearest point of the
// line again and carries on from there. It stops with the vehicle's door ("BusDoor") beside each
// parking bay of the line that lies ahead, stands there a while and drives on.
//
// It goes on the vehicle's root object, next to the AiCar, and works in the physics step: the
// values it writes pass through the vehicle's per-frame overrides before the next step uses
// them. It draws no random numbers and allocates nothing once started.
class Autopilot : public engine::Component {
public:
    engine::Ref<DrivingLine> line;
    AutopilotTuning tuning;

    void Start() override;
    void FixedUpdate() override;

    // Where it stands on the line: the segment from point `segment()` to the next one.
    std::size_t segment() const { return segment_; }
    // Horizontal distance from the rear axle to the line, m (the last step's).
    float crossTrackError() const { return crossTrack_; }
    // The speed it aimed for in the last step, km/h.
    float targetSpeed() const { return target_; }
    // How often it had to find its place on the line again.
    int recoveries() const { return recoveries_; }
    // Bays it has stood in or driven past.
    std::size_t baysDone() const { return nextStop_; }

private:
    struct Projection {
        std::size_t segment = 0;
        float t = 0;         // share of the segment, may run past its end on the last one
        float distance = 0;  // horizontally from the point to the projection
        float height = 0;    // weighted height difference beyond the usual one
    };

    void Prepare();
    void PrepareStops();
    engine::Vector3 Reference() const;
    Projection Project(engine::Vector3 point, std::size_t segment) const;
    Projection Nearest(engine::Vector3 point) const;
    float Along(const Projection& p) const;
    void FindPlace(engine::Vector3 reference);
    void ServeStops(float speed);
    void Advance(engine::Vector3 reference);
    engine::Vector3 PointAhead(float distance) const;
    float SteerTowards(engine::Vector3 target, engine::Vector3 reference) const;
    float PlanSpeed(float speed) const;
    void Pedals(float speed, float target);
    bool Airborne() const;

    AiCar* car_ = nullptr;
    std::vector<float> along_;  // distance along the line at each point, m
    std::vector<float> stops_;  // where along the line the reference stands in each bay, m
    std::size_t nextStop_ = 0;
    float stoodFor_ = 0;  // s stood still at the next stop
    float wheelbase_ = 6;
    float rearAxleZ_ = 0;
    std::size_t segment_ = 0;
    float t_ = 0;
    float crossTrack_ = 0;
    float target_ = 0;
    int recoveries_ = 0;
    bool placed_ = false;
    engine::Vector3 lastReference_;
};

}  // namespace game::content
