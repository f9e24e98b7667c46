#pragma once

#include <vector>

namespace Engine::Audio {

// Every sound and the mix are mono floats in [-1, 1] at this rate.
inline constexpr int SampleRate = 48000;

struct SoundBuffer {
    std::vector<float> samples;
    // Loops play on from their start when they reach their end (the arena bed).
    bool loops = false;

    double Seconds() const { return static_cast<double>(samples.size()) / SampleRate; }
};

}  // namespace Engine::Audio
