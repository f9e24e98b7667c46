// Sound from the frame loop: each frame renders what the device asks for, after
// the frame's updates, and nothing while the application is paused.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Sound.h"
#include "support/EngineFixture.h"
#include "support/audio/FrequencyContent.h"

namespace {

using Engine::Audio::SampleRate;
using Engine::Audio::Sound;
using Engine::Audio::SoundId;

// Takes one frame's samples at a time and keeps them, block by block.
class RecordingDevice final : public Engine::Audio::AudioDevice {
public:
    size_t SamplesWanted(double frameSeconds) override {
        return static_cast<size_t>(frameSeconds * SampleRate + 0.5);
    }
    void Write(std::span<const float> samples) override {
        blocks.emplace_back(samples.begin(), samples.end());
    }
    void SetPaused(bool isPaused) override { paused = isPaused; }

    std::vector<std::vector<float>> blocks;
    bool paused = false;
};

class SoundTest : public TestSupport::EngineFixture {
protected:
    SoundTest() { Sound::Install(*runtime, mixer, device); }

    Engine::Audio::SoundBank bank;
    Engine::Audio::Mixer mixer{bank, 1};
    RecordingDevice device;
};

TEST_F(SoundTest, APlayBetweenFramesSoundsInTheNextFramesBlock) {
    RunFrames(3);
    ASSERT_EQ(device.blocks.size(), 3u);
    EXPECT_EQ(TestSupport::Peak(device.blocks.back()), 0.0f);
    Sound::Play(SoundId::GaugeStop);
    RunFrames(1);
    EXPECT_GT(TestSupport::Peak(device.blocks.back()), 0.1f);
}

TEST_F(SoundTest, TheApplicationsPauseStopsTheSoundAndItsEndGoesOn) {
    Sound::Play(SoundId::VictorySting);
    RunFrames(2);
    runtime->SendApplicationPause(true);
    EXPECT_TRUE(device.paused);
    RunFrames(30);
    EXPECT_EQ(device.blocks.size(), 2u) << "no frames rendered while paused";
    runtime->SendApplicationPause(false);
    EXPECT_FALSE(device.paused);
    RunFrames(1);
    ASSERT_EQ(device.blocks.size(), 3u);
    // The sting goes on where it stopped, not from its start and not skipped.
    EXPECT_GT(TestSupport::Peak(device.blocks.back()), 0.05f);
}

TEST_F(SoundTest, WithoutAnOutputAPlayDoesNothing) {
    Sound::Uninstall();
    Sound::Play(SoundId::CoinClink);
    RunFrames(2);
    EXPECT_TRUE(device.blocks.empty());
    EXPECT_EQ(mixer.ActiveVoices(), 0u);
}

}  // namespace
