/*
 * Measures one animator frame on a generated 15-bone rig, then the same sampling and pose writing
 * done by hand as a floor. The rig writes a clip and a state machine as JSON into a temporary
 * folder, loads them through the asset root and keeps pointers to the bones. The second benchmark
 * repeats the clip's key formulas in C++, so a change to the keys, the timing or the root motion
 * has to be made in both places for the two figures to stay comparable.
 */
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
    // The members below are built before this body runs, so the folder and the scene already exist
    // here.
    Rig() {
        Engine::Assets::SetRoot(dir.Path());
        std::string tracks;
        std::string bones;
        for (int b = 0; b < kBones; ++b) {
            std::string keys;
            // Six keys 0.2 s apart fill the one-second clip. For bone 3, key 5 is at time 1 with
            // value [10, 45, 9], since (3 + 5) % 7 * 10 = 10, 5 * 15 - 30 = 45 and 3 * 3 = 9.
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
        // Both streams are temporaries, closed and flushed at the end of their statement, so the
        // files are complete before the controller is loaded below.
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
            // Each new bone becomes the parent of the next, which makes one chain with B0 directly
            // under the model.
            parent =
                &runtime.GetScene().CreateGameObject(fmt::format("B{}", b), parent).GetTransform();
            bones_.push_back(parent);
        }
        animator = &model.AddComponent<Engine::Animator>();
        animator->SetController(Engine::AnimatorController::Load("Machine"));
    }

    // Declared first and so destroyed last: the folder outlasts the runtime.
    TestSupport::TempDir dir;
    Engine::Runtime runtime{std::make_unique<Engine::FakeClock>()};
    Engine::Animator* animator = nullptr;
    std::vector<Engine::Transform*> bones_;
};

// One frame of one animator: advance, look for transitions and events, sample
// 15 cubic tracks plus the root, write the pose.
void BM_AnimatorFrame15Bones(benchmark::State& state) {
    Rig rig;
    // Without a controller there would be no clip to sample, and the timing would mean nothing.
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

// The floor: the same tracks sampled by hand, each on its own keys as any track is (its
// segment found by a scan, Catmull-Rom slopes worked out before, a Hermite blend, then
// normalised), the root given its offset and yaw, the pose written to the same 15 bones.
void BM_Sample15CubicTracksByHand(benchmark::State& state) {
    Rig rig;
    constexpr size_t kKeys = 6;
    struct Track {
        std::array<float, kKeys> times;
        std::array<glm::quat, kKeys> keys;
        std::array<glm::quat, kKeys> slopes;
    };
    std::vector<Track> tracks(kBones);
    for (int b = 0; b < kBones; ++b) {
        Track& track = tracks[static_cast<size_t>(b)];
        for (size_t k = 0; k < kKeys; ++k) {
            const int key = static_cast<int>(k);
            track.times[k] = 0.2f * static_cast<float>(k);
            track.keys[k] =
                glm::quat(glm::radians(glm::vec3((b + key) % 7 * 10, key * 15 - 30, b * 3)));
            // q and -q are the same rotation, but blending between opposite signs goes the long
            // way round. Flipping in key order compares each key with its already corrected
            // neighbour, and has to finish before the slopes take differences of keys.
            if (k > 0 && glm::dot(track.keys[k], track.keys[k - 1]) < 0.0f) {
                track.keys[k] = -track.keys[k];
            }
        }
        // Inner slopes are central differences per second, for example (keys[2] - keys[0]) / 0.4
        // at key 1. The end keys have a neighbour on one side only and get zero.
        for (size_t k = 0; k < kKeys; ++k) {
            track.slopes[k] = k == 0 || k + 1 == kKeys
                                  ? glm::quat(0.0f, 0.0f, 0.0f, 0.0f)
                                  : (track.keys[k + 1] - track.keys[k - 1]) /
                                        (track.times[k + 1] - track.times[k - 1]);
        }
    }
    double clock = 0.0;
    for (auto _ : state) {
        clock += 1.0 / 60.0;
        const auto t = static_cast<float>(std::fmod(clock, 1.0));
        for (size_t b = 0; b < kBones; ++b) {
            const Track& track = tracks[b];
            size_t segment = 0;
            // The scan stops at segment 4 at the latest, so segment + 1 is a valid key even if t
            // rounds up to 1. For t = 0.5 it passes 0.2 and 0.4 and stops at segment 2, giving s =
            // 0.5.
            while (segment + 2 < kKeys && t >= track.times[segment + 1]) {
                ++segment;
            }
            const float span = track.times[segment + 1] - track.times[segment];
            const float s = (t - track.times[segment]) / span;
            const float s2 = s * s;
            const float s3 = s2 * s;
            // Slopes are per second, so span scales them to the segment. At s = 0.5 the keys weigh
            // 0.5 each and the slopes 0.025 and -0.025. The sum is not of unit length, hence the
            // normalising.
            glm::quat rotation =
                glm::normalize((2.0f * s3 - 3.0f * s2 + 1.0f) * track.keys[segment] +
                               ((s3 - 2.0f * s2 + s) * span) * track.slopes[segment] +
                               (-2.0f * s3 + 3.0f * s2) * track.keys[segment + 1] +
                               ((s3 - s2) * span) * track.slopes[segment + 1]);
            // The yaw multiplies from the left, so it turns the already sampled root about its
            // parent's vertical axis; t = 0.25 gives 90 degrees.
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
