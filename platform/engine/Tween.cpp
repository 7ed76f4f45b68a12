/*
 * Turns one local angle over time, working it out afresh from the elapsed game time on each Update
 * instead of adding steps, so uneven frames build up no error. The first Update captures the start
 * through Begin, which AngleAt and Apply then rely on. The setters return the tween so that calls
 * can be chained.
 */
#include "engine/Tween.h"

#include <cassert>
#include <cmath>

#include "engine/Object.h"
#include "engine/PortableMath.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace engine {

namespace {

float& AxisOf(Vector3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

}  // namespace

Tween& Tween::RotateLocalAxis(Object& object, int axis, float to, float seconds) {
    assert(axis >= 0 && axis <= 2 && "a tween turns about x, y or z");
    assert(seconds > 0 && "a tween leg takes some time");
    Tween& tween = object.AddComponent<Tween>();
    tween.axis = axis;
    tween.to = to;
    tween.duration = seconds;
    return tween;
}

Tween& Tween::SetEase(TweenEase value) {
    ease = value;
    return *this;
}

Tween& Tween::SetLoop(TweenLoop value) {
    loop = value;
    return *this;
}

float Tween::Evaluate(TweenEase ease, float t) {
    t = Clamp01(t);
    switch (ease) {
        case TweenEase::easeInOutSine:
            return (1.0f - portable::Cos(kPi * t)) / 2.0f;
        case TweenEase::linear:
            break;
    }
    return t;
}

float Tween::AngleAt(double elapsed) const {
    double progress = elapsed / duration;
    if (loop == TweenLoop::once) {
        progress = std::min(progress, 1.0);
    } else {
        const double leg = std::floor(progress);
        progress -= leg;
        // Odd legs run backwards: with a duration of 2, 2.5 seconds give 1.25, so leg 1 at 0.25,
        // which becomes 0.75.
        if (static_cast<long long>(leg) % 2 == 1) progress = 1.0 - progress;
    }
    return LerpUnclamped(from_, target_, Evaluate(ease, static_cast<float>(progress)));
}

void Tween::Update() {
    if (!started_) Begin();
    const double elapsed = time().time - startTime_;
    Apply(AngleAt(elapsed));
    // Disabling comes after Apply, so the last frame still lands on the target, progress being
    // capped at 1.
    if (loop == TweenLoop::once && elapsed >= duration) SetEnabled(false);
}

// The start is taken at the first frame rather than when the tween is added, so a tween added
// inside a fixed step still begins from the frame's own clock.
void Tween::Begin() {
    started_ = true;
    startTime_ = time().time;
    base_ = transform().localEulerAngles();
    from_ = AxisOf(base_, axis);
    // Going from 330 to 30 the difference is +60, so the target is 390 and the interpolation never
    // turns back through 180.
    target_ = from_ + DeltaAngle(from_, to);
}

void Tween::Apply(float angle) {
    // Starts from the saved angles because Euler angles read back from a rotation may come out as
    // a different, equivalent triple.
    Vector3 euler = base_;
    AxisOf(euler, axis) = angle;
    transform().SetLocalEulerAngles(euler);
}

}  // namespace engine
