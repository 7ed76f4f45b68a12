// One frame of the level scene with the player's bus on its deck, and one whole launch.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/content/Scenes.h"

namespace {

void LevelSceneFrame(benchmark::State& state) {
    engine::MemoryPrefs prefs;
    engine::Engine engine(prefs);
    game::content::RegisterScenes(engine);
    engine.LoadScene("InGame");
    for (int i = 0; i < 120; ++i) engine.Tick(1.0f / 60);  // the bus settles on the deck
    for (auto _ : state) engine.Tick(1.0f / 60);
}
BENCHMARK(LevelSceneFrame);

void StartupToMenu(benchmark::State& state) {
    for (auto _ : state) {
        engine::MemoryPrefs prefs;
        engine::Engine engine(prefs);
        game::content::RegisterScenes(engine);
        engine.LoadScene(0);
        for (int i = 0; i < 190; ++i) engine.Tick(1.0f / 60);
        benchmark::DoNotOptimize(engine.activeScene().buildIndex);
    }
}
BENCHMARK(StartupToMenu)->Unit(benchmark::kMillisecond);

// Leaving a scene of N objects with four components each for an empty one: the time grows with
// N, not with its square.
void LeaveScene(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    engine::MemoryPrefs prefs;
    engine::Engine engine(prefs);
    engine.RegisterScene("Crowd", [objects](engine::Engine& e) {
        for (int i = 0; i < objects; ++i) {
            engine::Object& o = e.CreateObject("o");
            for (int k = 0; k < 4; ++k) o.AddComponent<engine::Component>();
        }
    });
    engine.RegisterScene("Empty", [](engine::Engine&) {});
    for (auto _ : state) {
        state.PauseTiming();
        engine.LoadScene("Crowd");
        engine.Tick(1.0f / 60);
        state.ResumeTiming();
        engine.LoadScene("Empty");
        engine.Tick(1.0f / 60);
    }
    state.SetComplexityN(objects);
}
BENCHMARK(LeaveScene)->Range(256, 8192)->Complexity()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
