/*
 * Collects single-frame rates in a routine spread over many frames, then hands their filtered
 * average to the callback. The list of samples is shared between TakeSample, which empties it, and
 * the routine, which fills it until the requested count is reached.
 */
#include "backend/livetune/BrixGmFpsSampler.h"

#include <cmath>

#include "engine/loop/Time.h"
#include "foundation/coroutine/CoroutineController.h"

namespace BrixelGM {

void BrixGmFpsSampler::TakeSample(int sampleCount, int sampleRate, Callback callback) {
    _snapshots.clear();
    BrixelCoroutine::CoroutineController::StartCoroutine(
        SampleRoutine(sampleCount, sampleRate, std::move(callback)));
}

// The rate divides, so it must be positive; 15 gives a wait of about 0.067 seconds. A count of
// zero or less calls back with 0.
Engine::Routine BrixGmFpsSampler::SampleRoutine(int sampleCount, int sampleRate,
                                                Callback callback) {
    while (static_cast<int>(_snapshots.size()) < sampleCount) {
        co_yield Engine::WaitRealSeconds{1.0f / static_cast<float>(sampleRate)};
        // A frame that took no time has no rate; the next one gives the sample.
        while (Engine::Time::UnscaledDeltaTime() <= 0.0f) {
            co_yield nullptr;
        }
        _snapshots.push_back(1.0f / Engine::Time::UnscaledDeltaTime());
    }
    callback(FilteredAverage(_snapshots));
}

float BrixGmFpsSampler::FilteredAverage(const std::vector<float>& samples) {
    if (samples.empty()) {
        return 0.0f;
    }
    double mean = 0.0;
    for (float sample : samples) {
        mean += sample;
    }
    mean /= static_cast<double>(samples.size());
    double squaredDeviations = 0.0;
    for (float sample : samples) {
        squaredDeviations += (sample - mean) * (sample - mean);
    }
    const double deviation = std::sqrt(squaredDeviations / static_cast<double>(samples.size()));
    double keptSum = 0.0;
    int kept = 0;
    // For 60, 60, 60 and 10 the mean is 47.5 and the deviation about 21.7, so 10 is dropped and
    // the result is 60. Some sample always lies within one deviation, so kept is not zero.
    for (float sample : samples) {
        if (std::abs(sample - mean) <= deviation) {
            keptSum += sample;
            ++kept;
        }
    }
    return static_cast<float>(keptSum / kept);
}

}  // namespace BrixelGM
