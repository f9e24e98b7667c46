#include <benchmark/benchmark.h>

#include <glm/vec3.hpp>
#include <memory>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/loop/Clock.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "navigation/PopupManager.h"
#include "navigation/views/PopupView.h"

namespace {

constexpr double kNavigationFrame = 1.0 / 60.0;

class ShopPopup : public BrixelNavigation::PopupView {};

// The popup manager's closing line is a warning, always written: it goes to a
// sink that drops it, so that the bench measures making it, not the terminal.
struct QuietLog {
    QuietLog() {
        Engine::Log::PushSink([](Engine::LogChannel, std::string_view) {});
    }
    ~QuietLog() { Engine::Log::PopSink(); }
};

// A popup manager with one registered popup that has a close button.
struct PopupScene {
    PopupScene() : runtime(std::make_unique<Engine::FakeClock>()) {
        Engine::Scene& scene = runtime.GetScene();
        Engine::GameObject& managerObject = scene.CreateUiObject("PopupManager");
        managerObject.AddComponent<Engine::Ui::Canvas>().SetSortingOrder(10);
        popups = &managerObject.AddComponent<BrixelNavigation::PopupManager>();
        Engine::GameObject& view = scene.CreateUiObject("Shop", &managerObject.GetTransform());
        popup = &view.AddComponent<ShopPopup>();
        Engine::GameObject& button = scene.CreateUiObject("Close", &view.GetTransform());
        popup->CloseButton = &button.AddComponent<Engine::Ui::Button>();
        button.SetActive(false);
        view.SetActive(false);
        popups->AddDefinition("Shop", popup, "Default");
        runtime.Step();
    }

    void Frame() { runtime.RunFor(kNavigationFrame); }

    QuietLog quiet;
    Engine::Runtime runtime;
    BrixelNavigation::PopupManager* popups = nullptr;
    ShopPopup* popup = nullptr;
};

// Register, run frames until the popup has scaled in and shows its close
// button, close it, run frames until it has scaled out and the manager has
// found its list empty: 34 frames at 60 fps.
void BM_PopupRegisterOpenCloseCycle(benchmark::State& state) {
    PopupScene scene;
    bool allClosed = false;
    scene.popups->AllPopupsClosed.Add([&allClosed] { allClosed = true; });
    int64_t frames = 0;
    for (auto _ : state) {
        scene.popups->Register("Shop", BrixelNavigation::Models::NavigationType::Queue);
        while (!scene.popup->CloseButton->GetGameObject().ActiveSelf()) {
            scene.Frame();
            ++frames;
        }
        allClosed = false;
        scene.popups->Close();
        while (!allClosed) {
            scene.Frame();
            ++frames;
        }
    }
    state.counters["frames_per_cycle"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PopupRegisterOpenCloseCycle);

// The floor: the same animation without the navigation, a 0.3 s scale-in and
// a 0.2 s scale-out tween on one transform, with the frames around them that
// the cycle above runs (34 in all).
void BM_BareScaleTweensOfTheCycleLength(benchmark::State& state) {
    PopupScene scene;
    Engine::Transform& transform = scene.popup->GetTransform();
    constexpr int kFramesPerCycle = 34;
    for (auto _ : state) {
        bool done = false;
        transform.SetLocalScale(glm::vec3(0.3f));
        Engine::Tween::Scale(transform, glm::vec3(1.0f), 0.3f)
            .SetEase(Engine::Ease::OutBack)
            .OnComplete([&transform, &done] {
                Engine::Tween::Scale(transform, 0.3f, 0.2f)
                    .SetEase(Engine::Ease::InBack)
                    .OnComplete([&done] { done = true; });
            });
        int frames = 0;
        while (frames < kFramesPerCycle || !done) {
            scene.Frame();
            ++frames;
        }
        benchmark::DoNotOptimize(transform.LocalScale());
    }
}
BENCHMARK(BM_BareScaleTweensOfTheCycleLength);

}  // namespace
