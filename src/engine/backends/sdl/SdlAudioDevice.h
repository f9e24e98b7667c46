#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace Engine {

// The mix played through SDL2's audio: mono floats at the mixer's rate, handed
// from the game's thread to SDL's through a bounded ring.
//
// On a sound card the game keeps about `LiveLatency` seconds queued: enough to
// ride out a late frame, short enough that a sound follows its cause at once;
// an empty ring plays silence. On SDL's disk driver (SDL_AUDIODRIVER=disk, which
// writes the output to SDL_DISKAUDIOFILE) nothing is dropped and nothing is
// padded: the game renders each frame's unscaled seconds and the driver waits
// for them, so the file holds exactly the simulated run however fast it went.
class SdlAudioDevice final : public Audio::AudioDevice {
public:
    static constexpr double LiveLatency = 0.05;
    static constexpr double RingSeconds = 1.0;

    // Empty, with the reason in `problem`, when SDL has no audio here.
    static std::unique_ptr<SdlAudioDevice> Open(std::string& problem);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    size_t SamplesWanted(double frameSeconds) override;
    void Write(std::span<const float> samples) override;
    void SetPaused(bool paused) override;

    // Closes; a capture first waits until SDL has taken everything written.
    void Drain();
    bool Lossless() const { return _lossless; }
    const std::string& DriverName() const { return _driver; }

private:
    SdlAudioDevice(uint32_t device, bool lossless, std::string driver);
    static void Callback(void* self, uint8_t* stream, int length);
    void Fill(std::span<float> out);
    void Close();

    uint32_t _device;
    bool _lossless;
    std::string _driver;
    double _carry = 0.0;

    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<float> _ring;
    size_t _read = 0;
    size_t _queued = 0;
    bool _closing = false;
};

}  // namespace Engine
