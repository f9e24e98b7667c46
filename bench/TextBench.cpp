#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backends/gl/atlas/TextLayout.h"

namespace {

using Engine::Render::GlyphAtlas;
using Engine::Render::GlyphQuad;
using Engine::Render::TextLayout;

// The labels of a busy screen: level, health, damage numbers, score, a
// wrapped message.
const std::vector<std::string> kLabels = {
    "LEVEL 12",
    "100",
    "87",
    "-25",
    "-7",
    "1.5k",
    "VICTORY",
    "CLAIM",
    "RETRY",
    "Tap!",
    "Drag sideways!",
    "A new version is available. Please update to keep playing.",
    "No Internet Connection",
    "Loading...",
    "UPDATE REQUIRED",
    "12.4k"};

const GlyphAtlas& Atlas() {
    static const std::unique_ptr<GlyphAtlas> atlas = [] {
        std::string error;
        return GlyphAtlas::Build(GlyphAtlas::DefaultFont(), 48, error);
    }();
    return *atlas;
}

size_t Characters() {
    size_t count = 0;
    for (const std::string& label : kLabels) {
        count += label.size();
    }
    return count;
}

// Every label laid out in its rectangle, as a frame that lays out all its
// text anew would.
void BM_LayOutAScreenOfLabels(benchmark::State& state) {
    const GlyphAtlas& atlas = Atlas();
    const Engine::Ui::Rect rect{{100.0f, 100.0f}, {780.0f, 220.0f}};
    for (auto _ : state) {
        for (const std::string& label : kLabels) {
            auto quads =
                TextLayout::InRect(atlas, label, rect, Engine::TextAnchor::MiddleCenter, 64.0f);
            benchmark::DoNotOptimize(quads.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Characters()));
}
BENCHMARK(BM_LayOutAScreenOfLabels);

// The floor: copying the same quads, laid out once beforehand, into fresh
// vectors, as a frame that kept its layouts would still do.
void BM_CopyTheLaidOutQuads(benchmark::State& state) {
    const GlyphAtlas& atlas = Atlas();
    const Engine::Ui::Rect rect{{100.0f, 100.0f}, {780.0f, 220.0f}};
    std::vector<std::vector<GlyphQuad>> laid;
    for (const std::string& label : kLabels) {
        laid.push_back(
            TextLayout::InRect(atlas, label, rect, Engine::TextAnchor::MiddleCenter, 64.0f));
    }
    for (auto _ : state) {
        for (const auto& quads : laid) {
            std::vector<GlyphQuad> copy(quads);
            benchmark::DoNotOptimize(copy.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Characters()));
}
BENCHMARK(BM_CopyTheLaidOutQuads);

}  // namespace
