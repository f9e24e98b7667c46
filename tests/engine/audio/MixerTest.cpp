// The mixer: when a sound starts, how plays vary, what the master volume, the
// mute and the limiter do to the sum, and how many voices it keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/audio/Mixer.h"
#include "support/audio/FrequencyContent.h"

namespace {

using Engine::Audio::Mixer;
using Engine::Audio::SampleRate;
using Engine::Audio::SoundBank;
using Engine::Audio::SoundId;
using TestSupport::Peak;

// Built on the first call and kept for the whole run, so the sounds are synthesised once. The bank
// is const, so no test can change what another one hears, and it outlives each test's mixer.
const SoundBank& MixedSounds() {
    static const SoundBank bank;
    return bank;
}

// One frame's worth at 60 frames a second.
constexpr size_t kFrame = SampleRate / 60;

// Each call moves the mixer on by `count` samples, so successive calls return successive stretches
// of the same sound and their order matters. Some tests call it only to let time pass and drop the
// result.
std::vector<float> Render(Mixer& mixer, size_t count = kFrame) {
    std::vector<float> out(count);
    mixer.Render(out);
    return out;
}

// A click shows up as a big jump between neighbouring samples, which a peak would miss. Signals of
// fewer than two samples give 0.
float LargestStep(const std::vector<float>& signal) {
    float step = 0.0f;
    for (size_t i = 1; i < signal.size(); ++i) {
        step = std::max(step, std::abs(signal[i] - signal[i - 1]));
    }
    return step;
}

TEST(MixerTest, ASoundStartsAtTheBeginningOfTheNextBlock) {
    Mixer mixer(MixedSounds(), 1);
    EXPECT_EQ(Peak(Render(mixer)), 0.0f) << "silence before anything plays";
    mixer.Play(SoundId::PunchMedium);
    const std::vector<float> block = Render(mixer);
    // Its attack ramp is under way within the first millisecond.
    const float firstMs = Peak(std::span(block).first(SampleRate / 1000));
    // The lower bound shows that the sound begins at the head of the block, the upper one that it
    // is still rising there.
    EXPECT_GT(firstMs, 0.05f);
    EXPECT_LT(firstMs, Peak(block));
}

TEST(MixerTest, PlaysOfOneSoundVaryInPitchTheSameWayForTheSameSeed) {
    auto playTwice = [](uint32_t seed) {
        // A fresh mixer per call leaves the seed as the only thing that can differ between runs.
        Mixer mixer(MixedSounds(), seed);
        mixer.Play(SoundId::CoinClink);
        std::vector<float> first = Render(mixer, SampleRate / 2);
        mixer.Play(SoundId::CoinClink);
        std::vector<float> second = Render(mixer, SampleRate / 2);
        return std::pair(first, second);
    };
    const auto [first, second] = playTwice(7);
    EXPECT_NE(first, second) << "two plays of a clink differ";
    EXPECT_EQ(playTwice(7), std::pair(first, second)) << "a seed repeats them";
    EXPECT_NE(playTwice(8).first, first);
}

TEST(MixerTest, HowEverManySoundsPileUpTheSumStaysBelowFullScale) {
    Mixer mixer(MixedSounds(), 3);
    for (size_t i = 0; i < Mixer::MaxVoices; ++i) {
        mixer.Play(i % 2 == 0 ? SoundId::PunchFinishing : SoundId::KickFinishing);
    }
    const std::vector<float> pile = Render(mixer, SampleRate / 4);
    // Without this check the next one could pass on a pile too quiet to reach the limiter at all.
    EXPECT_GT(Peak(pile), Mixer::LimiterKnee) << "loud enough to need the limiter";
    EXPECT_LT(Peak(pile), 1.0f);
}

TEST(MixerTest, VoicesAreBoundedAndANewSoundTakesTheOldestOneShotsPlace) {
    Mixer mixer(MixedSounds(), 4);
    mixer.StartLoop(SoundId::ArenaBed, 1.0f);
    // Every one-shot, over and over.
    const auto oneShots = static_cast<size_t>(SoundId::ArenaBed);
    // Runs through the ids below ArenaBed, which relies on the enum listing the one-shots before
    // it. A one-shot added after ArenaBed would be left out here.
    for (size_t i = 0; i < Mixer::MaxVoices * 4; ++i) {
        mixer.Play(static_cast<SoundId>(i % oneShots));
    }
    // The total includes the loop. That one voice is left two seconds later shows the loop was
    // never the one evicted, and it needs each one-shot to be shorter than that.
    EXPECT_EQ(mixer.ActiveVoices(), Mixer::MaxVoices);
    // The one-shots end; the loop plays on.
    Render(mixer, SampleRate * 2);
    EXPECT_EQ(mixer.ActiveVoices(), 1u);
    mixer.StopLoop(SoundId::ArenaBed);
    // No block is rendered in between: a stopped loop gives up its voice at once.
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
}

TEST(MixerTest, ABurstOfOneSoundRingsOnlyAFewTimesAtOnce) {
    Mixer mixer(MixedSounds(), 4);
    std::vector<float> burst;
    // Twenty coins landing 50 ms apart.
    for (int coin = 0; coin < 20; ++coin) {
        mixer.Play(SoundId::CoinClink);
        EXPECT_LE(mixer.ActiveVoices(), Mixer::MaxPlaysOfOneSound);
        const std::vector<float> block = Render(mixer, SampleRate / 20);
        burst.insert(burst.end(), block.begin(), block.end());
    }
    EXPECT_LT(Peak(burst), Mixer::LimiterKnee) << "the burst stays out of the limiter";
}

TEST(MixerTest, ALoopPlaysOnAcrossItsEndWithoutAGap) {
    Mixer mixer(MixedSounds(), 5);
    mixer.StartLoop(SoundId::ArenaBed, 1.0f);
    const size_t length = MixedSounds().Get(SoundId::ArenaBed).samples.size();
    // Stops half a frame short of the loop's end, so the seam falls in the middle of the next
    // block and that block's last quarter lies wholly after it.
    Render(mixer, length - kFrame / 2);
    // The block that crosses the seam is as busy at its end as at its start.
    const std::vector<float> seam = Render(mixer);
    EXPECT_GT(Peak(std::span(seam).last(kFrame / 4)), 0.0f);
    EXPECT_LE(LargestStep(seam), LargestStep(MixedSounds().Get(SoundId::ArenaBed).samples) * 1.1f);
}

TEST(MixerTest, MuteAndVolumeGlideInsteadOfClicking) {
    Mixer mixer(MixedSounds(), 6);
    mixer.StartLoop(SoundId::ArenaBed, 1.0f);
    const float level = Peak(Render(mixer, SampleRate / 2));
    mixer.SetMuted(true);
    const std::vector<float> fading = Render(mixer, SampleRate / 100);
    EXPECT_GT(Peak(std::span(fading).first(SampleRate / 2000)), 0.0f) << "no hard cut";
    EXPECT_EQ(Peak(Render(mixer)), 0.0f) << "silent within 10 ms";
    mixer.SetMuted(false);
    mixer.SetVolume(0.5f);
    Render(mixer, SampleRate / 100);
    // The 10 ms rendered just before let the glide finish. Half volume should give about half of
    // `level`; the bound of 0.75 leaves room because this is a different stretch of the bed.
    EXPECT_LT(Peak(Render(mixer, SampleRate / 2)), level * 0.75f);
}

TEST(MixerTest, AVolumeOutOfRangeIsHeldToIt) {
    Mixer mixer(MixedSounds(), 7);
    const struct {
        float asked;
        float held;
    } cases[] = {{-1.0f, 0.0f},
                 {2.0f, 1.0f},
                 {0.25f, 0.25f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {std::numeric_limits<float>::infinity(), 0.0f}};
    for (const auto& c : cases) {
        // One mixer takes the cases in turn, so NaN arrives while 0.25 is set: expecting 0 shows
        // that it silences the mixer instead of leaving the old volume. Infinity also gives 0,
        // unlike 2, which is held to 1.
        mixer.SetVolume(c.asked);
        EXPECT_EQ(mixer.Volume(), c.held) << c.asked;
    }
}

}  // namespace
