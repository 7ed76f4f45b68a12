// Cost of a physics step and of the casts a wheel makes, on scenes built in code.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"

namespace {

using namespace engine;

// Keeps nothing: each getter hands back the caller's fallback, HasKey is false for any key and
// writes are dropped. The engine therefore runs on its callers' defaults, and no stored setting
// can change a measurement.
class NoPrefs : public Prefs {
public:
    int GetInt(std::string_view, int fallback) const override { return fallback; }
    float GetFloat(std::string_view, float fallback) const override { return fallback; }
    std::string GetString(std::string_view, std::string_view fallback) const override {
        return std::string(fallback);
    }
    bool HasKey(std::string_view) const override { return false; }
    void SetInt(std::string_view, int) override {}
    void SetFloat(std::string_view, float) override {}
    void SetString(std::string_view, std::string_view) override {}
    void Flush() override {}
    void Tick() override {}
};

// A deck with a grid of boxes dropped on it, settling and sliding.
void BuildPile(Engine& e, int boxes) {
    Object& deck = e.CreateObject("Deck");
    deck.transform().SetPosition({0, -0.5f, 0});
    // The deck is 1 thick and centred at y = -0.5, which puts its top at y = 0.
    deck.AddComponent<BoxCollider>().size = {200, 1, 200};
    for (int i = 0; i < boxes; ++i) {
        Object& o = e.CreateObject("Box" + std::to_string(i));
        // Ten boxes to a row, ten rows to a layer. Box 237 has column 7, row 3 and layer 2, so it
        // starts at (10.5, 2.7, 4.5).
        o.transform().SetPosition({static_cast<float>(i % 10) * 1.5f,
                                   0.5f + static_cast<float>(i / 100) * 1.1f,
                                   static_cast<float>((i / 10) % 10) * 1.5f});
        auto& body = o.AddComponent<Rigidbody>();
        body.SetVelocity({0.5f, 0, 0.3f});
        o.AddComponent<BoxCollider>();
    }
}

void BM_StepPile(benchmark::State& state) {
    NoPrefs prefs;
    Engine e(prefs);
    BuildPile(e, static_cast<int>(state.range(0)));
    // These frames run before timing starts, so the first measured step doesn't see the untouched
    // starting grid.
    for (int i = 0; i < 10; ++i) e.Tick(e.time().fixedDeltaTime);
    for (auto _ : state) {
        // Step and DispatchCallbacks are called directly instead of through Tick, which keeps the
        // rest of a frame out of the time. The pile is never reset, so each iteration continues
        // from the last one's state.
        e.physics().Step(e.time().fixedDeltaTime);
        e.physics().DispatchCallbacks();
    }
}
BENCHMARK(BM_StepPile)->Arg(10)->Arg(100)->Arg(400);

void BM_WheelCasts(benchmark::State& state) {
    NoPrefs prefs;
    Engine e(prefs);
    BuildPile(e, 100);
    e.Tick(e.time().fixedDeltaTime);
    RaycastHit hit;
    for (auto _ : state) {
        for (int wheel = 0; wheel < 4; ++wheel) {
            // The casts start at y = 2 and reach 3 down, past the deck's top at y = 0, at x = 0,
            // 3.1, 6.2 and 9.3.
            const Vector3 at{static_cast<float>(wheel) * 3.1f, 2, 4.2f};
            benchmark::DoNotOptimize(e.physics().Raycast(at, {0, -1, 0}, 3, hit));
            benchmark::DoNotOptimize(e.physics().SphereCast(at, 0.4f, {0, -1, 0}, 3, hit));
        }
    }
}
BENCHMARK(BM_WheelCasts);

}  // namespace

BENCHMARK_MAIN();
