#pragma once

// The real level scene, with its courses, buses and pages, in an engine of its own. The menu is
// an empty scene; the ad manager is absent unless a test brings the start-up scene.

#include <gtest/gtest.h>

#include <string>

#include "../engine/EngineFixture.h"
#include "engine/Ui.h"
#include "engine/physics/Rigidbody.h"
#include "game/content/Scenes.h"
#include "game/flow/Keys.h"
#include "game/level/GameManager.h"

namespace leveltest {

struct LevelFixture : enginetest::EngineFixture {
    static constexpr float kDt = 1.0f / 60.0f;

    LevelFixture() {
        engine.RegisterScene("Menu", [](engine::Engine&) {});
        engine.RegisterScene("InGame", game::content::BuildLevelScene);
    }
    // Opens the level scene on a level and bus and runs its first frame.
    void Open(int level = 0, int bus = 0) {
        prefs.SetInt(game::keys::SelectLevel, level);
        prefs.SetInt(game::keys::SelectBus, bus);
        engine.LoadScene("InGame");
        engine.Tick(kDt);
    }
    game::GameManager& gm() { return *game::GameManager::Instance; }
    engine::Object& bus() { return *gm().myCar; }
    engine::Rigidbody& body() { return *bus().GetComponent<engine::Rigidbody>(); }
    bool Shown(const std::string& name) const { return engine.Find(name) != nullptr; }
    // Shown objects first, so that a course's parts are the chosen course's.
    engine::Object& Named(const std::string& name) {
        engine::Object* object = engine.Find(name);
        if (!object) object = engine.FindIncludingInactive(name);
        EXPECT_NE(object, nullptr) << name;
        return *object;
    }
    // A tester's teleport, as the scenario command `place` does it.
    void Place(engine::Vector3 position) {
        bus().transform().SetPosition(position);
        body().SetVelocity({});
        body().SetAngularVelocity({});
    }
    // The same, turned to face a way.
    void Place(engine::Vector3 position, engine::Quaternion rotation) {
        bus().transform().SetRotation(rotation);
        Place(position);
    }
    // Onto the road at a shown object of the chosen course (a checkpoint, the finish), facing
    // along it, `back` metres before it.
    void PlaceOn(const std::string& name, float back = 0) {
        const engine::Transform& mark = Named(name).transform();
        Place(OnRoad(mark, {0, 0, -back}), mark.rotation());
    }
    // A point in a mark's frame, on the road surface a little above the mark.
    static engine::Vector3 OnRoad(const engine::Transform& mark, engine::Vector3 local) {
        return mark.position() + mark.rotation() * local + engine::Vector3{0, 0.05f, 0};
    }
    // Inside the chosen course's fall zone, far under its decks.
    engine::Vector3 InFallZone() {
        return engine.Find("FallZone")->transform().position() + engine::Vector3{0, 0.5f, 0};
    }
    // Runs frames until the named object is shown; false after `limit` seconds.
    bool RunUntilShown(const std::string& name, double limit) {
        const double end = engine.time().time + limit;
        while (!Shown(name)) {
            if (engine.time().time > end) return false;
            engine.Tick(kDt);
        }
        return true;
    }
};

}  // namespace leveltest
