/*
 * Keeps a list of sounding voices and sums them into a block of samples on request. Play and
 * StartLoop add voices through Start, which enforces the limits; Render moves each voice along its
 * buffer, drops finished one-shots, then applies the gliding master gain and the limiter. Voices
 * point into the bank's buffers, so the bank must outlive the mixer. Nothing is locked, so calls
 * must not overlap.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {

namespace {

// A full glide of the master gain takes about 5 ms: no click on mute.
constexpr float kGainStep = 1.0f / (0.005f * SampleRate);

}  // namespace

Mixer::Mixer(const SoundBank& bank, uint32_t seed) : _bank(bank), _random(seed) {
    // Start never lets the list pass MaxVoices, so adding a voice does not reallocate.
    _voices.reserve(MaxVoices);
}

void Mixer::Play(SoundId id, float gain) {
    std::uniform_real_distribution<double> spread(-PitchVariation, PitchVariation);
    Start(id, gain, 1.0 + spread(_random));
}

void Mixer::StartLoop(SoundId id, float gain) {
    // Keeps a loop from being layered over itself: starting it again plays it from its beginning.
    StopLoop(id);
    Start(id, gain, 1.0);
}

void Mixer::StopLoop(SoundId id) {
    std::erase_if(_voices, [id](const Voice& v) { return v.id == id && v.sound->loops; });
}

void Mixer::Start(SoundId id, float gain, double rate) {
    const SoundBuffer& sound = _bank.Get(id);
    if (sound.samples.empty()) {
        return;
    }
    const auto same = std::count_if(_voices.begin(), _voices.end(),
                                    [id](const Voice& v) { return v.id == id; });
    // A fifth play of a one-shot replaces the earliest of its four, even with voices free.
    // Otherwise a full list gives up its oldest one-shot, and if it holds only loops the new sound
    // is dropped.
    if (!sound.loops && same >= static_cast<std::ptrdiff_t>(MaxPlaysOfOneSound)) {
        StopOldest([id](const Voice& v) { return v.id == id; });
    } else if (_voices.size() >= MaxVoices &&
               !StopOldest([](const Voice& v) { return !v.sound->loops; })) {
        return;
    }
    _voices.push_back({&sound, id, 0.0, rate, std::clamp(gain, 0.0f, 1.0f), _starts++});
}

template <class Which>
bool Mixer::StopOldest(Which which) {
    auto oldest = _voices.end();
    for (auto it = _voices.begin(); it != _voices.end(); ++it) {
        if (which(*it) && (oldest == _voices.end() || it->started < oldest->started)) {
            oldest = it;
        }
    }
    if (oldest == _voices.end()) {
        return false;
    }
    _voices.erase(oldest);
    return true;
}

void Mixer::SetVolume(float volume) {
    // clamp would let a NaN through, so any non-finite volume, infinity included, becomes silence.
    _volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void Mixer::Render(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (Voice& voice : _voices) {
        const std::vector<float>& samples = voice.sound->samples;
        const auto length = static_cast<double>(samples.size());
        for (float& sample : out) {
            if (voice.position >= length) {
                if (!voice.sound->loops) {
                    break;
                }
                // Subtracting keeps the fraction, so the pitch stays even over the seam: with
                // length 100, position 100.6 becomes 0.6.
                voice.position -= length;
            }
            // Linear interpolation: position 10.25 takes three quarters of sample 10 and one
            // quarter of sample 11. Past the last sample a loop blends into its first, a one-shot
            // into silence.
            const auto index = static_cast<size_t>(voice.position);
            const auto fraction = static_cast<float>(voice.position - static_cast<double>(index));
            const float after = index + 1 < samples.size() ? samples[index + 1]
                                : voice.sound->loops        ? samples[0]
                                                            : 0.0f;
            const float value = samples[index] + (after - samples[index]) * fraction;
            sample += value * voice.gain;
            voice.position += voice.rate;
        }
    }
    std::erase_if(_voices, [](const Voice& v) {
        return !v.sound->loops && v.position >= static_cast<double>(v.sound->samples.size());
    });
    const float target = _muted ? 0.0f : _volume;
    for (float& sample : out) {
        // Moves at most 1/240 per sample, so going from 1 to 0 takes 240 samples, and _gain
        // carries on across blocks.
        _gain += std::clamp(target - _gain, -kGainStep, kGainStep);
        sample = Limit(sample * _gain);
    }
}

float Mixer::Limit(float x) {
    const float magnitude = std::abs(x);
    if (magnitude <= LimiterKnee) {
        return x;
    }
    // Continuous in level and slope at the knee, and never reaching 1.
    constexpr float room = 1.0f - LimiterKnee;
    const float bent = LimiterKnee + room * std::tanh((magnitude - LimiterKnee) / room);
    // For large sums tanh rounds to exactly 1 in float; the cap keeps the result below full scale
    // even then.
    return std::copysign(std::min(bent, 0.999f), x);
}

}  // namespace Engine::Audio
