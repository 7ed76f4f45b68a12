/*
 * Gives the kit tests a shared base with a private engine, shortcuts to its kit services, and
 * helpers that load a scene and advance it in 0.02 s ticks.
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

// An engine whose scene a test builds; its kit services are fresh with it.
class KitTest : public ::testing::Test {
protected:
    // Must stay ahead of the engine, which is constructed from it.
    engine::MemoryPrefs prefs;
    engine::Engine engine{prefs};

    kit::VehicleSettings& settings() { return kit::VehicleSettings::Of(engine); }
    kit::InputSource& inputSource() { return kit::InputSource::Of(engine); }
    kit::VehicleRegistry& registry() { return kit::VehicleRegistry::Of(engine); }

    // The first tick runs before this returns.
    void Load(std::function<void(engine::Engine&)> builder) {
        engine.LoadScene(engine.RegisterScene("Kit", std::move(builder)));
        engine.Tick(0.02f);
    }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) engine.Tick(0.02f);
    }
};

}  // namespace kittest
