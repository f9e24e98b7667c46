#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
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

// The floor: the same tracks sampled by hand (six evenly spaced keys a bone,
// Catmull-Rom slopes worked out before, the segment found by division), the root
// given its offset and yaw, the pose written to the same 15 transforms.
void BM_Sample15CubicTracksByHand(benchmark::State& state) {
    Rig rig;
    constexpr int kKeys = 6;
    constexpr float kSpacing = 0.2f;
    struct Track {
        std::array<glm::quat, kKeys> keys;
        std::array<glm::quat, kKeys> slopes;
    };
    std::vector<Track> tracks(kBones);
    for (int b = 0; b < kBones; ++b) {
        Track& track = tracks[static_cast<size_t>(b)];
        for (int k = 0; k < kKeys; ++k) {
            glm::quat key(glm::radians(glm::vec3((b + k) % 7 * 10, k * 15 - 30, b * 3)));
            if (k > 0 && glm::dot(key, track.keys[static_cast<size_t>(k - 1)]) < 0.0f) {
                key = -key;
            }
            track.keys[static_cast<size_t>(k)] = key;
        }
        for (size_t k = 0; k < kKeys; ++k) {
            track.slopes[k] = k == 0 || k + 1 == kKeys
                                  ? glm::quat(0.0f, 0.0f, 0.0f, 0.0f)
                                  : (track.keys[k + 1] - track.keys[k - 1]) / (2.0f * kSpacing);
        }
    }
    double clock = 0.0;
    for (auto _ : state) {
        clock += 1.0 / 60.0;
        const auto t = static_cast<float>(std::fmod(clock, 1.0));
        const auto segment = std::min(static_cast<size_t>(t / kSpacing), size_t{kKeys - 2});
        const float s = (t - static_cast<float>(segment) * kSpacing) / kSpacing;
        const float s2 = s * s;
        const float s3 = s2 * s;
        const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
        const float h10 = (s3 - 2.0f * s2 + s) * kSpacing;
        const float h01 = -2.0f * s3 + 3.0f * s2;
        const float h11 = (s3 - s2) * kSpacing;
        for (size_t b = 0; b < kBones; ++b) {
            const Track& track = tracks[b];
            glm::quat rotation = glm::normalize(
                h00 * track.keys[segment] + h10 * track.slopes[segment] +
                h01 * track.keys[segment + 1] + h11 * track.slopes[segment + 1]);
            if (b == 0) {
                rotation = glm::angleAxis(glm::radians(360.0f * t), glm::vec3(0.0f, 1.0f, 0.0f)) *
                           rotation;
            }
            rig.bones_[b]->SetLocalRotation(rotation);
        }
        rig.bones_.front()->SetLocalPosition(glm::vec3(0.0f, 0.1f * t, 0.0f));
        benchmark::DoNotOptimize(rig.bones_.back()->LocalRotation());
    }
    state.SetItemsProcessed(state.iterations() * kBones);
}
BENCHMARK(BM_Sample15CubicTracksByHand);

}  // namespace
