#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/TextLayout.h"
#include "engine/text/FontMetrics.h"

namespace {

using Engine::FontMetrics;
using Engine::Render::TextLayout;
using Run = Engine::Render::RenderFrame::GlyphRun;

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

const FontMetrics& Font() {
    static const std::unique_ptr<const FontMetrics> font = [] {
        std::string error;
        return FontMetrics::Load(FontMetrics::DefaultPath, error);
    }();
    return *font;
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
    const FontMetrics& font = Font();
    const Engine::Ui::Rect rect{{100.0f, 100.0f}, {780.0f, 220.0f}};
    for (auto _ : state) {
        for (const std::string& label : kLabels) {
            Run run =
                TextLayout::InRect(font, label, rect, Engine::TextAnchor::MiddleCenter, 64.0f);
            benchmark::DoNotOptimize(run.glyphs.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Characters()));
}
BENCHMARK(BM_LayOutAScreenOfLabels);

// The floor: copying the same runs, laid out once beforehand, into fresh
// vectors, as a frame that kept its layouts would still do.
void BM_CopyTheLaidOutRuns(benchmark::State& state) {
    const FontMetrics& font = Font();
    const Engine::Ui::Rect rect{{100.0f, 100.0f}, {780.0f, 220.0f}};
    std::vector<Run> laid;
    for (const std::string& label : kLabels) {
        laid.push_back(
            TextLayout::InRect(font, label, rect, Engine::TextAnchor::MiddleCenter, 64.0f));
    }
    for (auto _ : state) {
        for (const Run& run : laid) {
            Run copy(run);
            benchmark::DoNotOptimize(copy.glyphs.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Characters()));
}
BENCHMARK(BM_CopyTheLaidOutRuns);

}  // namespace
