// How each sound is made. A blow is a pitched body thump, a slap of band-passed
// noise and (heavier blows) a sub boom and some grit; a whoosh is noise through
// a band-pass that sweeps as the swing passes; the mat is a low thud; the
// interface sounds are short bright blips; the stings are little tunes.
#include <array>
#include <cmath>
#include <numbers>

#include "engine/audio/SoundBank.h"
#include "engine/audio/Synth.h"

namespace Engine::Audio {

namespace {

using namespace Synth;

// In seconds: 120 samples at 48000 per second.
constexpr double kAttack = 0.0025;

// Pitches are in hertz and times in seconds. Synthesize fills this by position, so reordering the
// members silently changes every blow.
struct BlowRecipe {
    double bodyFrom, bodyTo, bodyDecay;  // the thump's pitch drop and length
    double slapCentre, slapDecay;        // the skin slap
    float slapLevel;
    float boomLevel;  // a sub boom under heavy blows
    float grit;       // saturation drive
    float peak;
    uint32_t seed;
};

SoundBuffer Blow(const BlowRecipe& r) {
    // Room for six decays and a little more: a decay of 0.045 gives 0.32 s.
    const size_t count = Samples(r.bodyDecay * 6.0 + 0.05);
    std::vector<float> body = Glide(count, r.bodyFrom, r.bodyTo, 0.03);
    Envelope(body, kAttack, r.bodyDecay);

    // The slap is far shorter than the body, 0.072 s against 0.32 s for the light punch, and both
    // start together.
    std::vector<float> slap = WhiteNoise(Samples(r.slapDecay * 6.0), r.seed);
    BandPass(slap, r.slapCentre, 0.9);
    Envelope(slap, kAttack, r.slapDecay);

    std::vector<float> out = body;
    MixInto(out, slap, r.slapLevel);
    // A level of 0 leaves out both the boom and the crunch. The blows that use them have bodies of
    // 0.56 s or more, longer than either layer.
    if (r.boomLevel > 0.0f) {
        std::vector<float> boom = Glide(Samples(0.5), 70.0, 38.0, 0.08);
        Envelope(boom, 0.003, 0.14);
        MixInto(out, boom, r.boomLevel);
        // The shifted seed keeps this noise from repeating the slap's. It gives 20, 29 and 30 for
        // the current recipes, seeds that no other sound uses, so check this when adding one.
        std::vector<float> crunch = WhiteNoise(Samples(0.25), r.seed + 7);
        LowPass(crunch, 1800.0);
        Envelope(crunch, kAttack, 0.05);
        MixInto(out, crunch, r.boomLevel * 0.6f);
    }
    if (r.grit > 0.0f) {
        Saturate(out, r.grit);
    }
    FadeOut(out, 0.01);
    // Comes last, so that the recipe's peak holds whatever the layers and the saturation added up
    // to. The levels above therefore only set the balance between layers.
    Normalize(out, r.peak);
    return {std::move(out), false};
}

// peakAt places the loudness over the whole sound, while the pitch sweep follows passes alone; the
// two are set independently.
struct WhooshRecipe {
    double seconds;
    double peakAt;  // where the swing passes closest, 0..1
    double lowHz, highHz;
    double passes;  // a spin passes more than once
    float peak;
    uint32_t seed;
};

SoundBuffer Whoosh(const WhooshRecipe& r) {
    std::vector<float> air = WhiteNoise(Samples(r.seconds), r.seed);
    SweptBandPass(
        air,
        [&r](double t) {
            // The centre rises towards the pass and falls after it, once per pass.
            const double x = std::fmod(t * r.passes, 1.0);
            // The power moves the top of the sweep a little before the middle: sin peaks where
            // x^0.8 is 0.5, at x of about 0.42. There the centre reaches highHz, and it is at
            // lowHz at both ends of a pass. With 1.5 passes the sound ends half way through a
            // sweep, still near the top.
            const double shape = std::sin(std::numbers::pi * std::pow(x, 0.8));
            return r.lowHz + (r.highHz - r.lowHz) * shape;
        },
        1.6);
    Swell(air, r.peakAt, 2.0);
    // Dips the level between passes, from 1 down to 0.1. With two passes it is loudest at t = 0.25
    // and 0.75 and lowest at 0, 0.5 and 1. A single pass needs only the swell.
    if (r.passes > 1.0) {
        for (size_t i = 0; i < air.size(); ++i) {
            const double t = static_cast<double>(i) / static_cast<double>(air.size());
            air[i] *= static_cast<float>(0.55 + 0.45 * std::cos(2.0 * std::numbers::pi *
                                                                (t * r.passes - 0.5)));
        }
    }
    Normalize(air, r.peak);
    return {std::move(air), false};
}

SoundBuffer BodyFall() {
    std::vector<float> thud = Glide(Samples(0.5), 95.0, 48.0, 0.05);
    Envelope(thud, 0.003, 0.09);
    std::vector<float> mat = WhiteNoise(Samples(0.35), 41);
    // Filtered twice for a steeper cut above 180 Hz, which leaves the dull part of the noise.
    LowPass(mat, 180.0);
    LowPass(mat, 180.0);
    Envelope(mat, 0.003, 0.06);
    // The filters take away much of the noise's level, so it is brought back to a known peak
    // before the 0.6 below sets its share.
    Normalize(mat, 1.0f);
    MixInto(thud, mat, 0.6f);
    FadeOut(thud, 0.02);
    Normalize(thud, 0.42f);
    return {std::move(thud), false};
}

SoundBuffer Blip(double hz, double seconds, double decay, float peak,
                 std::span<const float> harmonics) {
    std::vector<float> tone = Tone(Samples(seconds), hz, harmonics);
    Envelope(tone, kAttack, decay);
    // The tone is cut off at `seconds`, so its end is faded to avoid a click.
    FadeOut(tone, 0.005);
    Normalize(tone, peak);
    return {std::move(tone), false};
}

SoundBuffer GaugeStop() {
    constexpr std::array<float, 3> bright{1.0f, 0.4f, 0.2f};
    std::vector<float> clack = Tone(Samples(0.12), 1250.0, bright);
    Envelope(clack, kAttack, 0.025);
    // A lower knock falling from 420 to 220 Hz gives the bright clack some weight. Both layers
    // last 0.12 s.
    std::vector<float> knock = Glide(Samples(0.12), 420.0, 220.0, 0.02);
    Envelope(knock, kAttack, 0.03);
    MixInto(clack, knock, 0.8f);
    FadeOut(clack, 0.01);
    Normalize(clack, 0.6f);
    return {std::move(clack), false};
}

SoundBuffer ButtonTap() {
    // The whole tap is one quick fall in pitch, with no noise layer.
    std::vector<float> pop = Glide(Samples(0.06), 1100.0, 600.0, 0.012);
    Envelope(pop, kAttack, 0.014);
    FadeOut(pop, 0.005);
    Normalize(pop, 0.45f);
    return {std::move(pop), false};
}

// A coin's ring: inharmonic partials of a small disc, all above 1.5 kHz.
std::vector<float> Ring(double base, double seconds) {
    constexpr std::array<double, 4> ratios{1.0, 1.47, 2.09, 2.56};
    constexpr std::array<float, 4> levels{1.0f, 0.7f, 0.45f, 0.3f};
    constexpr std::array<double, 4> decays{0.16, 0.11, 0.08, 0.06};
    std::vector<float> ring(Samples(seconds), 0.0f);
    // A base of 2600 gives partials at 2600, 3822, 5434 and 6656 Hz. The higher ones are quieter
    // and die sooner. The three arrays are read side by side, so they must keep the same length.
    for (size_t p = 0; p < ratios.size(); ++p) {
        constexpr std::array<float, 1> pure{1.0f};
        std::vector<float> partial = Tone(ring.size(), base * ratios[p], pure);
        Envelope(partial, kAttack, decays[p]);
        MixInto(ring, partial, levels[p]);
    }
    FadeOut(ring, 0.02);
    // Left unnormalised: the caller mixes rings first and sets the peak on their sum.
    return ring;
}

SoundBuffer CoinClink() {
    std::vector<float> clink = Ring(2600.0, 0.35);
    // The second coin of the pair touching a moment later.
    MixInto(clink, Ring(3150.0, 0.3), 0.5f, Samples(0.028));
    // The cut lies below the lowest partial, 2600 Hz, so the ring itself is kept.
    HighPass(clink, 1500.0);
    Normalize(clink, 0.3f);
    return {std::move(clink), false};
}

SoundBuffer CounterRoll() {
    // Ticks that slow as the counter eases out over its second.
    std::vector<float> roll(Samples(1.05), 0.0f);
    constexpr std::array<float, 2> tick{1.0f, 0.3f};
    // One tick is made once and stamped in 22 times.
    std::vector<float> one = Tone(Samples(0.02), 3200.0, tick);
    Envelope(one, 0.002, 0.004);
    for (int i = 0; i < 22; ++i) {
        // Dividing by the number of ticks keeps x below 1. Tick 0 falls at 0 s, tick 11 (x = 0.5)
        // at about 0.21 s and tick 21 at about 0.64 s, so the gaps grow from about 0.015 s to 0.09
        // s and the rest of the buffer is silence.
        const double x = static_cast<double>(i) / 22.0;
        // Inverse of an out-cubic: evenly spaced values, ever later in time.
        const double t = 1.0 - std::cbrt(1.0 - x);
        // Later ticks are softer, down to about 0.52 of the first.
        MixInto(roll, one, static_cast<float>(1.0 - 0.5 * x), Samples(t));
    }
    // Holds the sound to its set length whatever the mixing did to the buffer.
    roll.resize(Samples(1.05));
    Normalize(roll, 0.35f);
    return {std::move(roll), false};
}

// Start and length are in seconds; notes may overlap or sound together.
struct Note {
    double hz;
    double at, seconds;
};

SoundBuffer Tune(std::span<const Note> notes, std::span<const float> harmonics,
                 double vibrato, double cutoff, float peak) {
    // Starts empty, so its length comes entirely from the notes mixed in.
    std::vector<float> out;
    for (const Note& note : notes) {
        std::vector<float> tone = Tone(Samples(note.seconds), note.hz, harmonics, 5.5, vibrato);
        // The envelope times scale with the note: 0.2 s gives 0.09 and 0.05, so short and long
        // notes keep the same shape.
        Envelope(tone, 0.004, note.seconds * 0.45, note.seconds * 0.25);
        FadeOut(tone, 0.03);
        MixInto(out, tone, 1.0f, Samples(note.at));
    }
    // Filter and peak apply to the finished sum, so overlapping notes cannot push it past `peak`.
    LowPass(out, cutoff);
    Normalize(out, peak);
    return {std::move(out), false};
}

// The last two notes start together at 0.33 s, so the octave is held over the G below it until
// 1.23 s.
SoundBuffer VictorySting() {
    // C major climbing to the octave, the last note held.
    constexpr std::array<Note, 5> notes{{{523.25, 0.0, 0.2},
                                         {659.25, 0.11, 0.2},
                                         {783.99, 0.22, 0.2},
                                         {1046.5, 0.33, 0.9},
                                         {783.99, 0.33, 0.9}}};
    constexpr std::array<float, 4> brass{1.0f, 0.5f, 0.3f, 0.15f};
    return Tune(notes, brass, 0.004, 6000.0, 0.6f);
}

// Notes last 0.35 s but follow every 0.3 s, so each runs slightly into the next. The last one ends
// at 1.8 s. The low cutoff makes the tune duller than the victory one.
SoundBuffer DefeatSting() {
    // A slow sad slide down by semitones.
    constexpr std::array<Note, 4> notes{{{392.0, 0.0, 0.35},
                                         {369.99, 0.3, 0.35},
                                         {349.23, 0.6, 0.35},
                                         {329.63, 0.9, 0.9}}};
    constexpr std::array<float, 5> reed{1.0f, 0.6f, 0.4f, 0.25f, 0.15f};
    return Tune(notes, reed, 0.012, 1800.0, 0.55f);
}

SoundBuffer ArenaBed() {
    // A distant crowd: murmuring band-limited noise that breathes slowly, made
    // to loop without a seam by crossfading its tail into its head.
    constexpr double seconds = 6.0;
    // Half a second more than the loop is made, to be folded into its start.
    constexpr double overlap = 0.5;
    std::vector<float> crowd = WhiteNoise(Samples(seconds + overlap), 1234);
    BandPass(crowd, 520.0, 0.5);
    LowPass(crowd, 1400.0);
    for (size_t i = 0; i < crowd.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        // Both waves complete whole cycles in the 6 s, one and three, so the level at the end of
        // the loop meets the level at its start. Another period would make the seam audible. The
        // factor stays between 0.5 and 1.
        const double breath = 0.75 + 0.15 * std::sin(2.0 * std::numbers::pi * t / seconds) +
                              0.1 * std::sin(2.0 * std::numbers::pi * 3.0 * t / seconds);
        crowd[i] *= static_cast<float>(breath);
    }
    const size_t loop = Samples(seconds);
    const size_t fade = Samples(overlap);
    for (size_t i = 0; i < fade; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(fade);
        // At i = 0 the weight is 0 and the head becomes crowd[loop], the very sample that follows
        // the last one kept, so wrapping round continues the same noise. The original head then
        // takes over across the fade. This has to happen before the resize cuts the tail off.
        crowd[i] = crowd[i] * w + crowd[loop + i] * (1.0f - w);
    }
    crowd.resize(loop);
    Normalize(crowd, 0.06f);
    // The only recipe marked as looping, which makes the mixer repeat it until it is stopped.
    return {std::move(crowd), true};
}

}  // namespace

SoundBuffer Synthesize(SoundId id) {
    constexpr std::array<float, 2> tickHarmonics{1.0f, 0.25f};
    // Values go in by position. The light punch, for one, drops from 210 to 95 Hz with a decay of
    // 0.045, has its slap at 2400 Hz and uses neither boom nor grit.
    switch (id) {
        case SoundId::PunchLight:
            return Blow({210, 95, 0.045, 2400, 0.012, 0.7f, 0.0f, 0.0f, 0.42f, 11});
        case SoundId::PunchMedium:
            return Blow({180, 75, 0.07, 2000, 0.016, 0.8f, 0.0f, 1.6f, 0.52f, 12});
        case SoundId::PunchFinishing:
            return Blow({160, 60, 0.1, 1700, 0.022, 0.8f, 0.9f, 2.2f, 0.58f, 13});
        case SoundId::KickLight:
            return Blow({150, 70, 0.055, 1300, 0.014, 0.8f, 0.0f, 0.0f, 0.42f, 21});
        case SoundId::KickMedium:
            return Blow({130, 58, 0.085, 1100, 0.02, 0.9f, 0.3f, 1.6f, 0.53f, 22});
        case SoundId::KickFinishing:
            return Blow({115, 48, 0.12, 950, 0.026, 0.9f, 1.0f, 2.4f, 0.6f, 23});
        case SoundId::WhooshSpin:
            return Whoosh({0.7, 0.6, 350, 1900, 2.0, 0.22f, 31});
        case SoundId::WhooshSweep:
            return Whoosh({0.5, 0.65, 300, 1400, 1.0, 0.24f, 32});
        case SoundId::WhooshJab:
            return Whoosh({0.22, 0.7, 700, 2600, 1.0, 0.20f, 33});
        case SoundId::WhooshLeap:
            return Whoosh({0.6, 0.75, 250, 1600, 1.0, 0.22f, 34});
        case SoundId::WhooshSwing:
            return Whoosh({0.42, 0.6, 400, 2200, 1.0, 0.22f, 35});
        case SoundId::WhooshLift:
            return Whoosh({0.55, 0.5, 200, 1000, 1.0, 0.22f, 36});
        case SoundId::WhooshRide:
            return Whoosh({0.65, 0.7, 300, 1800, 1.5, 0.22f, 37});
        case SoundId::BodyFall:
            return BodyFall();
        case SoundId::GaugeTick:
            return Blip(2400.0, 0.03, 0.006, 0.3f, tickHarmonics);
        case SoundId::GaugeStop:
            return GaugeStop();
        case SoundId::ButtonTap:
            return ButtonTap();
        case SoundId::CoinClink:
            return CoinClink();
        case SoundId::CounterRoll:
            return CounterRoll();
        case SoundId::VictorySting:
            return VictorySting();
        case SoundId::DefeatSting:
            return DefeatSting();
        case SoundId::ArenaBed:
            return ArenaBed();
    }
    // Reached only by a value outside the enum. The empty buffer makes Mixer::Start return without
    // adding a voice.
    return {};
}

}  // namespace Engine::Audio
