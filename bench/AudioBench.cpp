#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"

namespace {

using Engine::Audio::Mixer;
using Engine::Audio::SampleRate;
using Engine::Audio::SoundBank;
using Engine::Audio::SoundId;

// One frame's samples at 60 frames a second.
constexpr size_t kAudioFrame = SampleRate / 60;
constexpr int kVoices = 8;

// Every sound of the game synthesised, as at start-up.
void BM_SynthesiseTheBank(benchmark::State& state) {
    for (auto _ : state) {
        SoundBank bank;
        benchmark::DoNotOptimize(&bank);
    }
}
BENCHMARK(BM_SynthesiseTheBank)->Unit(benchmark::kMillisecond);

// One frame's mix of eight voices (the bed and the seven whooshes, each re-started
// as it ends) through the master gain and the limiter.
void BM_MixAFrameOfEightVoices(benchmark::State& state) {
    static const SoundBank bank;
    Mixer mixer(bank, 1);
    mixer.StartLoop(SoundId::ArenaBed, 1.0f);
    std::vector<float> out(kAudioFrame);
    for (auto _ : state) {
        for (int next = 0; mixer.ActiveVoices() < kVoices; ++next) {
            mixer.Play(static_cast<SoundId>(static_cast<int>(SoundId::WhooshSpin) + next % 7));
        }
        mixer.Render(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kAudioFrame) * kVoices);
}
BENCHMARK(BM_MixAFrameOfEightVoices);

// The floor for the mix above: the same eight buffers summed sample by sample
// into one frame, with no pitch, interpolation, gain or limiter.
void BM_SumEightBuffersIntoAFrame(benchmark::State& state) {
    static const SoundBank bank;
    const std::vector<float>& source = bank.Get(SoundId::WhooshSpin).samples;
    std::vector<float> out(kAudioFrame);
    size_t position = 0;
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (int v = 0; v < kVoices; ++v) {
            const float* from = source.data() + position;
            for (size_t i = 0; i < kAudioFrame; ++i) {
                out[i] += from[i];
            }
        }
        position = position + 2 * kAudioFrame <= source.size() ? position + kAudioFrame : 0;
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kAudioFrame) * kVoices);
}
BENCHMARK(BM_SumEightBuffersIntoAFrame);

}  // namespace
