// The proving ground of `busgame handling`: one bus over every run, and the whole garage as the
// command drives it. The counters are real-time factors, game seconds per wall second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "game/content/CourseData.h"
#include "handling/ProvingGround.h"

namespace {

float CourseSlope() {
    return handling::SteepestSlope(game::content::ShippedData().courses);
}

void ProveBus(benchmark::State& state) {
    const auto& bus =
        game::content::ShippedData().buses.at(static_cast<std::size_t>(state.range(0)));
    double game = 0, wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const handling::BusReport report = handling::Prove(bus, CourseSlope());
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        game += report.gameSeconds;
        benchmark::DoNotOptimize(report.zeroToFifty);
    }
    state.counters["game_s"] = game / static_cast<double>(state.iterations());
    state.counters["realtime_x"] = game / std::max(wall, 1e-9);
}
BENCHMARK(ProveBus)->Arg(0)->Arg(11)->Unit(benchmark::kMillisecond);

void ProveGarage(benchmark::State& state) {
    double game = 0;
    for (auto _ : state)
        for (const game::content::BusDesign& bus : game::content::ShippedData().buses)
            game += handling::Prove(bus, CourseSlope()).gameSeconds;
    state.counters["game_s"] = game / static_cast<double>(state.iterations());
}
BENCHMARK(ProveGarage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
