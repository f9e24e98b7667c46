#pragma once

#include <span>

namespace Engine::Audio {

// Where the mix goes: a sound card, a capture file, or a test's buffer. The game
// renders on its own thread once a frame and hands the samples over; how many it
// renders is the device's choice, so that a live device keeps a short queue and
// a capture keeps every simulated second.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Samples to render now, the frame having taken `frameSeconds` (unscaled).
    virtual size_t SamplesWanted(double frameSeconds) = 0;
    virtual void Write(std::span<const float> samples) = 0;
    // The application paused or resumed: a live device goes quiet at once.
    virtual void SetPaused(bool paused) = 0;
};

}  // namespace Engine::Audio
