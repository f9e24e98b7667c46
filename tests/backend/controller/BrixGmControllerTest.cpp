/*
 * Runs the controller through its start-up against a scripted handshake and checks the events it
 * raises for required updates, pauses and resolution changes. Platform values, the clock and event
 * handlers are set before CreateController(), since start-up reads the former and may already
 * raise events. The tests then advance the runtime by frames or seconds and compare what the
 * handlers recorded.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "backend/config/BrixGmConfig.h"
#include "backend/livetune/BrixGmLiveTune.h"
#include "backend/support/BackendFixture.h"
#include "engine/clock/UtcClock.h"
#include "engine/settings/Settings.h"

namespace {

using BrixelGM::BrixGm;
using BrixelGM::BrixGmControllerBase;
using Engine::LogChannel;

class ControllerTest : public BackendTestSupport::BackendFixture {
protected:
    // The minimum is pasted in as raw JSON, so "1.3" arrives as a number. A failed ASSERT_TRUE
    // leaves only this helper, and the calling test carries on.
    void InitializeWithMinimumVersion(const std::string& minimum) {
        server.SetDefault("/initialize",
                          {200, HandshakeAnswer(R"("settings":"{}")",
                                                R"({"minClientVersion":)" + minimum + "}")});
        CreateController();
        ASSERT_TRUE(RunUntil([] { return BrixGmControllerBase::IsInitialized(); }));
    }
};

struct VersionCase {
    const char* name;
    const char* appVersion;
    const char* minimum;
    int updates;
};

void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdateRequiredTest : public ControllerTest,
                           public testing::WithParamInterface<VersionCase> {};

TEST_P(UpdateRequiredTest, FiresOnceWhenTheBackendDemandsANewerClient) {
    platform->SetApplicationVersion(GetParam().appVersion);
    int updates = 0;
    BrixGmControllerBase::UpdateRequired.Add([&] { ++updates; });
    InitializeWithMinimumVersion(GetParam().minimum);
    // Runs on after initialization so that a late or repeated event would show in the count.
    RunFor(1.0);
    EXPECT_EQ(updates, GetParam().updates);
    EXPECT_EQ(
        logs.Contains(LogChannel::Error, "Min Client Version requirement does NOT satisfied!"),
        GetParam().updates == 1);
}

// Only a strictly older client must update: 1.2 against 1.3 raises the event, 1.3 against 1.3 does
// not. A minimum of 0 demands nothing.
INSTANTIATE_TEST_SUITE_P(Versions, UpdateRequiredTest,
                         testing::Values(VersionCase{"Older", "1.2", "1.3", 1},
                                         VersionCase{"Equal", "1.3", "1.3", 0},
                                         VersionCase{"NoMinimum", "1.2", "0", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pause this early still records the time of last activity, but listeners are not told.
TEST_F(ControllerTest, PauseInTheFirstFixedStepStoresTheTimeButIsNotForwarded) {
    Engine::UtcClock::SetFixed(
        Engine::DateTime(2026, 12, 20, 9, 0, 0, 0, Engine::DateTimeKind::Utc));
    std::vector<bool> forwarded;
    BrixGmControllerBase::PauseStateChanged.Add([&](bool paused) { forwarded.push_back(paused); });
    server.SetDefault("/initialize", {200, HandshakeAnswer()});
    CreateController();
    // Exactly one frame: fewer would leave no configuration to work with, and more would move past
    // the first step that this test is about.
    RunFrames(1);  // first frame: the configuration exists now
    runtime->SendApplicationPause(true);
    EXPECT_TRUE(forwarded.empty());
    EXPECT_TRUE(logs.Contains(LogChannel::Warning, "On first frame. Will not fire Pause event."));
    EXPECT_EQ(Engine::Settings::GetString("gmLastActiveAt"), "20 December 2026");

    // By now the first step is over and the event gets through. Comparing the whole list also
    // shows that the earlier pause was dropped and not delivered late.
    RunFor(0.1);
    runtime->SendApplicationPause(false);
    EXPECT_EQ(forwarded, (std::vector<bool>{false}));
}

TEST_F(ControllerTest, TheControllerSurvivesASceneChange) {
    server.SetDefault("/initialize", {200, HandshakeAnswer()});
    auto& controller = CreateController();
    // Comparing addresses afterwards shows that the same controller lives on and was not replaced
    // by a new one.
    scene().UnloadNonPersistent();
    EXPECT_EQ(BrixGmControllerBase::Instance(), &controller);
}

}  // namespace

namespace {

TEST_F(ControllerTest, QualityLevelsScaleTheInitialScreen) {
    Engine::Settings::SetInt("qualitySetting", 10);  // tuned before: no measuring now
    platform->SetResolution(540, 960, true);
    std::vector<std::pair<int, int>> changes;
    BrixGmControllerBase::ResolutionChanged.Add([&](int w, int h) { changes.emplace_back(w, h); });
    // Live tuning is switched on by the game settings in the handshake, so BrixGm::LiveTune is
    // used only after initialization.
    server.SetDefault("/initialize",
                      {200, HandshakeAnswer(R"("settings":"{}")", R"({"liveTuneEnabled":true})")});
    CreateController();
    ASSERT_TRUE(RunUntil([] { return BrixGmControllerBase::IsInitialized(); }));
    RunFor(0.1);
    EXPECT_TRUE(changes.empty());  // level 10 keeps the initial size

    BrixGm::LiveTune->SetQualitySetting(5);
    // Stops the test before changes[0] is read from an empty list. The expected sides follow from
    // 540 * 13/18 = 390 and 960 * 13/18 = 693.3, rounded to 693.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(390, 693));  // 13/18 of each side, rounded
    EXPECT_EQ(platform->CurrentResolution().width, 390);
}

}  // namespace
