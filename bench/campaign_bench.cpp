// The whole campaign, headless on a store in memory: its wall time against the game time it
// plays, for the campaign and for its slowest level. The counters are real-time factors, game
// seconds per wall second. A second case plays it on a store file and in memory by turns, so the
// cost of keeping progress on disk is one ratio of one run.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/SqlitePrefs.h"
#include "runner/Campaign.h"

namespace {

runner::CampaignResult PlayOnce(engine::Prefs& prefs) {
    runner::CampaignOptions options;
    options.quiet = true;
    return runner::PlayCampaign(prefs, options, runner::FullCampaign(), nullptr);
}

runner::CampaignResult PlayOnce() {
    engine::MemoryPrefs prefs;
    return PlayOnce(prefs);
}

// A fresh store file in a folder of its own, under the working directory (so on the disk the
// benchmark runs from, not on a RAM disk that /tmp may be), removed afterwards.
runner::CampaignResult PlayOnceOnDisk() {
    char folder[] = "bench-campaign-XXXXXX";
    if (!mkdtemp(folder)) return {};
    runner::CampaignResult result;
    {
        engine::Log log;
        engine::SqlitePrefs prefs(std::string(folder) + "/prefs.db", log);
        result = PlayOnce(prefs);
    }
    std::filesystem::remove_all(folder);
    return result;
}

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// realtime_x is over wall time; on a loaded machine game_s_per_cpu_s, over this process's CPU
// time, is the steadier figure to compare builds by.
void Campaign(benchmark::State& state) {
    double game = 0, wall = 0, cpu = 0, slowest = 1e300;
    int slowestLevel = 0;
    bool complete = true;
    for (auto _ : state) {
        const double start = CpuSeconds();
        const runner::CampaignResult result = PlayOnce();
        cpu += CpuSeconds() - start;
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
    state.counters["game_s_per_cpu_s"] = game / std::max(cpu, 1e-9);
    state.counters["slowest_level_x"] = slowest;
    state.counters["slowest_level"] = slowestLevel;
}
BENCHMARK(Campaign)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Each iteration plays the campaign once on disk and once in memory, which goes first taking
// turns; disk_vs_memory is the wall time on disk over the wall time in memory (the goal: at most
// 1.15).
void CampaignStoreOnDisk(benchmark::State& state) {
    double disk = 0, memory = 0;
    bool complete = true;
    bool diskFirst = true;
    for (auto _ : state) {
        runner::CampaignResult onDisk, inMemory;
        if (diskFirst) onDisk = PlayOnceOnDisk();
        inMemory = PlayOnce();
        if (!diskFirst) onDisk = PlayOnceOnDisk();
        diskFirst = !diskFirst;
        complete = complete && onDisk.allCompleted(10) && inMemory.allCompleted(10);
        disk += onDisk.wallSeconds;
        memory += inMemory.wallSeconds;
    }
    if (!complete) state.SkipWithError("a campaign did not complete every level");
    state.counters["disk_vs_memory"] = disk / std::max(memory, 1e-9);
}
BENCHMARK(CampaignStoreOnDisk)->Unit(benchmark::kMillisecond)->MinTime(4.0);

}  // namespace

BENCHMARK_MAIN();
