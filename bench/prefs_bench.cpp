// Cost of the preference store's two hot operations: a write (memory only) and a flush.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/prefs/SqlitePrefs.h"

namespace {

// A store file in a folder of its own, removed afterwards.
class BenchStore {
public:
    BenchStore() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder_ = pattern;
        prefs_ = std::make_unique<engine::SqlitePrefs>(folder_ + "/prefs.db", log_);
    }
    ~BenchStore() {
        prefs_.reset();
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
    engine::SqlitePrefs& prefs() { return *prefs_; }

private:
    std::string folder_;
    engine::Log log_;
    std::unique_ptr<engine::SqlitePrefs> prefs_;
};

std::vector<std::string> Keys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) keys.push_back("level." + std::to_string(i) + ".best");
    return keys;
}

// SetInt on one of 1000 keys, each time a new value: the map update plus the change record.
void BM_SetInt(benchmark::State& state) {
    BenchStore store;
    if (!store.prefs().persistent()) state.SkipWithError("store did not open");
    const std::vector<std::string> keys = Keys(1000);
    int value = 0;
    for (auto _ : state) {
        store.prefs().SetInt(keys[static_cast<std::size_t>(value) % keys.size()], value);
        ++value;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetInt);

// Flush of N changed keys: one transaction with N upserts and one WAL sync.
void BM_Flush(benchmark::State& state) {
    BenchStore store;
    if (!store.prefs().persistent()) state.SkipWithError("store did not open");
    const std::vector<std::string> keys = Keys(static_cast<int>(state.range(0)));
    int value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++value;
        for (const std::string& key : keys) store.prefs().SetInt(key, value);
        state.ResumeTiming();
        store.prefs().Flush();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Flush)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
