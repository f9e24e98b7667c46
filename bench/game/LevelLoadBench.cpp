#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetCache.h"
#include "engine/assets/Assets.h"

namespace {

constexpr const char* kLevel = "Levels/Level_1";

// A level template read, parsed and checked from its file, as the first load of
// a level does (later loads come from the cache).
void BM_LoadLevelTemplate(benchmark::State& state) {
    for (auto _ : state) {
        Engine::AssetCache::Clear();
        benchmark::DoNotOptimize(Engine::Assets::Load(kLevel));
    }
    state.SetLabel(kLevel);
}
BENCHMARK(BM_LoadLevelTemplate)->Unit(benchmark::kMicrosecond);

// The floor for the load above: the same file read and parsed as plain JSON.
void BM_ReadAndParseLevelJson(benchmark::State& state) {
    const std::string file = (Engine::Assets::Root() / (std::string(kLevel) + ".json")).string();
    for (auto _ : state) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        benchmark::DoNotOptimize(nlohmann::json::parse(text.str()));
    }
}
BENCHMARK(BM_ReadAndParseLevelJson)->Unit(benchmark::kMicrosecond);

}  // namespace
