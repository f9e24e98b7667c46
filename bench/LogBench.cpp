#include <benchmark/benchmark.h>

#include <string>

#include "foundation/log/BrixLog.h"

namespace {

// Floor: the branch a disabled line should cost.
void BM_LogFloorFlagCheck(benchmark::State& state) {
    bool enabled = false;
    int lines = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(enabled);
        if (enabled) {
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_LogFloorFlagCheck);

// A debug line with its prefix while the debug switch is off, as in a shipped game.
void BM_LogDebugLineWithTheSwitchOff(benchmark::State& state) {
    BrixelLog::BrixLog::IsDebugModeOn = false;
    const BrixelLog::BrixLog log("BrixGm", BrixelLog::DebugLevels::Debug);
    for (auto _ : state) {
        log.Debug("Sending UpdatePlayerProgress request", "SendProgress");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LogDebugLineWithTheSwitchOff);

}  // namespace
