#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/loop/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "match/flow/ConfettiBehaviour.h"
#include "match/flow/CrossfadeBehaviour.h"
#include "match/flow/GameFixture.h"

namespace MatchTests {
namespace {

using Game::Scripts::Behaviours::ConfettiBehaviour;
using Game::Scripts::Behaviours::CrossfadeBehaviour;

// The main scene's crossfade and confetti while the game waits for the backend
// (which never answers here), so that nothing else drives them.
class CrossfadeConfettiTest : public GameFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(Engine::Assets::LoadScene("Scenes/Game")) << Errors();
        RunFrames(1, Fps);
        crossfade = CrossfadeBehaviour::Instance();
        ASSERT_NE(crossfade, nullptr);
        // The game cuts to the cover at once; a fade in of its own shows the timing.
        crossfade->CrossfadeIn = 0.35f;
    }
    float Alpha() { return crossfade->Image()->Color().a; }
    bool CoverShown() { return crossfade->GetGameObject().ActiveSelf(); }

    CrossfadeBehaviour* crossfade = nullptr;
};

TEST_F(CrossfadeConfettiTest, TheCoverFadesInThenOutInRealTimeAndHidesItself) {
    EXPECT_FALSE(CoverShown());
    std::vector<std::string> steps;
    crossfade->BeginTransition([&] { steps.push_back("covered"); });
    EXPECT_TRUE(CoverShown());
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    Engine::Time::SetTimeScale(0.0f);  // real time drives the fade
    RunFor(crossfade->CrossfadeIn * 0.5, Fps);
    EXPECT_NEAR(Alpha(), 0.5f, 0.1f);
    EXPECT_TRUE(steps.empty());
    RunFor(crossfade->CrossfadeIn * 0.5 + 0.1, Fps);
    EXPECT_EQ(steps, std::vector<std::string>{"covered"});
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);

    crossfade->EndTransition([&] { steps.push_back("clear"); });
    // What was set up behind the cover this frame first draws in the next one:
    // through that frame the cover stays whole.
    RunFrames(1, Fps);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    RunFor(crossfade->CrossfadeOut - 0.1, Fps);
    EXPECT_TRUE(CoverShown());
    RunFor(0.2, Fps);
    EXPECT_EQ(steps, (std::vector<std::string>{"covered", "clear"}));
    EXPECT_FALSE(CoverShown());
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
}

TEST_F(CrossfadeConfettiTest, ANewFadeFinishesTheRunningOneFirstAndAClearCoverEndsAtOnce) {
    std::vector<std::string> steps;
    crossfade->BeginTransition([&] { steps.push_back("first"); });
    RunFor(crossfade->CrossfadeIn * 0.3, Fps);
    crossfade->BeginTransition([&] { steps.push_back("second"); });
    EXPECT_EQ(steps, std::vector<std::string>{"first"});
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    // Ending mid-fade finishes the fade in first: its callback runs, then the
    // cover clears from fully covered.
    RunFor(crossfade->CrossfadeIn * 0.5, Fps);
    crossfade->EndTransition([&] { steps.push_back("out"); });
    EXPECT_EQ(steps, (std::vector<std::string>{"first", "second"}));
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    RunFor(crossfade->CrossfadeOut + 0.1, Fps);
    EXPECT_EQ(steps, (std::vector<std::string>{"first", "second", "out"}));
    EXPECT_FALSE(CoverShown());

    crossfade->EndTransition([&] { steps.push_back("again"); });
    EXPECT_EQ(steps.back(), "again");
    EXPECT_FALSE(CoverShown());
}

TEST_F(CrossfadeConfettiTest, ConfettiPlaysItsBatchesInOrderAndOnlyWhenLaunched) {
    auto systems = scene().FindObjectsOfType<Engine::ParticleSystem>();
    ASSERT_EQ(systems.size(), 3u);
    for (Engine::ParticleSystem* system : systems) {
        EXPECT_FALSE(system->IsPlaying());
    }
    EXPECT_TRUE(ConfettiBehaviour::SceneHasConfetti());
    int ends = 0;
    ConfettiBehaviour::LaunchEnd.Add([&] { ++ends; });
    ConfettiBehaviour::Launch();
    Engine::ParticleSystem* centre =
        scene().Find("CentreConfetti")->GetComponent<Engine::ParticleSystem>();
    Engine::ParticleSystem* left =
        scene().Find("LeftConfetti")->GetComponent<Engine::ParticleSystem>();
    // The left system starts within Launch itself, while the centre one follows during the next
    // half second. The end is counted once, between 0.5 and 3 seconds after the launch.
    EXPECT_TRUE(left->IsPlaying());
    EXPECT_FALSE(centre->IsPlaying());
    RunFor(0.5, Fps);
    EXPECT_TRUE(centre->IsPlaying());
    EXPECT_EQ(ends, 0);
    RunFor(2.5, Fps);
    EXPECT_EQ(ends, 1);

    scene().Find("Confetti")->SetActive(false);
    EXPECT_FALSE(ConfettiBehaviour::SceneHasConfetti());
    ConfettiBehaviour::Launch();
    // Waits longer than the 3 seconds in which the first launch ended, so a late end notification
    // would still be counted.
    RunFor(4.0, Fps);
    EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace MatchTests
