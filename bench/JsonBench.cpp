#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/json/JsonParse.h"

namespace {

using Engine::JsonParse;

// An object of `count` members "k0", "k1", ... (values 0), or an array of the same keys:
// the array is the floor, the same bytes without a member search.
std::string Keys(size_t count, bool asArray) {
    std::string text(1, asArray ? '[' : '{');
    for (size_t i = 0; i < count; ++i) {
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + (asArray ? "\"" : "\":0");
    }
    return text + (asArray ? ']' : '}');
}

// About 1 MiB (the answer cap) of objects each at the member limit, or of their keys as
// arrays: the most member searching an answer can still ask for.
std::string FullObjects(bool asArrays) {
    const std::string one = Keys(JsonParse::MaxMembers, asArrays);
    std::string text = "[" + one;
    while (text.size() + one.size() < (size_t{1} << 20)) {
        text += "," + one;
    }
    return text + "]";
}

void Parse(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(JsonParse::Outside(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// One object of 100k members (an answer under 1 MiB) is refused at the limit; its keys
// as an array are read whole.
void BM_OutsideObjectOf100kMembers(benchmark::State& state) {
    Parse(state, Keys(100'000, false));
}
BENCHMARK(BM_OutsideObjectOf100kMembers)->Unit(benchmark::kMillisecond);

void BM_OutsideArrayOf100kKeys(benchmark::State& state) {
    Parse(state, Keys(100'000, true));
}
BENCHMARK(BM_OutsideArrayOf100kKeys)->Unit(benchmark::kMillisecond);

void BM_OutsideObjectAtTheMemberLimit(benchmark::State& state) {
    Parse(state, Keys(JsonParse::MaxMembers, false));
}
BENCHMARK(BM_OutsideObjectAtTheMemberLimit)->Unit(benchmark::kMicrosecond);

void BM_OutsideArrayOfTheLimitsKeys(benchmark::State& state) {
    Parse(state, Keys(JsonParse::MaxMembers, true));
}
BENCHMARK(BM_OutsideArrayOfTheLimitsKeys)->Unit(benchmark::kMicrosecond);

void BM_OutsideMegabyteOfObjectsAtTheLimit(benchmark::State& state) {
    Parse(state, FullObjects(false));
}
BENCHMARK(BM_OutsideMegabyteOfObjectsAtTheLimit)->Unit(benchmark::kMillisecond);

void BM_OutsideMegabyteOfTheirKeysAsArrays(benchmark::State& state) {
    Parse(state, FullObjects(true));
}
BENCHMARK(BM_OutsideMegabyteOfTheirKeysAsArrays)->Unit(benchmark::kMillisecond);

}  // namespace
