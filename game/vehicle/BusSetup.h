#pragma once

#include "engine/Math.h"

namespace engine {
class Object;
}

namespace game {

class AiCar;

// What makes one bus differ from another. The bus root's origin is the point of the road under
// the body's bottom centre at rest, so a bus put on a road mark stands on its wheels there; X
// right, Z forward. The centre of mass is given from the body's bottom, rideHeight higher.
struct BusSpec {
    float mass = 12000;        // kg
    float rideHeight = 0.35f;  // m from the road up to the body's bottom, standing at rest
    // Wheels.
    float wheelRadius = 0.5f;                       // m
    float wheelMass = 80;                           // kg, for the spin inertia
    float frontAxleZ = 3.2f;                        // m
    float rearAxleZ = -2.8f;                        // m
    float halfTrack = 1.05f;                        // m, from the middle to a wheel's centre
    float suspensionDistance = 0.25f;               // m
    float spring = 150000;                          // N/m
    float damper = 28000;                           // N s/m
    engine::Vector3 centerOfMass{0, 1.15f, -0.5f};  // m: 1.5 m above the road, behind the middle
    // Engine and gearbox.
    float maxEngineTorque = 1800;       // N m
    float maxEngineTorqueAtRPM = 1400;  // RPM
    float minEngineRPM = 600;           // RPM
    float maxEngineRPM = 2500;          // RPM
    float gearShiftUpRPM = 2040;        // RPM
    float gearShiftDownRPM = 1180;      // RPM
    float engineInertia = 0.1f;         // s, so that the engine speed follows the wheels closely
    int totalGears = 6;
    // Top gear reaches the top speed well short of the rev limiter, and every gear its up-shift
    // speed, which the engine speed rather than the gear table decides.
    float finalRatio = 4.19f;
    float maxspeed = 90;      // km/h, top speed
    float reverseSpeed = 16;  // km/h, top speed in reverse
    // Brakes and handling.
    float brakeTorque = 10000;  // N m per wheel at full pedal
    // N per unit of travel difference, both axles. The bars push the body itself, so stiff ones
    // would hold up a bus that ought to lean and, far too fast, tip over.
    float antiRoll = 10900;
    float steerAngle = 40;                  // degrees at standstill
    float highspeedsteerAngle = 8;          // degrees at highspeedsteerAngleAtspeed
    float highspeedsteerAngleAtspeed = 90;  // km/h
    // The steering aid's yaw push outruns what a long bus turns at full lock and low speed, and
    // the tyres turn the surplus into speed: a coasting bus would speed up in a tight circle.
    bool steeringHelper = false;
    // Tyres: scales the peak and the sliding grip of every tyre, forward and sideways.
    float grip = 1;
    // Slip angle (radians) of the tyres' most sideways grip: a stiff bus tyre, which answers the
    // steering and stops the turn soon after the steering is back at the centre.
    float sidewaysPeakSlip = 0.12f;
};

// The default bus made `mass` kg heavy: engine torque, brakes, anti-roll bars, springs and
// dampers grow with the mass, so that every bus pulls away, stops and rides alike.
BusSpec BusSpecForMass(float mass);

// The least number of vertices of a bus's body mesh, so that dents have vertices to move.
inline constexpr int kMinBodyMeshVertices = 2000;

// Turns a bus root (a Rigidbody on it, the body's box collider on a child) into a vehicle:
// four wheel objects with a WheelCollider and a kit::WheelComponent each, their visual models,
// a "COM" marker, the engine sounds, a deformable body mesh of the body box's shape (a mesh
// filter on the collider's object) and an AiCar with the design's values. Call it from a scene
// builder (or on an inactive root): the parts must all be there before the bus wakes.
AiCar& SetUpBus(engine::Object& root, const BusSpec& design = {});

}  // namespace game
