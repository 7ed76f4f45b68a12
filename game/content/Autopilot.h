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

    // Its own pace: a bus with measured figures (HandlingFigures) takes the line's slow sections
    // at its own grip and brakes for them at its own deceleration; false drives the line's
    // speeds as they stand, braking at plannedDeceleration.
    bool ownPace = true;
    float lineLateralG = 0.22f;  // g the line's speeds ask of a bus round its curves
    float cornerShare = 0.37f;   // of the bus's measured lateral limit it corners at
    float brakeShare = 0.4f;     // of its measured full-brake deceleration it plans on
    float radiusSpan = 8;        // m either side of a point over which the line's curve is taken
    float kickerRise = 0.1f;     // m of rise per metre of line that marks a kicker's ramp
    float runUp = 60;            // m before a kicker, and up it, where the line's speeds hold
};

// An outside driver for a vehicle (its externalController path) that follows a course's
// DrivingLine: it steers by pure pursuit of a point ahead on the line, paces itself by the
// waypoints' target speeds and brakes early enough for slower points ahead. The line's speeds
// are set for a bus cornering at lineLateralG; a bus with measured figures drives them faster or
// slower by its own grip (never faster than its grip allows on the line's curve there) and brakes
// for them on its own deceleration, except on a kicker and its run-up, where the speed the jump is
// built for holds and is come down to as the line plans it. When the
// vehicle is moved (put back on a checkpoint) or strays from the line, it picks up the nearest
// point of the line again and carries on from there. It stops with the vehicle's door ("BusDoor")
// beside each parking bay of the line that lies ahead, stands there a while and drives on.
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
    // The speed it drives for on reaching each point of the line, km/h.
    std::vector<float> pace() const;
    // The deceleration its braking before a slower point counts on, m/s².
    float plannedDeceleration() const { return deceleration_; }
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
    void PreparePace();
    std::vector<bool> HeldForJumps() const;
    float RadiusAt(std::size_t point) const;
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
    std::vector<float> pace_;   // the speed to be doing on reaching each point, m/s
    std::vector<bool> held_;    // on a kicker or its run-up; empty when driving the line's pace
    float deceleration_ = 0;    // m/s², what braking before a slower point counts on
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
