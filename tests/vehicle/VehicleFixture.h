#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/wheel/WheelCollider.h"
#include "game/vehicle/AiCar.h"
#include "game/vehicle/BusSetup.h"
#include "game/vehicle/Deck.h"
#include "kit/InputSource.h"
#include "kit/VehicleRegistry.h"
#include "kit/VehicleSettings.h"
#include "kit/WheelComponent.h"

namespace vehicletest {

inline constexpr float kDeckTop = 10;
inline constexpr float kStep = 0.02f;  // one physics step per frame

// A bus root as the level scenes make it: a Rigidbody and the body's box collider, its bottom
// rideHeight above the root's origin, on a child tagged "Player"; standing on the road at `road`.
inline engine::Object& NewBusRoot(engine::Engine& e, engine::Vector3 road) {
    engine::Object& root = e.CreateObject("Bus");
    root.SetTag("MyPlayer");
    root.transform().SetPosition(road);
    root.AddComponent<engine::Rigidbody>();
    engine::Object& body = e.CreateObject("Body", &root);
    body.SetTag("Player");
    auto& box = body.AddComponent<engine::BoxCollider>();
    box.center = {0, game::BusSpec{}.rideHeight + 1.6f, 0};
    box.size = {2.55f, 3.2f, 12};
    return root;
}

// A vehicle with every AiCar default on car-sized wheels (0.3 m): 1400 kg, 2.6 m wheelbase.
inline game::AiCar& BuildDefaultCar(engine::Engine& e, engine::Vector3 position) {
    engine::Object& root = e.CreateObject("Car");
    root.transform().SetPosition(position);
    root.AddComponent<engine::Rigidbody>().mass = 1400;
    engine::Object& body = e.CreateObject("Body", &root);
    body.transform().SetLocalPosition({0, 0.3f + 0.7f, 0});
    body.AddComponent<engine::BoxCollider>().size = {1.8f, 1.4f, 4.4f};
    struct Place {
        const char* name;
        float x, z;
    };
    const Place places[4] = {
        {"FL", -0.8f, 1.3f}, {"FR", 0.8f, 1.3f}, {"RL", -0.8f, -1.3f}, {"RR", 0.8f, -1.3f}};
    kit::WheelComponent* wheels[4];
    for (int i = 0; i < 4; ++i) {
        engine::Object& w = e.CreateObject(places[i].name, &root);
        auto& collider = w.AddComponent<engine::WheelCollider>();
        collider.radius = 0.3f;
        collider.suspensionDistance = 0.2f;
        collider.spring = 30000;
        collider.damper = 3000;
        w.transform().SetLocalPosition({places[i].x, 0.3f + 0.1f, places[i].z});
        wheels[i] = &w.AddComponent<kit::WheelComponent>();
    }
    auto& car = root.AddComponent<game::AiCar>();
    car.FrontLeftWheelCollider = wheels[0];
    car.FrontRightWheelCollider = wheels[1];
    car.RearLeftWheelCollider = wheels[2];
    car.RearRightWheelCollider = wheels[3];
    engine::Object& com = e.CreateObject("COM", &root);
    com.transform().SetLocalPosition({0, 0.5f, 0});
    car.COM = &com;
    return car;
}

// An engine with a deck and whatever vehicles a test builds on it, stepped one physics step per
// frame. The kit's global settings, input source and registry start fresh for every test, with
// the scripted controller selected.
class DriveTest : public ::testing::Test {
protected:
    engine::MemoryPrefs prefs;
    engine::Engine engine{prefs};
    engine::CaptureSink& logged = engine.log().AddSink<engine::CaptureSink>();
    game::AiCar* car = nullptr;

    DriveTest() { settings().controllerType = kit::ControllerType::Scripted; }

    kit::VehicleSettings& settings() { return kit::VehicleSettings::Of(engine); }

    // Builds the scene and runs its first frame.
    void Load(std::function<void(engine::Engine&)> builder) {
        engine.LoadScene(engine.RegisterScene("Drive", std::move(builder)));
        engine.Tick(kStep);
    }
    void LoadBus(const game::BusSpec& design = {}, game::DeckSpec deck = {}, float z = -150) {
        Load([this, design, deck, z](engine::Engine& e) {
            game::BuildDeck(e, deck);
            car = &game::SetUpBus(NewBusRoot(e, {0, game::DeckHeightAt(deck, z), z}), design);
        });
    }
    // The default car; `tweak` sets its fields before it wakes.
    void LoadCar(std::function<void(game::AiCar&)> tweak = {}, game::DeckSpec deck = {}) {
        Load([this, deck, tweak](engine::Engine& e) {
            game::BuildDeck(e, deck);
            car = &BuildDefaultCar(e, {0, game::DeckHeightAt(deck, -150), -150});
            if (tweak) tweak(*car);
        });
    }

    void Hold(kit::ScriptedAxis axis, float value) {
        kit::InputSource::Of(engine).SetScripted(axis, value);
    }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) engine.Tick(kStep);
    }
    void Seconds(float seconds) { Steps(static_cast<int>(seconds / kStep + 0.5f)); }
    // Steps until the condition holds or the time runs out; returns the seconds it took, or -1.
    float SecondsUntil(const std::function<bool()>& condition, float limit) {
        for (int i = 0; i * kStep <= limit; ++i) {
            if (condition()) return static_cast<float>(i) * kStep;
            engine.Tick(kStep);
        }
        return -1;
    }

    engine::Rigidbody& body() const { return *car->rigid; }
    engine::Vector3 position() const { return car->transform().position(); }
    float forwardSpeed() const {
        return car->transform().InverseTransformDirection(body().velocity()).z;
    }
};

}  // namespace vehicletest
