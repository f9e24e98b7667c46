#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/settings/SettingsStore.h"

namespace {

// A store in a fresh file under the temp folder, removed afterwards.
class BenchStore {
public:
    BenchStore()
        : _dir(std::filesystem::temp_directory_path() /
               ("brixel-bench-" + std::to_string(getpid()))),
          _store(_dir / "settings.db") {}
    ~BenchStore() {
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }

    Engine::SettingsStore& Store() { return _store; }

private:
    std::filesystem::path _dir;
    Engine::SettingsStore _store;
};

void BM_SettingsWrite(benchmark::State& state) {
    BenchStore bench;
    int value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.Store().SetInt("CurrencyAmount", ++value));
    }
}
BENCHMARK(BM_SettingsWrite);

// One save pass of the stat store's size: 100 durable writes under distinct keys.
void BM_SettingsWritePassOf100(benchmark::State& state) {
    BenchStore bench;
    std::string keys[100];
    for (int i = 0; i < 100; ++i) {
        keys[i] = "stat" + std::to_string(i);
    }
    int value = 0;
    for (auto _ : state) {
        ++value;
        for (const std::string& key : keys) {
            benchmark::DoNotOptimize(bench.Store().SetInt(key, value));
        }
    }
}
BENCHMARK(BM_SettingsWritePassOf100)->Unit(benchmark::kMillisecond);

// The same 100 writes in one batch: one transaction, one sync.
void BM_SettingsBatchOf100(benchmark::State& state) {
    BenchStore bench;
    std::string keys[100];
    for (int i = 0; i < 100; ++i) {
        keys[i] = "stat" + std::to_string(i);
    }
    int value = 0;
    for (auto _ : state) {
        ++value;
        Engine::SettingsBatch batch;
        for (const std::string& key : keys) {
            batch.SetInt(key, value);
        }
        benchmark::DoNotOptimize(bench.Store().Apply(batch));
    }
}
BENCHMARK(BM_SettingsBatchOf100)->Unit(benchmark::kMillisecond);

}  // namespace
