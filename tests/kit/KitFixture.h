/*
 * Gives each kit test its own engine with in-memory preferences, resets the kit's singletons
 * before the test, and helps it load a scene and advance it in ticks of 0.02 s.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/Engine.h"
#include "engine/prefs/MemoryPrefs.h"
#include "kit/InputSource.h"
#include "kit/VehicleRegistry.h"
#include "kit/VehicleSettings.h"

namespace kittest {

// An engine whose scene a test builds, with the kit's globals fresh for every test.
class KitTest : public ::testing::Test {
protected:
    // Must stay declared before the engine, which is built from it and is destroyed first.
    engine::MemoryPrefs prefs;
    engine::Engine engine{prefs};

    KitTest() {
        kit::VehicleSettings::Reset();
        kit::InputSource::Instance().Reset();
        kit::VehicleRegistry::Instance().Reset();
    }
    // Runs before the members are destroyed, so the registry is reset while the engine still
    // exists.
    ~KitTest() override { kit::VehicleRegistry::Instance().Reset(); }

    // One tick has already run when this returns, so later Steps counts come on top of it.
    void Load(std::function<void(engine::Engine&)> builder) {
        engine.LoadScene(engine.RegisterScene("Kit", std::move(builder)));
        engine.Tick(0.02f);
    }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) engine.Tick(0.02f);
    }
};

}  // namespace kittest
