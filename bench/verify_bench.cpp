// Verifying replays, as a leaderboard's worker does: the campaign is played once (seed 1, every
// attempt recorded), then its replays are played back headless, one fresh engine each, and
// checked to end as recorded. The counters are what a server's cost follows: replays and game
// seconds verified per CPU second of this process. A replay that does not verify, or a campaign
// that leaves some level unplayed, refuses the case.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/content/Scenes.h"
#include "replay/Player.h"
#include "replay/ReplayFile.h"
#include "runner/Campaign.h"
#include "runner/ReplayRun.h"
#include "runner/Session.h"

namespace {

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The campaign's replays, read once: played on a store in memory into a folder of its own under
// the working directory, which is removed again.
struct Recorded {
    std::vector<replay::Replay> replays;
    bool complete = false;
};

const Recorded& CampaignReplays() {
    static const Recorded recorded = [] {
        Recorded r;
        char folder[] = "bench-verify-XXXXXX";
        if (!mkdtemp(folder)) return r;
        engine::MemoryPrefs prefs;
        runner::CampaignOptions options;
        options.quiet = true;
        options.replaysDir = folder;
        r.complete =
            runner::PlayCampaign(prefs, options, runner::FullCampaign(), nullptr).allCompleted(10);
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const std::filesystem::path& file : files) {
            replay::Replay loaded;
            if (!runner::LoadReplay(file.string(), std::nullopt, {}, loaded)) r.complete = false;
            r.replays.push_back(std::move(loaded));
        }
        std::filesystem::remove_all(folder);
        return r;
    }();
    return recorded;
}

// Plays one replay as `busgame run --replay` does; true when it ends as recorded.
bool Verify(const replay::Replay& r, const game::content::ContentSettings& content) {
    engine::MemoryPrefs prefs;
    runner::Session session(runner::ReplaySetup({}, r), content, prefs, nullptr);
    if (!session.Start()) return false;
    replay::Player player(session.engine(), r);
    player.Begin();
    runner::EnterRecordedLevel(session.engine());
    while (!player.done()) {
        player.BeforeFrame();
        session.Tick(player.frameDt());
        player.AfterFrame();
    }
    return session.Finish().empty() && player.parted().empty() && player.CheckEnding().empty();
}

void VerifyCampaignReplays(benchmark::State& state) {
    const Recorded& recorded = CampaignReplays();
    game::content::ContentSettings content;
    if (!recorded.complete || recorded.replays.empty() || !runner::ReadData({}, content))
        return state.SkipWithError("the campaign's replays could not be recorded and read");
    double cpu = 0, game = 0;
    long replays = 0;
    bool verified = true;
    for (auto _ : state) {
        for (const replay::Replay& r : recorded.replays) {
            const double start = CpuSeconds();
            verified = Verify(r, content) && verified;
            cpu += CpuSeconds() - start;
            game += r.header.ending.seconds;
            ++replays;
        }
    }
    if (!verified) return state.SkipWithError("a replay did not end as recorded");
    state.counters["replays"] = static_cast<double>(recorded.replays.size());
    state.counters["replays_per_cpu_s"] = static_cast<double>(replays) / std::max(cpu, 1e-9);
    state.counters["game_s_per_cpu_s"] = game / std::max(cpu, 1e-9);
}
BENCHMARK(VerifyCampaignReplays)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
