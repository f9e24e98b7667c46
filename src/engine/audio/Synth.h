#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace Engine::Audio::Synth {

// The building blocks the sounds are made of: seeded noise, swept tones, simple
// filters and envelopes. Everything works on whole buffers at SampleRate.

size_t Samples(double seconds);

// A deterministic white-noise source, so that every start-up makes the same sounds.
class Noise {
public:
    explicit Noise(uint32_t seed) : _state(seed == 0 ? 0x9e3779b9u : seed) {}
    float Next();

private:
    uint32_t _state;
};

std::vector<float> WhiteNoise(size_t count, uint32_t seed);

// A sine whose frequency glides exponentially from `from` to `to` Hz with the
// given time constant (a drum's pitch drop); `to` is held once reached.
std::vector<float> Glide(size_t count, double from, double to, double tau);

// A tone of fixed frequency with a few harmonics of the given relative levels.
std::vector<float> Tone(size_t count, double hz, std::span<const float> harmonics,
                        double vibratoHz = 0.0, double vibratoDepth = 0.0);

// One-pole filters, cutoff in Hz.
void LowPass(std::vector<float>& signal, double cutoff);
void HighPass(std::vector<float>& signal, double cutoff);
// A resonant band-pass whose centre moves along `centre(t)` (t in 0..1 of the buffer).
void SweptBandPass(std::vector<float>& signal, const std::function<double(double)>& centre,
                   double q);
void BandPass(std::vector<float>& signal, double centre, double q);

// Multiplies by an envelope: a linear attack of `attack` seconds from the first
// sample on (no click), then an exponential decay with time constant `decay`;
// `hold` seconds at full level between them.
void Envelope(std::vector<float>& signal, double attack, double decay, double hold = 0.0);
// A swell: rises and falls as sin^power over the buffer, peaking at `peakAt` (0..1).
void Swell(std::vector<float>& signal, double peakAt, double power);
// Fades the last `seconds` to silence.
void FadeOut(std::vector<float>& signal, double seconds);

// signal += other * gain, starting at sample `at`; grows signal as needed.
void MixInto(std::vector<float>& signal, const std::vector<float>& other, float gain,
             size_t at = 0);
// Scales to the given peak (a sound of silence stays silent).
void Normalize(std::vector<float>& signal, float peak);
// Soft saturation for grit, then back to the input's peak.
void Saturate(std::vector<float>& signal, float drive);

}  // namespace Engine::Audio::Synth
