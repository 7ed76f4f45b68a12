// The whole campaign, headless on a store in memory: its wall time against the game time it
// plays, for the campaign and for its slowest level. The counters are real-time factors, game
// seconds per wall second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "engine/prefs/MemoryPrefs.h"
#include "kit/InputSource.h"
#include "kit/VehicleRegistry.h"
#include "kit/VehicleSettings.h"
#include "runner/Campaign.h"

namespace {

runner::CampaignResult PlayOnce() {
    kit::VehicleSettings::Reset();
    kit::InputSource::Instance().Reset();
    kit::VehicleRegistry::Instance().Reset();
    engine::MemoryPrefs prefs;
    runner::CampaignOptions options;
    options.quiet = true;
    return runner::PlayCampaign(prefs, options, runner::FullCampaign(), nullptr);
}

void Campaign(benchmark::State& state) {
    double game = 0, wall = 0, slowest = 1e300;
    int slowestLevel = 0;
    bool complete = true;
    for (auto _ : state) {
        const runner::CampaignResult result = PlayOnce();
        complete = complete && result.allCompleted(10);
        game += result.gameSeconds;
        wall += result.wallSeconds;
        for (const runner::LevelResult& level : result.levels) {
            const double factor = level.gameSeconds / std::max(level.wallSeconds, 1e-9);
            state.counters["level" + std::to_string(level.level + 1) + "_x"] = factor;
            if (factor < slowest) {
                slowest = factor;
                slowestLevel = level.level + 1;
            }
        }
    }
    if (!complete) state.SkipWithError("the campaign did not complete every level");
    state.counters["game_s"] = game / static_cast<double>(state.iterations());
    state.counters["realtime_x"] = game / std::max(wall, 1e-9);
    state.counters["slowest_level_x"] = slowest;
    state.counters["slowest_level"] = slowestLevel;
}
BENCHMARK(Campaign)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
