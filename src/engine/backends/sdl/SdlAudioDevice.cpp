#include "engine/backends/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/SoundBuffer.h"

namespace Engine {

namespace {

// SDL asks for this many samples at a time (about 11 ms).
constexpr int kBufferSamples = 512;

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& problem) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem = std::string("SDL audio does not start: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = Audio::SampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = kBufferSamples;
    wanted.callback = &SdlAudioDevice::Callback;
    // The device is made first and handed its address before SDL may call it.
    SDL_AudioSpec got{};
    const char* driver = SDL_GetCurrentAudioDriver();
    const std::string driverName = driver != nullptr ? driver : "";
    std::unique_ptr<SdlAudioDevice> device(
        new SdlAudioDevice(0, driverName == "disk", driverName));
    wanted.userdata = device.get();
    // No changes allowed: SDL converts to whatever the hardware wants.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (id == 0) {
        problem = std::string("no audio device opens: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->_device = id;
    SDL_PauseAudioDevice(id, 0);
    return device;
}

SdlAudioDevice::SdlAudioDevice(uint32_t device, bool lossless, std::string driver)
    : _device(device),
      _lossless(lossless),
      _driver(std::move(driver)),
      _ring(static_cast<size_t>(RingSeconds * Audio::SampleRate)) {}

SdlAudioDevice::~SdlAudioDevice() {
    Close();
}

size_t SdlAudioDevice::SamplesWanted(double frameSeconds) {
    if (_lossless) {
        _carry += std::max(0.0, frameSeconds) * Audio::SampleRate;
        const double whole = std::floor(_carry);
        _carry -= whole;
        return std::min(static_cast<size_t>(whole), _ring.size());
    }
    const auto target = static_cast<size_t>(LiveLatency * Audio::SampleRate);
    std::lock_guard lock(_mutex);
    return _queued < target ? target - _queued : 0;
}

void SdlAudioDevice::Write(std::span<const float> samples) {
    std::unique_lock lock(_mutex);
    for (float sample : samples) {
        if (_queued == _ring.size()) {
            if (!_lossless) {
                // A live queue never grows past its ring: the oldest sample goes.
                _read = (_read + 1) % _ring.size();
                --_queued;
            } else {
                _changed.wait(lock, [this] { return _queued < _ring.size() || _closing; });
                if (_closing) {
                    return;
                }
            }
        }
        _ring[(_read + _queued) % _ring.size()] = sample;
        ++_queued;
    }
    _changed.notify_all();
}

void SdlAudioDevice::SetPaused(bool paused) {
    // A capture's callback may be waiting for the game's next frame while holding
    // SDL's device lock, which pausing takes: there a pause is simply no frames.
    if (!_lossless && _device != 0) {
        SDL_PauseAudioDevice(_device, paused ? 1 : 0);
    }
}

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int length) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    device->Fill({reinterpret_cast<float*>(stream), static_cast<size_t>(length) / sizeof(float)});
}

void SdlAudioDevice::Fill(std::span<float> out) {
    std::unique_lock lock(_mutex);
    if (_lossless) {
        _changed.wait(lock, [this, &out] { return _queued >= out.size() || _closing; });
    }
    const size_t take = std::min(_queued, out.size());
    for (size_t i = 0; i < take; ++i) {
        out[i] = _ring[(_read + i) % _ring.size()];
    }
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(take), out.end(), 0.0f);
    _read = (_read + take) % _ring.size();
    _queued -= take;
    _changed.notify_all();
}

void SdlAudioDevice::Drain() {
    if (!_lossless) {
        Close();
        return;
    }
    std::unique_lock lock(_mutex);
    // From here the callback takes what is left and pads its last buffer.
    _closing = true;
    _changed.notify_all();
    _changed.wait(lock, [this] { return _queued == 0; });
    lock.unlock();
    Close();
}

void SdlAudioDevice::Close() {
    if (_device == 0) {
        return;
    }
    {
        std::lock_guard lock(_mutex);
        _closing = true;
    }
    _changed.notify_all();
    // SDL writes the buffer the last callback filled before its thread ends.
    SDL_CloseAudioDevice(_device);
    _device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace Engine
