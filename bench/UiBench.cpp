#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/loop/Clock.h"
#include "engine/runtime/Runtime.h"
#include "engine/platform/FakePlatform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiInput.h"

namespace {

constexpr int kColumns = 20;
constexpr int kRows = 25;
constexpr glm::vec2 kCell{54.0f, 76.0f};
// In the first element, the bottom-most one: every search walks past all 500.
constexpr glm::vec2 kTap{10.0f, 10.0f};

// A 1080 x 1920 screen with a grid of 500 images on one canvas, the first of
// them a button.
struct Grid {
    Grid() {
        auto fake = std::make_unique<Engine::FakePlatform>();
        fake->SetScreen({1080, 1920, true}, 400.0f);
        Engine::Platform::SetCurrent(std::move(fake));
        Engine::Scene& scene = runtime.GetScene();
        Engine::GameObject& canvas = scene.CreateUiObject("canvas");
        canvas.AddComponent<Engine::Ui::Canvas>();
        for (int i = 0; i < kColumns * kRows; ++i) {
            Engine::GameObject& cell = scene.CreateUiObject("cell", &canvas.GetTransform());
            Engine::RectTransform& rect = *cell.GetRectTransform();
            rect.SetAnchorMin({0.0f, 0.0f});
            rect.SetAnchorMax({0.0f, 0.0f});
            rect.SetPivot({0.0f, 0.0f});
            rect.SetAnchoredPosition(kCell * glm::vec2(i % kColumns, i / kColumns));
            rect.SetSizeDelta(kCell - glm::vec2(4.0f));
            cell.AddComponent<Engine::Ui::Image>();
            rects.push_back(Engine::Ui::Layout::ScreenRect(rect));
            if (i == 0) {
                cell.AddComponent<Engine::Ui::Button>().OnClick().Add([this] { ++clicks; });
            }
        }
    }
    ~Grid() { Engine::Platform::SetCurrent(nullptr); }

    Engine::Runtime runtime{std::make_unique<Engine::FakeClock>()};
    std::vector<Engine::Ui::Rect> rects;
    int clicks = 0;
};

// A tap routed through the UI: down and up, each a search of the 500 elements
// (with their layout), then the button's click.
void BM_UiTapOver500Elements(benchmark::State& state) {
    Grid grid;
    Engine::Ui::UiInput& input = grid.runtime.Ui();
    for (auto _ : state) {
        input.PointerDown(0, kTap);
        input.PointerUp(0, kTap);
    }
    benchmark::DoNotOptimize(grid.clicks);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UiTapOver500Elements);

// The floor: the same two searches as bare containment tests of 500 rectangles
// laid out beforehand, front to back.
void BM_TwoSearchesOf500Rects(benchmark::State& state) {
    Grid grid;
    const std::vector<Engine::Ui::Rect>& rects = grid.rects;
    for (auto _ : state) {
        for (int search = 0; search < 2; ++search) {
            for (size_t i = rects.size(); i-- > 0;) {
                if (rects[i].Contains(kTap)) {
                    benchmark::DoNotOptimize(i);
                    break;
                }
            }
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TwoSearchesOf500Rects);

}  // namespace
