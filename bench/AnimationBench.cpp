#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/loop/Clock.h"
#include "engine/runtime/Runtime.h"
#include "support/TempDir.h"

namespace {

constexpr int kBones = 15;

// A fighter-sized skeleton: a chain of 15 bones under one model, each with a
// six-key cubic rotation track, the root with offset and yaw, in a 1 s loop.
struct Rig {
    Rig() {
        Engine::Assets::SetRoot(dir.Path());
        std::string tracks;
        std::string bones;
        for (int b = 0; b < kBones; ++b) {
            std::string keys;
            for (int k = 0; k < 6; ++k) {
                keys += fmt::format("{}{{\"time\": {}, \"value\": [{}, {}, {}]}}", k ? ", " : "",
                                    k * 0.2, (b + k) % 7 * 10, k * 15 - 30, b * 3);
            }
            tracks += fmt::format(
                "{}{{\"bone\": \"B{}\", \"interpolation\": \"Cubic\", "
                "\"keys\": [{}]}}",
                b ? ", " : "", b, keys);
            bones += fmt::format("{}\"B{}\"", b ? ", " : "", b);
        }
        std::ofstream(dir.Path() / "Clip.json")
            << "{\"duration\": 1, \"loop\": true, \"tracks\": [" << tracks
            << "], \"rootOffset\": {\"keys\": [{\"time\": 0, \"value\": [0, 0, 0]}, "
               "{\"time\": 1, \"value\": [0, 0.1, 0]}]}, \"rootYaw\": {\"keys\": [{\"time\": 0, "
               "\"value\": 0}, {\"time\": 1, \"value\": 360}]}}";
        std::ofstream(dir.Path() / "Machine.json")
            << "{\"skeleton\": {\"root\": \"B0\", \"bones\": [" << bones
            << "]}, \"defaultState\": \"Loop\", \"states\": [{\"name\": \"Loop\", \"clip\": "
               "\"Clip\"}]}";

        Engine::GameObject& model = runtime.GetScene().CreateGameObject("Model");
        Engine::Transform* parent = &model.GetTransform();
        for (int b = 0; b < kBones; ++b) {
            parent =
                &runtime.GetScene().CreateGameObject(fmt::format("B{}", b), parent).GetTransform();
            bones_.push_back(parent);
        }
        animator = &model.AddComponent<Engine::Animator>();
        animator->SetController(Engine::AnimatorController::Load("Machine"));
    }

    TestSupport::TempDir dir;
    Engine::Runtime runtime{std::make_unique<Engine::FakeClock>()};
    Engine::Animator* animator = nullptr;
    std::vector<Engine::Transform*> bones_;
};

// One frame of one animator: advance, look for transitions and events, sample
// 15 cubic tracks plus the root, write the pose.
void BM_AnimatorFrame15Bones(benchmark::State& state) {
    Rig rig;
    if (rig.animator->Controller() == nullptr) {
        state.SkipWithError("the rig did not load");
        return;
    }
    for (auto _ : state) {
        rig.animator->Evaluate(1.0f / 60.0f);
        benchmark::DoNotOptimize(rig.bones_.back()->LocalRotation());
    }
    state.SetItemsProcessed(state.iterations() * kBones);
}
BENCHMARK(BM_AnimatorFrame15Bones);

// The floor: the same 15 transforms given precomputed rotations (and the root
// its position), nothing sampled.
void BM_Write15PrecomputedRotations(benchmark::State& state) {
    Rig rig;
    std::vector<glm::quat> poses;
    for (int i = 0; i < 60 * kBones; ++i) {
        poses.push_back(glm::quat(glm::radians(glm::vec3(i % 90, i % 45, i % 30))));
    }
    size_t frame = 0;
    for (auto _ : state) {
        const glm::quat* pose = &poses[(frame++ % 60) * kBones];
        for (int b = 0; b < kBones; ++b) {
            rig.bones_[static_cast<size_t>(b)]->SetLocalRotation(pose[b]);
        }
        rig.bones_.front()->SetLocalPosition(glm::vec3(0.0f, static_cast<float>(frame % 7), 0.0f));
        benchmark::DoNotOptimize(rig.bones_.back()->LocalRotation());
    }
    state.SetItemsProcessed(state.iterations() * kBones);
}
BENCHMARK(BM_Write15PrecomputedRotations);

}  // namespace
