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

}  // namespace

BENCHMARK_MAIN();
