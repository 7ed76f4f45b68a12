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
    // Runs frames until `seconds` of game time have passed.
    void RunFor(double seconds, float dt = 1.0f / 60.0f) {
        const double end = engine.time().time + seconds - 1e-9;
        while (engine.time().time < end) engine.Tick(dt);
    }
};

}  // namespace enginetest
