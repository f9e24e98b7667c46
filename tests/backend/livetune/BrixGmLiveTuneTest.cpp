/*
 * Drives the live tuning of the quality level against a scripted backend and a fake platform, with
 * frame rates the tests choose. Start answers the handshake, attaches handlers that record events
 * into the fixture's vectors, and runs until the client is initialized. Tests then run frames at a
 * given rate, take snapshots and have them evaluated, and check the recorded levels, the log, the
 * stored setting and the fake screen. Most outcomes show only in log lines, so waiting means
 * running frames until a line appears. An evaluation needs two snapshots, which MeasureTwoLevels
 * prepares in the required order.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/livetune/BrixGmLiveTune.h"
#include "backend/support/BackendFixture.h"
#include "engine/settings/Settings.h"
#include "support/CaseNames.h"
#include "support/web/RawHttpServer.h"

namespace {

using BackendTestSupport::BackendFixture;
using BrixelGM::BrixGm;
using BrixelGM::BrixGmControllerBase;
using BrixelGM::BrixGmLiveTune;
using BrixelGM::LiveTuneSource;
using Engine::LogChannel;

class BrixGmLiveTuneTest : public BackendFixture {
protected:
    // Answers the handshake with the backend's switch on (plus `extraMembers`) and
    // runs until the client is initialized; the level source is chosen right after.
    void Start(const std::string& extraMembers = "", bool backendSwitch = true) {
        // The answer has to stand before the controller exists, since the handshake can go out as
        // soon as frames run.
        server.SetDefault(
            "/initialize",
            {200, HandshakeAnswer(extraMembers, backendSwitch ? R"({"liveTuneEnabled":true})"
                                                              : R"({"liveTuneEnabled":false})")});
        CreateController();
        // The handlers are attached before RunUntil lets frames pass, so an event raised during or
        // right after the handshake is recorded too.
        LiveTune().QualitySettingsApplied.Add([this](int level) { applied.push_back(level); });
        LiveTune().TuningCompleted.Add([this](int level, int fps, LiveTuneSource source) {
            completed.push_back({level, fps, source});
        });
        BrixGmControllerBase::ResolutionChanged.Add(
            [this](int width, int height) { resolutions.emplace_back(width, height); });
        // A failed ASSERT leaves only this function, which is why callers wrap Start in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(RunUntil([] { return BrixGm::IsInitialized(); }));
    }

    static BrixGmLiveTune& LiveTune() { return *BrixGm::LiveTune; }

    // Runs frames of 1/fps until `done` holds (false after `maxSeconds`).
    bool RunAt(double fps, const std::function<bool()>& done, double maxSeconds = 10.0) {
        // Time is counted in simulated frames: at 20 fps the default 10 seconds allow about 200 of
        // them. The condition is tested before each frame, so one that already holds costs no
        // frame, and once more after the last.
        for (double elapsed = 0.0; elapsed < maxSeconds; elapsed += 1.0 / fps) {
            if (done()) {
                return true;
            }
            RunFrames(1, fps);
        }
        return done();
    }

    bool Logged(std::string_view fragment) const {
        return logs.Contains(LogChannel::Warning, fragment) ||
               logs.Contains(LogChannel::Info, fragment) ||
               logs.Contains(LogChannel::Error, fragment);
    }

    // A one-second snapshot taken while the game runs at `fps`.
    void Snapshot(double fps) {
        // Earlier snapshots leave the same line in the log, so the wait is for the count to grow,
        // not for the line to exist.
        const size_t before = logs.Count(LogChannel::Warning, "## Average FPS: ");
        LiveTune().TakeSnapshot(1);
        ASSERT_TRUE(RunAt(
            fps, [&] { return logs.Count(LogChannel::Warning, "## Average FPS: ") > before; }));
    }

    // The backend's level and a snapshot there (whose evaluation only waits for a
    // second one), then the game's level and a snapshot there, ready to evaluate.
    void MeasureTwoLevels(int previousLevel, double previousFps, int currentLevel, double lastFps) {
        ASSERT_NO_FATAL_FAILURE(Start(fmt::format(R"("qualitySetting":{})", previousLevel)));
        // The backend's level must be applied before the first snapshot, or the frames would be
        // measured at another level than the one the decision compares.
        ASSERT_TRUE(RunAt(60, [&] { return !applied.empty(); }));
        ASSERT_NO_FATAL_FAILURE(Snapshot(previousFps));
        LiveTune().ApplyResult();
        ASSERT_TRUE(Logged("Config applied but previous snapshot is NOT available."));
        LiveTune().SetQualitySetting(currentLevel);
        ASSERT_NO_FATAL_FAILURE(Snapshot(lastFps));
    }

    // The decision's log line: the message is the whole line after the component name.
    bool DecisionLogged(const std::string& message) const {
        // The message must end the line: "Target FPS is reached" is also the start of the longer
        // "Target FPS is reached. But There was too big difference" message, and a plain search
        // would take one decision for the other.
        for (const std::string& line : logs.Texts(LogChannel::Warning)) {
            // Without this size check the unsigned subtraction below would wrap on a line shorter
            // than the message, and compare would throw.
            if (line.size() >= message.size() + 2 &&
                line.compare(line.size() - message.size() - 2, std::string::npos, ": " + message) ==
                    0) {
                return true;
            }
        }
        return false;
    }

    struct Completion {
        int level;
        int fps;
        LiveTuneSource source;
    };
    // Levels in the order they were applied. Several tests compare the whole list, so an extra
    // application fails them as well as a missing one.
    std::vector<int> applied;
    std::vector<Completion> completed;
    std::vector<std::pair<int, int>> resolutions;
};

// The fake platform's screen is 540 x 960.
TEST_F(BrixGmLiveTuneTest, QuickTuneOnAGoodDeviceKeepsTheFullLevelAndStaysOpen) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(RunAt(50, [&] { return Logged("No need to QuickTune!"); }));
    EXPECT_TRUE(Logged("Average FPS: 50, No need to QuickTune!"));
    // One more second at the same rate shows that nothing is applied late.
    RunFor(1.0, 50);
    EXPECT_TRUE(applied.empty());
    EXPECT_FALSE(LiveTune().IsTuningCompleted());
    EXPECT_FALSE(Engine::Settings::HasKey("qualitySetting"));
    EXPECT_EQ(platform->ScreenWidth(), 540);
}

// With no level from the device or the backend, a measured 20 fps leads to level 4.
TEST_F(BrixGmLiveTuneTest, QuickTuneOnASlowDeviceLowersTheResolution) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(RunAt(20, [&] { return !applied.empty(); }));
    EXPECT_TRUE(Logged("QuickTune is finished. Average FPS: 20, QualitySetting: 4"));
    EXPECT_EQ(applied, std::vector<int>{4});
    // 12/18 of the initial size.
    EXPECT_EQ(platform->ScreenWidth(), 360);
    EXPECT_EQ(platform->ScreenHeight(), 640);
    // A single entry means the size changed once, straight to 960 * 12 / 18 = 640 in height, with
    // no step in between.
    EXPECT_EQ(resolutions, (std::vector<std::pair<int, int>>{{360, 640}}));
    EXPECT_EQ(platform->TargetFrameRate(), 60);
    EXPECT_EQ(platform->VSyncCount(), 0);
    EXPECT_FALSE(LiveTune().IsTuningCompleted());
}

TEST_F(BrixGmLiveTuneTest, StoredLevelIsAppliedAndEndsTuning) {
    // The device holds 7 and the backend offers 3; the stored level wins.
    Engine::Settings::SetInt("qualitySetting", 7);
    ASSERT_NO_FATAL_FAILURE(Start(R"("qualitySetting":3)"));
    ASSERT_TRUE(RunAt(60, [&] { return !applied.empty(); }));
    EXPECT_EQ(applied, std::vector<int>{7});
    // 15/18 of 540. Together with 12/18 at level 4 this fits a width of (level + 8) / 18 of the
    // initial one.
    EXPECT_EQ(platform->ScreenWidth(), 450);
    EXPECT_TRUE(LiveTune().IsTuningCompleted());

    // Cleared so that the count below covers only the two calls that follow, one refusal each.
    logs.Clear();
    LiveTune().QuickTune();
    LiveTune().TakeSnapshot(1);
    EXPECT_EQ(logs.Count(LogChannel::Warning, "Tuning is already completed"), 2u);
    // Three seconds outlast the one-second snapshot asked for, so a sample wrongly begun would
    // show up in the log.
    RunFor(3.0, 60);
    EXPECT_FALSE(Logged("Taking"));
    EXPECT_EQ(applied, std::vector<int>{7});
}

TEST_F(BrixGmLiveTuneTest, MalformedBackendLevelFallsBackToTheQuickTune) {
    ASSERT_NO_FATAL_FAILURE(Start(R"("qualitySetting":"abc")"));
    // At 20 fps the quick tune ends at level 4, the same as when the backend sends no level at
    // all.
    ASSERT_TRUE(RunAt(20, [&] { return !applied.empty(); }));
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "Server returned MALFORMED QualitySetting"));
    EXPECT_TRUE(Logged("QuickTune is started. Taking sample"));
    EXPECT_EQ(applied, std::vector<int>{4});
}

TEST_F(BrixGmLiveTuneTest, SnapshotWithoutDurationIsRefused) {
    ASSERT_NO_FATAL_FAILURE(Start(R"("qualitySetting":5)"));
    LiveTune().TakeSnapshot(0);
    EXPECT_TRUE(
        logs.Contains(LogChannel::Error, "Snapshot duration must be positive! Duration: 0"));
    // Longer than any snapshot the refused call could have meant, so the evaluation that follows
    // finds nothing to work with.
    RunFor(2.0, 60);
    LiveTune().ApplyResult();
    EXPECT_TRUE(Logged("No Snapshot to Apply"));
}

// Either switch alone is enough to turn tuning off; each case turns off just one of them.
struct DisabledCase {
    const char* name;
    bool storedSwitchOff;
    bool backendSwitch;
};

class BrixGmLiveTuneDisabledTest : public BrixGmLiveTuneTest,
                                   public testing::WithParamInterface<DisabledCase> {};

TEST_P(BrixGmLiveTuneDisabledTest, NothingIsMeasuredOrApplied) {
    if (GetParam().storedSwitchOff) {
        Engine::Settings::SetInt("LiveTuneEnabled", 0);
    }
    ASSERT_NO_FATAL_FAILURE(Start(R"("qualitySetting":5)", GetParam().backendSwitch));
    // The run offers both reasons to act, a backend level of 5 and a rate of 20 fps, so silence
    // here comes from the switch.
    RunFor(3.0, 20);
    EXPECT_TRUE(applied.empty());
    EXPECT_FALSE(Logged("QuickTune"));
    LiveTune().TakeSnapshot(1);
    EXPECT_TRUE(Logged("LiveTune is DISABLED"));
}

// GoogleTest accepts only letters, digits and underscores in these names, so a case name may not
// contain spaces.
INSTANTIATE_TEST_SUITE_P(Switches, BrixGmLiveTuneDisabledTest,
                         testing::Values(DisabledCase{"DeviceSwitchOff", true, true},
                                         DisabledCase{"BackendSwitchOff", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrixGmLiveTuneTest, LevelsAreClampedToOneToTen) {
    ASSERT_NO_FATAL_FAILURE(Start(R"("qualitySetting":5)"));
    ASSERT_TRUE(RunAt(60, [&] { return !applied.empty(); }));
    // Below the range gives 1 and above it gives 10; neither call is ignored, so both appear in
    // the list after the backend's 5.
    LiveTune().SetQualitySetting(0);
    LiveTune().SetQualitySetting(15);
    EXPECT_EQ(applied, (std::vector<int>{5, 1, 10}));
}

struct DecisionCase {
    const char* decision;
    double previousFps;
    double lastFps;
    int previousLevel;
    int currentLevel;
    int expectedLevel;
    // When true, the level is stored and TuningCompleted is raised; when false, neither happens
    // and tuning stays open.
    bool final;
    int expectedFrameRate;
};

// GoogleTest finds this operator and uses it to print the parameter when a case fails or is
// listed.
std::ostream& operator<<(std::ostream& out, const DecisionCase& c) {
    return out << c.previousFps << " -> " << c.lastFps << " fps at levels " << c.previousLevel
               << " -> " << c.currentLevel << ": " << c.decision;
}

class BrixGmLiveTuneDecisionTest : public BrixGmLiveTuneTest,
                                   public testing::WithParamInterface<DecisionCase> {};

TEST_P(BrixGmLiveTuneDecisionTest, ApplyResultActsOnTheLastTwoSnapshots) {
    const DecisionCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(
        MeasureTwoLevels(c.previousLevel, c.previousFps, c.currentLevel, c.lastFps));
    LiveTune().ApplyResult();
    EXPECT_TRUE(DecisionLogged(c.decision));
    // MeasureTwoLevels has already left currentLevel at the back of the list, so in the cases that
    // stay at that level this holds without a new application.
    EXPECT_EQ(applied.back(), c.expectedLevel);
    EXPECT_EQ(LiveTune().IsTuningCompleted(), c.final);
    EXPECT_EQ(platform->TargetFrameRate(), c.expectedFrameRate);
    if (c.final) {
        EXPECT_EQ(Engine::Settings::GetInt("qualitySetting", -1), c.expectedLevel);
        ASSERT_FALSE(completed.empty());
        EXPECT_EQ(completed.back().level, c.expectedLevel);
    } else {
        EXPECT_FALSE(Engine::Settings::HasKey("qualitySetting"));
        EXPECT_TRUE(completed.empty());
    }
}

// A jump from 32 to 64 fps between levels 4 and 8 tries the middle, 6, while 50 to 64 is close
// enough to end. A fall from 50 to 25 also goes to the middle, or one step down, 9 and 8 giving 7,
// where no level lies between. "Got better" goes one step further down: 9 to 6 gives 5. Final
// cases take the frame rate measured at the kept level, such as 50 after going back to level 7;
// open ones keep aiming at 60 or 30.
INSTANTIATE_TEST_SUITE_P(
    Decisions, BrixGmLiveTuneDecisionTest,
    testing::Values(
        DecisionCase{"Target FPS is reached. But There was too big difference try higher value", 32,
                     64, 4, 8, 6, false, 60},
        // Halfway rounds to the current level: one step up instead.
        DecisionCase{"Target FPS is reached. But There was too big difference try higher value", 32,
                     64, 7, 8, 9, false, 60},
        DecisionCase{"Target FPS is reached", 50, 64, 7, 8, 8, true, 64},
        DecisionCase{"Nothing changed on last try, stay! targetFrameRate:40", 40, 40, 7, 8, 8, true,
                     40},
        DecisionCase{"Gone too bad, try lower value", 50, 25, 4, 8, 6, false, 60},
        DecisionCase{"Gone too bad, try lower value", 50, 25, 9, 8, 7, false, 60},
        // Back to a measured level: the best one measured becomes final.
        DecisionCase{"Gone a little bad, go back and stay", 50, 40, 7, 8, 7, true, 50},
        DecisionCase{"Got better", 32, 40, 9, 8, 7, false, 60},
        DecisionCase{"Got better", 32, 40, 9, 6, 5, false, 60},
        // 18 fps is a weak device: the aim drops to 30 for the rest of the launch.
        DecisionCase{"Got better", 16, 18, 9, 6, 5, false, 30}),
    TestSupport::NamedBy([](const DecisionCase& c) { return c.decision; }));

TEST_F(BrixGmLiveTuneTest, FinalLevelIsReportedToTheBackend) {
    server.SetDefault("/performance", {200, R"({"ServerReturnCode":0})"});
    ASSERT_NO_FATAL_FAILURE(MeasureTwoLevels(7, 50, 8, 64));
    LiveTune().ApplyResult();
    ASSERT_TRUE(RunUntil([&] { return Logged("Performance report is sent!"); }));

    auto requests = server.Requests("/performance");
    ASSERT_EQ(requests.size(), 1u);
    // A list of pairs, so the order of the fields is checked too. The first snapshot gives
    // initialFps, the second finalFps, and the level is the one kept.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"clientApiVersion", "1.2"},    {"secretKey", kSecretKey},   {"gameId", "42"},
        {"deviceModel", "Fake Device"}, {"deviceOs", "Fake OS 1.0"}, {"qualitySetting", "8"},
        {"initialFps", "50"},           {"finalFps", "64"}};
    EXPECT_EQ(requests[0].fields, expected);
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].level, 8);
    EXPECT_EQ(completed[0].fps, 64);
    EXPECT_EQ(completed[0].source, LiveTuneSource::Runtime);
}

TEST_F(BrixGmLiveTuneTest, RejectedReportIsOnlyLogged) {
    server.SetDefault("/performance", {500, "busy"});
    ASSERT_NO_FATAL_FAILURE(MeasureTwoLevels(7, 50, 8, 64));
    LiveTune().ApplyResult();
    ASSERT_TRUE(RunUntil([&] { return Logged("Performance report REJECTED!"); }));
    EXPECT_TRUE(logs.Contains(LogChannel::Error,
                              "Performance report REJECTED! responseCode: 500 errorCode: busy"));
    // Fifteen simulated seconds leave room for a retry; the count of one shows there is none, and
    // the level stays stored on the device regardless.
    RunFor(15.0, 60);
    EXPECT_EQ(server.Count("/performance"), 1u);
    EXPECT_EQ(Engine::Settings::GetInt("qualitySetting", -1), 8);
}

TEST_F(BrixGmLiveTuneTest, ACutOffReportIsRejectedNotSent) {
    ASSERT_NO_FATAL_FAILURE(MeasureTwoLevels(7, 50, 8, 64));
    // The whole answer arrives, then the connection drops short of its announced length.
    WebTestSupport::RawHttpServer raw;
    // The body alone would read as success, so only the missing bytes can cause the rejection: 22
    // are sent and 32 announced.
    const std::string json = R"({"ServerReturnCode":0})";
    raw.SetDefault({WebTestSupport::RawHttpServer::Answer(json, 200, json.size() + 10)});
    // Switched only now, because the handshake needs the scripted server and ApplyResult is what
    // sends the report.
    BrixGm::BrixGmTrackerUrl = raw.Url();
    LiveTune().ApplyResult();
    ASSERT_TRUE(RunUntil([&] { return Logged("Performance report REJECTED!"); }));
    EXPECT_FALSE(Logged("Performance report is sent!"));
}

}  // namespace
