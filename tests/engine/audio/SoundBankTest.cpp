// The synthesised sounds, each checked for what it claims to be: where its energy
// lies, that it starts on a ramp rather than a click, ends in silence and stays
// below full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "engine/audio/SoundBank.h"
#include "support/audio/FrequencyContent.h"

namespace {

using Engine::Audio::SampleRate;
using Engine::Audio::SoundBank;
using Engine::Audio::SoundBuffer;
using Engine::Audio::SoundId;
using Engine::Audio::SoundName;
using TestSupport::Peak;
using TestSupport::Rms;
using TestSupport::FrequencyContent;

const SoundBank& GameSounds() {
    static const SoundBank bank;
    return bank;
}

std::span<const float> Samples(SoundId id) {
    return GameSounds().Get(id).samples;
}

TEST(SoundBankTest, EverySoundStartsOnARampEndsInSilenceAndStaysBelowFullScale) {
    for (size_t i = 0; i < Engine::Audio::SoundCount; ++i) {
        const auto id = static_cast<SoundId>(i);
        const SoundBuffer& sound = GameSounds().Get(id);
        SCOPED_TRACE(std::string(SoundName(id)));
        ASSERT_FALSE(sound.samples.empty());
        const float peak = Peak(sound.samples);
        EXPECT_GT(peak, 0.01f);
        EXPECT_LT(peak, 0.9f) << "room left for the mix";
        // A click is a jump: within the first half millisecond no sample comes
        // near the sound's peak.
        const std::span<const float> start = std::span(sound.samples).first(SampleRate / 2000);
        EXPECT_LT(Peak(start), peak * 0.35f);
        if (!sound.loops) {
            EXPECT_LT(std::abs(sound.samples.back()), peak * 0.02f) << "ends in silence";
        }
    }
}

TEST(SoundBankTest, EachSoundsEnergyLiesWhereItsKindSays) {
    struct Claim {
        SoundId id;
        double lowHz, highHz;
        double share;
    };
    const Claim claims[] = {
        // A body on the mat is a thud; a coin, the gauge and the counter ring high.
        {SoundId::BodyFall, 0, 250, 0.7},
        {SoundId::CoinClink, 1500, 24000, 0.9},
        {SoundId::GaugeTick, 1500, 24000, 0.9},
        {SoundId::CounterRoll, 1500, 24000, 0.8},
        // Blows carry their weight in the low body of the thump.
        {SoundId::PunchFinishing, 0, 400, 0.5},
        {SoundId::KickFinishing, 0, 400, 0.5},
        // Air, not rumble and not hiss.
        {SoundId::WhooshSpin, 200, 4000, 0.8},
        {SoundId::WhooshJab, 300, 6000, 0.8},
        // The crowd is a murmur in the voice range.
        {SoundId::ArenaBed, 150, 2000, 0.7},
    };
    for (const Claim& claim : claims) {
        SCOPED_TRACE(std::string(SoundName(claim.id)));
        const FrequencyContent spectrum(Samples(claim.id), SampleRate);
        EXPECT_GE(spectrum.ShareBetween(claim.lowHz, claim.highHz), claim.share)
            << "median at " << spectrum.MedianHz() << " Hz";
    }
}

TEST(SoundBankTest, HeavierBlowsAreLouderAndLongerThanLighterOnes) {
    for (const auto& weights : {std::array{SoundId::PunchLight, SoundId::PunchMedium,
                                           SoundId::PunchFinishing},
                                std::array{SoundId::KickLight, SoundId::KickMedium,
                                           SoundId::KickFinishing}}) {
        for (size_t i = 1; i < weights.size(); ++i) {
            SCOPED_TRACE(std::string(SoundName(weights[i])));
            const double lighter = Rms(Samples(weights[i - 1])) * std::sqrt(Samples(weights[i - 1]).size());
            const double heavier = Rms(Samples(weights[i])) * std::sqrt(Samples(weights[i]).size());
            EXPECT_GT(heavier, lighter * 1.2) << "energy";
            EXPECT_GT(Samples(weights[i]).size(), Samples(weights[i - 1]).size());
        }
    }
    // A kick sits lower than the punch of its weight.
    EXPECT_LT(FrequencyContent(Samples(SoundId::KickMedium), SampleRate).MedianHz(),
              FrequencyContent(Samples(SoundId::PunchMedium), SampleRate).MedianHz());
}

TEST(SoundBankTest, EachMoveHasAWhooshOfItsOwn) {
    const SoundId whooshes[] = {SoundId::WhooshSpin,  SoundId::WhooshSweep, SoundId::WhooshJab,
                                SoundId::WhooshLeap,  SoundId::WhooshSwing, SoundId::WhooshLift,
                                SoundId::WhooshRide};
    for (size_t i = 0; i < std::size(whooshes); ++i) {
        for (size_t j = i + 1; j < std::size(whooshes); ++j) {
            EXPECT_NE(GameSounds().Get(whooshes[i]).samples, GameSounds().Get(whooshes[j]).samples)
                << SoundName(whooshes[i]) << " and " << SoundName(whooshes[j]);
        }
    }
}

TEST(SoundBankTest, TheArenaBedIsQuietAndLoopsWithoutASeam) {
    const SoundBuffer& bed = GameSounds().Get(SoundId::ArenaBed);
    ASSERT_TRUE(bed.loops);
    // Below -30 dBFS on average: under everything else.
    EXPECT_LT(20.0 * std::log10(Rms(bed.samples)), -30.0);
    // Across the seam the signal moves no more than it does elsewhere.
    float largestStep = 0.0f;
    for (size_t i = 1; i < bed.samples.size(); ++i) {
        largestStep = std::max(largestStep, std::abs(bed.samples[i] - bed.samples[i - 1]));
    }
    EXPECT_LE(std::abs(bed.samples.front() - bed.samples.back()), largestStep);
}

}  // namespace
