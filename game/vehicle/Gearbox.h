#pragma once

#include <vector>

namespace game {

// One forward gear.
struct Gear {
    float maxRatio = 0;              // gear ratio
    int maxSpeed = 0;                // km/h, the gear's top speed
    int targetSpeedForNextGear = 0;  // km/h from which the automatic box shifts up
    void SetGear(float ratio, int speed, int targetSpeed);
};

// What a transmission is built as: its gear table, the final drive, how long a change takes and
// where the automatic box shifts.
struct GearboxSettings {
    static constexpr int kMaxGears = 8;  // the gear table knows 1 to 8 gears

    std::vector<Gear> gears;          // forward gears, first gear at 0; built from the two below
    int totalGears = 6;               // 1 to kMaxGears
    float finalRatio = 3.23f;         // final drive ratio, > 0
    float gearShiftingDelay = 0.35f;  // s a change takes, >= 0
    float gearShiftingThreshold = 0.75f;  // share of the top speed for up-shift speeds, [0.25, 1]
    float clutchInertia = 0.25f;          // clutch position at full throttle from rest, [0, 1]
    float gearShiftUpRPM = 5250;          // RPM from which the automatic box shifts up, > 0
    float gearShiftDownRPM = 3000;        // RPM below which it shifts down, < gearShiftUpRPM
    bool semiAutomaticGear = false;       // the driver shifts, the clutch stays automatic
};

// The gear engaged and the change under way.
struct GearboxState {
    int currentGear = 0;  // index into gears, [0, totalGears); reverse is stored as 0 too
    int direction = 1;    // 1 forward, -1 reverse, 0 neutral
    bool NGear = false;   // neutral held by the driver
    bool changingGear = false;
    bool canGoReverseNow = false;
    float launched = 0;  // [0, 1], how long the accelerator has been held
};

// The transmission and the clutch: the gear table, the gear engaged and the change under way,
// the automatic box's shift points and the automatic clutch. A change itself takes
// gearShiftingDelay; whoever runs it calls Engage at its end.
struct Gearbox : GearboxSettings, GearboxState {
    void ClampThreshold();
    // totalGears gears with the known ratios for that count (all 0 for a count it does not
    // know), top speeds shared out up to maxspeed and up-shift speeds at the threshold's share.
    void BuildGears(float maxspeed);
    int lastGear() const { return static_cast<int>(gears.size()) - 1; }
    float Ratio() const { return gears[currentGear].maxRatio; }
    // The engine speed the wheels' mean RPM makes through the gear engaged and the final drive.
    float DrivenRPM(float wheelRPM) const;

    // The automatic box: up a gear from its up-shift speed at gearShiftUpRPM, down one below
    // the lower gear's up-shift speed at gearShiftDownRPM; never during a change.
    bool WantsUpShift(float speed, float rpm) const;
    bool WantsDownShift(float speed, float rpm) const;
    // Reverse engages on a held brake near rest where allowed, and ends once the brake pedal
    // (which drives in reverse) is let go while not rolling back fast: the gear to change to
    // (-1 reverse, 0 first), or kNoShift.
    static constexpr int kNoShift = -2;
    int ReverseShift(float brake, float throttle, float forwardVelocity) const;
    // Reverse needs the vehicle almost at rest with the brake let go, unless always allowed.
    void UpdateReverseAllowed(bool always, float brake, float speed, float forwardVelocity);
    void Engage(int gear);
    void UpdateLaunched(float throttle, float dt);

    // The automatic clutch's next position (1 fully open): open during a change, biting from a
    // standstill once the accelerator has been held a while, open while the rev limiter cuts
    // the throttle, the handbrake is pulled or neutral is held.
    float StepClutch(float clutch, float dt, float wheelRPM, float speed, float throttle,
                     bool cutGas, float handbrake) const;
};

}  // namespace game
