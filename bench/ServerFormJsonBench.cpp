#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "BoundedJson.h"
#include "FormFields.h"

namespace {

constexpr std::size_t kBodyBytes = 64 * 1024;

// Short distinct keys ("a", "b", ... "ba", ...) so that a body of the server's largest
// size holds as many members as it can.
std::string Key(std::size_t index) {
    std::string key;
    do {
        key.insert(key.begin(), static_cast<char>('a' + index % 26));
        index /= 26;
    } while (index > 0);
    return key;
}

// One form field "progress" filling the body: an object of members, or the same keys as
// an array (the floor: the same bytes without a member search). `members` says how many.
std::string FormBody(bool asArray, std::size_t& members) {
    std::string text(1, asArray ? '[' : '{');
    const std::string field = "progress=";
    members = 0;
    for (;;) {
        const std::string next =
            (members ? ",\"" : "\"") + Key(members) + (asArray ? "\"" : "\":0");
        if (field.size() + text.size() + next.size() + 1 > kBodyBytes) {
            break;
        }
        text += next;
        ++members;
    }
    return field + text + (asArray ? ']' : '}');
}

// What the server does with such a field: the form read, then its bounded JSON.
void ReadField(benchmark::State& state, bool asArray) {
    std::size_t members = 0;
    const std::string body = FormBody(asArray, members);
    for (auto _ : state) {
        const GmServer::FormFields form = GmServer::FormFields::Parse(body);
        benchmark::DoNotOptimize(GmServer::ParseBoundedJson(form.Text("progress")));
    }
    state.counters["members"] = static_cast<double>(members);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

// Refused at the member limit.
void BM_ServerFormFieldObjectOf64KiB(benchmark::State& state) {
    ReadField(state, false);
}
BENCHMARK(BM_ServerFormFieldObjectOf64KiB)->Unit(benchmark::kMicrosecond);

void BM_ServerFormFieldItsKeysAsAnArray(benchmark::State& state) {
    ReadField(state, true);
}
BENCHMARK(BM_ServerFormFieldItsKeysAsAnArray)->Unit(benchmark::kMicrosecond);

}  // namespace
