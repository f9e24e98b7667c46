// SDL's disk driver stands in for a sound card: what the device hands SDL lands
// in a file, so a capture can be checked sample by sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/audio/SoundBuffer.h"
#include "engine/backends/sdl/SdlAudioDevice.h"
#include "support/TempDir.h"
#include "support/audio/DiskAudioCapture.h"

namespace {

class SdlAudioDeviceTest : public testing::Test {
protected:
    TestSupport::TempDir temp;
    TestSupport::DiskAudioCapture capture{temp.Path() / "capture.raw"};
};

TEST_F(SdlAudioDeviceTest, ACaptureKeepsEverySampleOfEveryFrameInOrder) {
    std::string problem;
    std::unique_ptr<Engine::SdlAudioDevice> device = Engine::SdlAudioDevice::Open(problem);
    ASSERT_NE(device, nullptr) << problem;
    EXPECT_TRUE(device->Lossless());
    // Three seconds of frames, far more than the ring holds, each frame's
    // samples numbered so that a drop, a repeat or a gap shows.
    std::vector<float> written;
    for (int frame = 0; frame < 180; ++frame) {
        std::vector<float> block(device->SamplesWanted(1.0 / 60.0));
        ASSERT_EQ(block.size(), static_cast<size_t>(Engine::Audio::SampleRate / 60));
        for (float& s : block) {
            s = static_cast<float>(written.size() % 1000 + 1) / 1000.0f;
            written.push_back(s);
        }
        device->Write(block);
    }
    device->Drain();
    const std::vector<float> played = capture.Played();
    ASSERT_GE(played.size(), written.size());
    EXPECT_TRUE(std::equal(written.begin(), written.end(), played.begin()));
}

TEST_F(SdlAudioDeviceTest, ALiveDeviceKeepsOnlyAShortQueue) {
    // Any driver but the disk one is live; the dummy one plays to nowhere.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string problem;
    std::unique_ptr<Engine::SdlAudioDevice> device = Engine::SdlAudioDevice::Open(problem);
    ASSERT_NE(device, nullptr) << problem;
    EXPECT_FALSE(device->Lossless());
    const size_t first = device->SamplesWanted(1.0 / 60.0);
    EXPECT_LE(first, static_cast<size_t>(Engine::SdlAudioDevice::LiveLatency *
                                         Engine::Audio::SampleRate));
    device->Write(std::vector<float>(first, 0.1f));
    // However long the frame took, the queue is full: nothing more now.
    EXPECT_LT(device->SamplesWanted(1.0), first);
    device->SetPaused(true);
    device->SetPaused(false);
    device->Drain();
}

}  // namespace
