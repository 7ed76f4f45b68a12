#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/prefs/MemoryPrefs.h"

namespace enginetest {

// An engine with an in-memory store and a captured log; scenes are registered per test.
struct EngineFixture {
    engine::MemoryPrefs prefs;
    engine::Engine engine{prefs};
    engine::CaptureSink& logged = engine.log().AddSink<engine::CaptureSink>();

    void Frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) engine.Tick(dt);
    }
    // Runs frames until `seconds` of game time have passed. Game time stands still while the
    // application is paused (an ad on screen), so those frames count with their real time.
    void RunFor(double seconds, float dt = 1.0f / 60.0f) {
        double left = seconds - 1e-9;
        while (left > 0) {
            const double before = engine.time().time;
            const bool paused = engine.paused();
            engine.Tick(dt);
            left -= paused ? dt : engine.time().time - before;
        }
    }
};

}  // namespace enginetest
