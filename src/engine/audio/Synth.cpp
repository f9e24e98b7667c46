/*
 * Generators build a new float buffer, while the filters, envelopes and level tools rewrite the
 * caller's buffer in place, so a sound is made by chaining calls and their order shapes the
 * result. Nothing is kept between calls: oscillator phase and filter memory start from zero each
 * time, so a signal has to be passed whole, not in pieces. The output depends on the arguments
 * alone, noise included, since its seed is one of them.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/SoundBuffer.h"

namespace Engine::Audio::Synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The RBJ band-pass (constant peak gain) at one centre frequency.
struct BiquadBandPass {
    double b0 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    // The centre stays below half the sample rate, which keeps sin(w) and so alpha positive,
    // provided q is above zero. The b1 term of this filter is zero and is left out. Only
    // coefficients change here; the stored samples stay, so a sweep can retune midway without
    // restarting the filter.
    void Tune(double centre, double q) {
        const double w = kTwoPi * std::clamp(centre, 20.0, SampleRate * 0.45) / SampleRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2.0 * std::cos(w) / a0;
        a2 = (1.0 - alpha) / a0;
    }

    float Step(float x) {
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return static_cast<float>(y);
    }
};

}  // namespace

// Rounds to the nearest sample; a negative duration gives 0 instead of wrapping to a huge count.
size_t Samples(double seconds) {
    return static_cast<size_t>(std::max(0.0, std::round(seconds * SampleRate)));
}

float Noise::Next() {
    // xorshift32: cheap, and the same numbers on every machine.
    _state ^= _state << 13;
    // A state of zero would stay zero through all three shifts, which is why the constructor swaps
    // a zero seed for another value.
    _state ^= _state >> 17;
    _state ^= _state << 5;
    // Maps the 32-bit state onto -1 to 1: a state of 2147483648 gives 0.
    return static_cast<float>(_state) / 2147483648.0f - 1.0f;
}

std::vector<float> WhiteNoise(size_t count, uint32_t seed) {
    Noise noise(seed);
    std::vector<float> out(count);
    for (float& s : out) {
        s = noise.Next();
    }
    return out;
}

std::vector<float> Glide(size_t count, double from, double to, double tau) {
    std::vector<float> out(count);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        const double hz = to + (from - to) * std::exp(-t / tau);
        // Phase is summed step by step because the frequency changes; computing sin(2 pi hz t)
        // directly would bend the pitch wrongly. Gliding from 200 to 50 Hz with tau 0.05, the
        // frequency at 0.05 s is 50 + 150 * 0.368, about 105 Hz.
        phase += kTwoPi * hz / SampleRate;
        out[i] = static_cast<float>(std::sin(phase));
    }
    return out;
}

std::vector<float> Tone(size_t count, double hz, std::span<const float> harmonics,
                        double vibratoHz, double vibratoDepth) {
    std::vector<float> out(count);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        const double f = hz * (1.0 + vibratoDepth * std::sin(kTwoPi * vibratoHz * t));
        phase += kTwoPi * f / SampleRate;
        double sum = 0.0;
        for (size_t h = 0; h < harmonics.size(); ++h) {
            // Harmonics past the band would fold back as noise.
            if (f * static_cast<double>(h + 1) < SampleRate * 0.45) {
                // Entry 0 is the fundamental. All harmonics multiply one shared phase, so they
                // stay locked together under vibrato. The sum is not scaled and can pass 1.
                sum += harmonics[h] * std::sin(phase * static_cast<double>(h + 1));
            }
        }
        out[i] = static_cast<float>(sum);
    }
    return out;
}

void LowPass(std::vector<float>& signal, double cutoff) {
    // Turns the cutoff into the share of the remaining distance that y covers per sample; a cutoff
    // of 0 gives 0, so y never moves.
    const double a = 1.0 - std::exp(-kTwoPi * cutoff / SampleRate);
    double y = 0.0;
    for (float& s : signal) {
        y += a * (s - y);
        s = static_cast<float>(y);
    }
}

void HighPass(std::vector<float>& signal, double cutoff) {
    const double a = 1.0 - std::exp(-kTwoPi * cutoff / SampleRate);
    double low = 0.0;
    for (float& s : signal) {
        low += a * (s - low);
        // What the low-pass follows is taken away, leaving the fast changes.
        s = static_cast<float>(s - low);
    }
}

void SweptBandPass(std::vector<float>& signal, const std::function<double(double)>& centre,
                   double q) {
    BiquadBandPass filter;
    // At least 1, so a one-sample buffer does not divide by zero. With 65 samples it is 64, and
    // the centre is asked for at 0, 0.5 and 1.
    const double last = std::max<double>(1.0, static_cast<double>(signal.size()) - 1.0);
    for (size_t i = 0; i < signal.size(); ++i) {
        // Retuning every 32 samples is smooth to the ear and cheap.
        if (i % 32 == 0) {
            filter.Tune(centre(static_cast<double>(i) / last), q);
        }
        signal[i] = filter.Step(signal[i]);
    }
}

void BandPass(std::vector<float>& signal, double centre, double q) {
    SweptBandPass(signal, [centre](double) { return centre; }, q);
}

void Envelope(std::vector<float>& signal, double attack, double decay, double hold) {
    // At least one sample, so an attack of 0 starts at full level. An attack of 4 samples gives
    // 0.25, 0.5, 0.75, 1.
    const double attackSamples = std::max(1.0, attack * SampleRate);
    for (size_t i = 0; i < signal.size(); ++i) {
        const double n = static_cast<double>(i);
        double level;
        if (n < attackSamples) {
            // (n + 1) / attack: the first sample already sounds, the ramp still starts near 0.
            level = (n + 1.0) / attackSamples;
        } else {
            const double t = (n - attackSamples) / SampleRate - hold;
            level = t <= 0.0 ? 1.0 : std::exp(-t / decay);
        }
        signal[i] *= static_cast<float>(level);
    }
}

void Swell(std::vector<float>& signal, double peakAt, double power) {
    const double n = static_cast<double>(signal.size());
    for (size_t i = 0; i < signal.size(); ++i) {
        // x stays below 1, so a peakAt of 0 or 1 never reaches the branch that would divide by
        // zero. With peakAt 0.25 and power 2, x = 0.625 is halfway down: sin(pi/4) squared, 0.5.
        const double x = static_cast<double>(i) / n;
        // Two quarter sines meeting at the peak.
        const double phase = x < peakAt ? 0.5 * std::numbers::pi * x / peakAt
                                        : 0.5 * std::numbers::pi * (1.0 - (x - peakAt) / (1.0 - peakAt));
        signal[i] *= static_cast<float>(std::pow(std::sin(phase), power));
    }
}

void FadeOut(std::vector<float>& signal, double seconds) {
    const size_t count = std::min(signal.size(), Samples(seconds));
    for (size_t i = 0; i < count; ++i) {
        // Walks back from the end: a count of 4 multiplies the last samples by 0, 0.25, 0.5 and
        // 0.75.
        signal[signal.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(count);
    }
}

void MixInto(std::vector<float>& signal, const std::vector<float>& other, float gain,
             size_t at) {
    // Any gap before `at` becomes silence: 10 samples with 5 mixed in at 15 grow to 20.
    if (signal.size() < at + other.size()) {
        signal.resize(at + other.size(), 0.0f);
    }
    for (size_t i = 0; i < other.size(); ++i) {
        signal[at + i] += other[i] * gain;
    }
}

void Normalize(std::vector<float>& signal, float peak) {
    float largest = 0.0f;
    for (float s : signal) {
        largest = std::max(largest, std::abs(s));
    }
    if (largest > 0.0f) {
        for (float& s : signal) {
            s *= peak / largest;
        }
    }
}

void Saturate(std::vector<float>& signal, float drive) {
    float largest = 0.0f;
    for (float s : signal) {
        largest = std::max(largest, std::abs(s));
    }
    for (float& s : signal) {
        s = std::tanh(s * drive);
    }
    // With drive 2, samples 1 and 0.5 become 0.964 and 0.762, then 1 and 0.79: quiet parts gain on
    // loud ones.
    Normalize(signal, largest);
}

}  // namespace Engine::Audio::Synth
