#pragma once

#include <functional>
#include <vector>

#include "engine/routines/Routine.h"

namespace BrixelGM {

// Measures the frame rate: a number of one-frame samples taken at a fixed rate
// in real time, averaged after dropping the outliers (hitches).
class BrixGmFpsSampler {
public:
    using Callback = std::function<void(float average)>;

    // Only one sampling runs at a time: a second call restarts the count of the
    // running one, and its own start is refused by the scheduler.
    void TakeSample(int sampleCount, int sampleRate, Callback callback);

    // The mean of the samples that lie within one standard deviation of the mean.
    static float FilteredAverage(const std::vector<float>& samples);

private:
    Engine::Routine SampleRoutine(int sampleCount, int sampleRate, Callback callback);

    std::vector<float> _snapshots;
};

}  // namespace BrixelGM
