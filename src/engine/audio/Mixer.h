#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "engine/audio/SoundBank.h"

namespace Engine::Audio {

// Mixes the bank's sounds into one mono stream. A sound started between two
// renders starts at the beginning of the next one. Each play varies its pitch a
// little (from the mixer's own seeded generator, so the game's draws are not
// disturbed); loops play at their own pitch until stopped. A bounded number of
// voices: a new sound takes the place of the oldest one-shot (or of its own
// oldest play, past a few of the same). The master volume and the mute glide
// over a few milliseconds, and a soft limiter keeps the sum below full scale
// however many sounds pile up.
class Mixer {
public:
    static constexpr size_t MaxVoices = 24;
    // A burst of one sound (coins landing one after another) rings at most this
    // many times at once: the newest play takes the oldest one's place.
    static constexpr size_t MaxPlaysOfOneSound = 4;
    // Plays vary their rate by up to this share either way.
    static constexpr float PitchVariation = 0.04f;
    // Above this level the limiter bends the sum smoothly towards 1.
    static constexpr float LimiterKnee = 0.8f;

    Mixer(const SoundBank& bank, uint32_t seed);

    void Play(SoundId id, float gain = 1.0f);
    void StartLoop(SoundId id, float gain);
    void StopLoop(SoundId id);

    // 0..1; out-of-range values are held to the range.
    void SetVolume(float volume);
    float Volume() const { return _volume; }
    void SetMuted(bool muted) { _muted = muted; }
    bool Muted() const { return _muted; }

    // Writes the next out.size() samples of the mix.
    void Render(std::span<float> out);

    size_t ActiveVoices() const { return _voices.size(); }

private:
    struct Voice {
        const SoundBuffer* sound;
        SoundId id;
        double position;
        double rate;
        float gain;
        uint64_t started;
    };

    void Start(SoundId id, float gain, double rate);
    // Stops the oldest voice that `which` accepts; false when there is none.
    template <class Which>
    bool StopOldest(Which which);
    static float Limit(float x);

    const SoundBank& _bank;
    std::mt19937 _random;
    std::vector<Voice> _voices;
    uint64_t _starts = 0;
    float _volume = 1.0f;
    bool _muted = false;
    // The master gain as it glides towards volume (or 0 when muted).
    float _gain = 1.0f;
};

}  // namespace Engine::Audio
