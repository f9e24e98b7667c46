/*
 * Compares instantiating a cached 200-object template with building the same objects directly in
 * code. The JSON text is generated from the object count, loaded once through the asset root, and
 * copied into the scene on each iteration. Both benchmarks clear the scene with the timer paused,
 * so only creation is measured. The values in the JSON and in the hand-written fill must stay
 * equal for the comparison to hold.
 */
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/assets/Assets.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/Template.h"
#include "engine/core/Scene.h"
#include "engine/loop/Clock.h"
#include "engine/runtime/Runtime.h"
#include "support/TempDir.h"

namespace {

// Counts the root as well, so there are 199 children.
constexpr int kObjects = 200;

// A component with a few editor-set fields of the common kinds, one of them a
// reference to the next object.
class BenchUnit : public Engine::Component {
public:
    // These names are the keys used in the JSON written by Unit, and have to match it.
    static Engine::FieldList<BenchUnit> Fields() {
        return Engine::FieldList<BenchUnit>()
            .Add("_speed", &BenchUnit::_speed)
            .Add("_health", &BenchUnit::_health)
            .Add("_target", &BenchUnit::_target)
            .Add("_label", &BenchUnit::_label)
            .Add("_next", &BenchUnit::_next);
    }

    float _speed = 0.0f;
    int _health = 0;
    glm::vec3 _target{0.0f};
    std::string _label;
    // Chains the units in index order; the last one points at nothing.
    Engine::Handle<Engine::Transform> _next;
};

// Runs during static initialisation, so the type name is registered before any benchmark loads a
// template that uses it.
const bool kAssetsBenchRegistered = Engine::ComponentRegistry::Register<BenchUnit>("Bench.Unit");

// The reference is a path from the template's root: unit 0 gets "Level/Unit1", while unit 199 has
// no successor and gets null.
std::string Unit(int i) {
    std::string next = i + 1 < kObjects ? "\"Level/Unit" + std::to_string(i + 1) + "\"" : "null";
    return R"({"type": "Bench.Unit", "fields": {"_speed": 2.5, "_health": 100, "_target": [1, 2, 3], "_label": "unit )" +
           std::to_string(i) + R"(", "_next": )" + next + "}}";
}

// "Level" with 199 children "Unit1".."Unit199", one BenchUnit on each object.
std::string LevelJson() {
    std::string json = R"({"name": "Level", "components": [)" + Unit(0) + R"(], "children": [)";
    // Starts at 1 because unit 0 sits on the root itself.
    for (int i = 1; i < kObjects; ++i) {
        json += (i > 1 ? ", " : "");
        json += R"({"name": "Unit)" + std::to_string(i) + R"(", "position": [)" +
                std::to_string(i) + R"(, 0, 0], "components": [)" + Unit(i) + "]}";
    }
    return json + "]}";
}

// Copying a 200-object template (parsed and cached) into the scene.
void BM_InstantiateTemplate200(benchmark::State& state) {
    TestSupport::TempDir root;
    std::ofstream(root.Path() / "Level.json") << LevelJson();
    Engine::Runtime runtime(std::make_unique<Engine::FakeClock>());
    Engine::Assets::SetRoot(root.Path());
    // Loading stays outside the loop, so parsing is not part of the measured time.
    auto level = Engine::Assets::Load("Level");
    if (!level) {
        state.SkipWithError("the template does not load");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Engine::Assets::Instantiate(*level));
        // Without this clean-up every iteration would add another 200 objects to the scene.
        state.PauseTiming();
        runtime.GetScene().UnloadNonPersistent();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_InstantiateTemplate200);

// The floor: the same 200 objects and components made and set by hand in code.
void BM_Build200ObjectsByHand(benchmark::State& state) {
    Engine::Runtime runtime(std::make_unique<Engine::FakeClock>());
    Engine::Scene& scene = runtime.GetScene();
    auto fill = [](BenchUnit& unit, int i) {
        unit._speed = 2.5f;
        unit._health = 100;
        unit._target = glm::vec3(1, 2, 3);
        unit._label = "unit " + std::to_string(i);
    };
    for (auto _ : state) {
        Engine::GameObject& level = scene.CreateGameObject("Level");
        // A unit's successor does not exist yet when the unit is made, so the link is set one pass
        // later through this pointer. After the loop the last unit keeps its default _next, like
        // the null in the JSON.
        BenchUnit* previous = &level.AddComponent<BenchUnit>();
        fill(*previous, 0);
        for (int i = 1; i < kObjects; ++i) {
            Engine::GameObject& unit =
                scene.CreateGameObject("Unit" + std::to_string(i), &level.GetTransform());
            unit.GetTransform().SetLocalPosition(glm::vec3(static_cast<float>(i), 0, 0));
            BenchUnit& component = unit.AddComponent<BenchUnit>();
            fill(component, i);
            previous->_next = &unit.GetTransform();
            previous = &component;
        }
        benchmark::DoNotOptimize(&level);
        state.PauseTiming();
        scene.UnloadNonPersistent();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_Build200ObjectsByHand);

}  // namespace
