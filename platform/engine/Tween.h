#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Object;

// How a tween's progress maps to its value over one leg, both in [0, 1].
enum class TweenEase {
    linear,
    easeInOutSine,  // slow at both ends: (1 - cos(pi t)) / 2
};

enum class TweenLoop {
    once,      // one leg, then the tween stops at its target and disables itself
    pingPong,  // back and forth between the start and the target, without end
};

// Turns one local Euler angle of its own object from where it stands to a target over a time,
// along an ease curve. It goes the shorter way round between the two angles, so a swing from
// 330 to 30 degrees passes through 0. It starts at its first frame and follows game time, so it
// stands still while the time scale is 0. The other two local angles keep the values they had
// when it started.
class Tween : public Component {
public:
    // Adds a tween to `object` that turns its local angle on `axis` (0 x, 1 y, 2 z) to `to`
    // degrees in `seconds` per leg.
    static Tween& RotateLocalAxis(Object& object, int axis, float to, float seconds);

    int axis = 2;                        // 0 x, 1 y, 2 z
    float to = 0;                        // degrees
    float duration = 1;                  // seconds per leg, > 0
    TweenEase ease = TweenEase::linear;  // read every frame
    TweenLoop loop = TweenLoop::once;

    Tween& SetEase(TweenEase value);
    Tween& SetLoop(TweenLoop value);

    // The eased share of a leg at progress t in [0, 1].
    static float Evaluate(TweenEase ease, float t);
    // The angle in degrees `elapsed` seconds after the start; valid once the tween has started.
    float AngleAt(double elapsed) const;
    bool started() const { return started_; }

    void Update() override;

private:
    void Begin();
    void Apply(float angle);

    bool started_ = false;
    double startTime_ = 0;
    Vector3 base_;  // local Euler angles at the start
    float from_ = 0;
    float target_ = 0;  // `to` brought within 180 degrees of from_
};

}  // namespace engine
