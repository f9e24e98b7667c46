// A seeded autoplay with its sound written by SDL's disk driver, read back:
// every blow is heard within a frame of landing, and nothing clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/game/FightMain.h"
#include "engine/audio/SoundBuffer.h"
#include "engine/log/LogCapture.h"
#include "engine/runtime/Runtime.h"
#include "match/fighters/CharacterAnimator.h"
#include "support/TempDir.h"
#include "support/audio/DiskAudioCapture.h"
#include "support/audio/FrequencyContent.h"

namespace {

using Engine::Audio::SampleRate;
using Game::Scripts::Behaviours::CharacterAnimator;

constexpr size_t kFrame = SampleRate / 60;
// Onsets are looked for in windows of a millisecond.
constexpr size_t kWindow = SampleRate / 1000;

class FightSoundCapture : public testing::Test {
protected:
    FightSoundCapture() { setenv("BRIXGM_SECRET_KEY", "offline-key", 1); }

    TestSupport::TempDir temp;
    TestSupport::DiskAudioCapture capture{temp.Path() / "fight.raw"};
    std::string data = (temp.Path() / "data").string();
    Engine::LogCapture logs;
};

// The first window from `from` on whose level jumps well above the 15 ms before it.
size_t Onset(const std::vector<float>& samples, size_t from, size_t to) {
    const size_t before = 15 * kWindow;
    for (size_t at = std::max(from, before); at + kWindow <= std::min(to, samples.size());
         at += kWindow / 2) {
        const double now = TestSupport::Rms(std::span(samples).subspan(at, kWindow));
        const double earlier = TestSupport::Rms(std::span(samples).subspan(at - before, before));
        if (now > 0.05 && now > 3.0 * earlier) {
            return at;
        }
    }
    return samples.size();
}

TEST_F(FightSoundCapture, EveryBlowIsHeardWithinAFrameOfLandingAndNothingClips) {
    // When each blow landed, in the seconds the game's frames had run by then.
    std::vector<double> blows;
    CharacterAnimator::BlowLanded.Add([&blows](const CharacterAnimator::Blow&) {
        blows.push_back(Engine::Runtime::Current().Frame().unscaledTime);
    });
    std::ostringstream out, err;
    // Port 1: offline at once.
    const std::vector<std::string_view> arguments = {
        "--headless", "--sound",    "--game-id", "1", "--tracker-url", "http://127.0.0.1:1",
        "--data-dir", data.c_str(), "--autoplay", "1", "--seed",        "3"};
    ASSERT_EQ(BrixelFight::FightMain(arguments, out, err), 0) << err.str();
    ASSERT_FALSE(blows.empty());

    const std::vector<float> samples = capture.Played();
    // Every simulated second is there: at least up to the last blow and its ring.
    ASSERT_GT(samples.size(), static_cast<size_t>((blows.back() + 0.2) * SampleRate));
    EXPECT_LT(TestSupport::Peak(samples), 1.0f) << "reached 0 dBFS: clipped";

    for (double landed : blows) {
        // The blow's frame ended at `landed`: its block began a frame earlier.
        const auto end = static_cast<size_t>(landed * SampleRate);
        const size_t onset = Onset(samples, end - 2 * kFrame, end + 2 * kFrame);
        SCOPED_TRACE("blow at " + std::to_string(landed) + " s");
        ASSERT_LT(onset, samples.size()) << "no onset near the blow";
        EXPECT_GE(onset + kWindow, end - kFrame) << "heard before it landed";
        EXPECT_LE(onset, end + kFrame) << "heard more than a frame late";
    }
}

}  // namespace
