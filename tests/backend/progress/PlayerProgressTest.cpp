#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "backend/client/BrixGm.h"
#include "backend/progress/BrixGmPlayerProgress.h"
#include "backend/support/BackendFixture.h"
#include "engine/core/StaticState.h"
#include "engine/settings/Settings.h"
#include "foundation/coroutine/CoroutineController.h"

namespace {

using BackendTestSupport::BackendFixture;
using BrixelCoroutine::CoroutineController;
using BrixelGM::BrixGm;
using BrixelGM::BrixGmPlayerProgress;
using Engine::LogChannel;
using Engine::Settings;

constexpr const char* kPath = "/updatePlayerProgress";

std::string Record(const std::string& stepName, int count, int duration, int status) {
    return fmt::format(R"({{"stepName":"{}","stepCount":{},"stepDuration":{},"status":{}}})",
                       stepName, count, duration, status);
}

class PlayerProgressTest : public BackendFixture {
protected:
    // Starts the game with a backend that accepts the handshake.
    void Launch(bool persistent = false,
                const std::string& gameSettings = R"({"trackProgress":true})") {
        server.SetDefault("/initialize", {200, HandshakeAnswer("", gameSettings)});
        LaunchOffline(persistent);
        ASSERT_TRUE(RunUntil([] { return BrixGm::IsInitialized(); }));
    }
    // Starts the game while the handshake keeps failing.
    void LaunchOffline(bool persistent = false) {
        BrixelGM::Models::GameSettings settings;
        settings.PersistentProgressEnabled = persistent;
        CreateController(kGameId, kSecretKey, settings);
    }
    // The app is killed; what it stored stays on the device for the next launch.
    void Kill() { Relaunch(); }
    static void SkipGameStart() { Settings::SetInt(BrixGmPlayerProgress::GameStartKey, 1); }

    BrixGmPlayerProgress& Progress() { return *BrixGm::PlayerProgress; }

    // Runs until `count` sends have been answered and handled.
    bool RunUntilSent(size_t count) {
        return RunUntil([&] {
            return server.Count(kPath) >= count &&
                   !CoroutineController::IsCoroutineRunning(BrixGmPlayerProgress::SendCoroutineKey);
        });
    }
    std::vector<std::string> SentProgress() const {
        std::vector<std::string> sent;
        for (const auto& request : server.Requests(kPath)) {
            sent.push_back(request.Field("progress"));
        }
        return sent;
    }
    static std::string Stored() {
        return Settings::GetString(BrixGmPlayerProgress::PlayerProgressKey);
    }
    static bool HasStored() { return Settings::HasKey(BrixGmPlayerProgress::PlayerProgressKey); }
};

TEST_F(PlayerProgressTest, FirstLaunchReportsGameStartAndTheWonLevel) {
    Launch();
    RunFor(12.4);
    Progress().StartProgress();
    ASSERT_TRUE(RunUntilSent(1));
    RunFor(30.6);
    Progress().StopProgress(1);

    // Finished but not yet answered: the record is already on the device.
    EXPECT_EQ(Stored(), R"({"m_keys":["L0011"],"m_values":[)" + Record("L001", 1, 31, 1) + "]}");
    ASSERT_TRUE(RunUntilSent(2));

    EXPECT_EQ(SentProgress(), (std::vector<std::string>{"[" + Record("GameStart", 1, 12, 1) + "]",
                                                        "[" + Record("L001", 1, 31, 1) + "]"}));
    auto request = server.Requests(kPath).back();
    std::vector<std::string> names;
    for (const auto& field : request.fields) {
        names.push_back(field.first);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"clientApiVersion", "secretKey", "gameId",
                                               "playerId", "progress"}));
    EXPECT_EQ(request.Field("playerId"), "1001");
    EXPECT_EQ(Settings::GetInt(BrixGmPlayerProgress::GameStartKey), 1);
    EXPECT_EQ(Settings::GetInt(BrixGmPlayerProgress::ProgressLevel), 2);
    EXPECT_FALSE(HasStored());
}

TEST_F(PlayerProgressTest, LossesBeforeTheHandshakeMergeIntoOneRecord) {
    SkipGameStart();
    Settings::SetInt(BrixGmPlayerProgress::ProgressLevel, 2);
    LaunchOffline();
    for (double seconds : {5.0, 7.0}) {
        Progress().StartProgress();
        RunFor(seconds);
        Progress().StopProgress(0);
    }
    EXPECT_EQ(server.Count(kPath), 0u);
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "BrixGm is NOT Initialized yet!"));
    EXPECT_EQ(Settings::GetInt(BrixGmPlayerProgress::ProgressLevel), 2);

    server.SetDefault("/initialize", {200, HandshakeAnswer()});
    ASSERT_TRUE(RunUntilSent(1));
    RunFor(1.0);
    EXPECT_EQ(SentProgress(), std::vector<std::string>{"[" + Record("L002", 2, 12, 0) + "]"});
}

TEST_F(PlayerProgressTest, RecordFinishedDuringASendFollowsInTheNextOne) {
    SkipGameStart();
    Launch();
    Progress().StartProgress("Tutorial");
    Progress().StartProgress("Shop");
    RunFor(2.0);
    Progress().StopProgress("Tutorial", 1);
    Progress().StopProgress("Shop", 0);  // the first send is under way

    EXPECT_EQ(Stored(), R"({"m_keys":["Tutorial1","Shop0"],"m_values":[)" +
                            Record("Tutorial", 1, 2, 1) + "," + Record("Shop", 1, 2, 0) + "]}");
    ASSERT_TRUE(RunUntilSent(2));
    EXPECT_EQ(SentProgress(), (std::vector<std::string>{"[" + Record("Tutorial", 1, 2, 1) + "]",
                                                        "[" + Record("Shop", 1, 2, 0) + "]"}));
    EXPECT_TRUE(logs.Contains(LogChannel::Warning,
                              "Adding Waiting Progress: Shop0 to Finalized Dictionary"));
    EXPECT_FALSE(HasStored());
}

TEST_F(PlayerProgressTest, LevelStepNames) {
    SkipGameStart();
    LaunchOffline();
    struct Case {
        int level;
        const char* stepName;  // empty: refused
    };
    for (const Case& c :
         {Case{1, "L001"}, Case{12, "L012"}, Case{1000, "L1000"}, Case{0, ""}, Case{-3, ""}}) {
        SCOPED_TRACE(c.level);
        logs.Clear();
        Progress().StartProgress(c.level);
        if (*c.stepName != '\0') {
            EXPECT_NE(Progress().GetNonFinalizedProgress(c.stepName), nullptr);
        } else {
            EXPECT_EQ(logs.Count(LogChannel::Error, "Level can NOT be lower than 1!"), 1u);
            Progress().StopProgress(c.level, 1);
            EXPECT_EQ(logs.Count(LogChannel::Error, "Level can NOT be lower than 1!"), 2u);
        }
    }
    EXPECT_FALSE(Settings::HasKey(BrixGmPlayerProgress::ProgressLevel));  // nothing was won
}

TEST_F(PlayerProgressTest, AnswersThatKeepOrDropTheRecords) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        bool retried;
    };
    const Case cases[] = {
        {"not JSON", 200, "<html>busy</html>", true},
        {"code -1", 200, R"({"ServerReturnCode":-1})", true},
        {"server error with a code", 500, R"({"ServerReturnCode":3})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kill();
        SkipGameStart();
        Launch();
        logs.Clear();
        server.Queue(kPath, {c.status, c.body});
        Progress().StartProgress("Step");
        Progress().StopProgress("Step", 1);
        size_t before = server.Count(kPath);
        ASSERT_TRUE(RunUntilSent(before + 1));
        EXPECT_TRUE(logs.Contains(LogChannel::Error,
                                  fmt::format("UpdatePlayerProgress REJECTED! responseCode: {} "
                                              "errorCode: {}",
                                              c.status, c.body)));
        EXPECT_EQ(HasStored(), c.retried);

        const int64_t answeredAt = clockPtr->Nanoseconds();
        bool resent = RunUntil([&] { return server.Count(kPath) == before + 2; }, 15.0);
        EXPECT_EQ(resent, c.retried);
        if (c.retried) {
            double waited = static_cast<double>(clockPtr->Nanoseconds() - answeredAt) * 1e-9;
            EXPECT_GE(waited, 10.0);
            EXPECT_LT(waited, 10.1);
            EXPECT_EQ(SentProgress().back(), "[" + Record("Step", 1, 0, 1) + "]");
            ASSERT_TRUE(RunUntilSent(before + 2));
            EXPECT_FALSE(HasStored());
        }
    }
}

TEST_F(PlayerProgressTest, TrackingSwitchedOffDiscardsEverything) {
    SkipGameStart();
    Launch(false, R"({"trackProgress":false})");
    Progress().StartProgress("Running");
    Progress().StartProgress("Done");
    Progress().StopProgress("Done", 1);
    RunFor(1.0);
    EXPECT_EQ(server.Count(kPath), 0u);
    EXPECT_TRUE(
        logs.Contains(LogChannel::Error, "Player Progress is disabled in GM. Please enable it."));
    EXPECT_FALSE(HasStored());
    EXPECT_EQ(Progress().GetNonFinalizedProgress("Running"), nullptr);
}

TEST_F(PlayerProgressTest, TimeInTheBackgroundIsNotCounted) {
    SkipGameStart();
    Launch();
    Progress().StartProgress();
    RunFor(20.0);
    // Focus goes first and comes back last, as on a phone.
    runtime->SendApplicationFocus(false);
    runtime->SendApplicationPause(true);
    RunFor(300.0, 10.0);
    runtime->SendApplicationPause(false);
    runtime->SendApplicationFocus(true);
    RunFor(10.0);
    Progress().StopProgress(1);
    ASSERT_TRUE(RunUntilSent(1));
    EXPECT_EQ(SentProgress(), std::vector<std::string>{"[" + Record("L001", 1, 30, 1) + "]"});
}

TEST_F(PlayerProgressTest, PersistentStepContinuesAfterAKillInTheBackground) {
    SkipGameStart();
    Launch(true);
    Progress().StartProgress();
    RunFor(20.0);
    runtime->SendApplicationPause(true);
    EXPECT_TRUE(Settings::HasKey(BrixGmPlayerProgress::NonFinalizedPlayerProgressKey));

    Kill();
    Launch(true);
    RunFor(3.0);  // a restored step stands still until the level starts again
    Progress().StartProgress();
    RunFor(10.0);
    Progress().StopProgress(1);
    ASSERT_TRUE(RunUntilSent(1));
    EXPECT_EQ(SentProgress(), std::vector<std::string>{"[" + Record("L001", 1, 30, 1) + "]"});
}

TEST_F(PlayerProgressTest, UnreadableStoredRecordsAreSetAside) {
    SkipGameStart();
    const std::string finished = "{\"m_keys\":[\"L0011\"";
    const std::string running = R"({"m_keys":["L002"],"m_values":[]})";
    Settings::SetString(BrixGmPlayerProgress::PlayerProgressKey, finished);
    Settings::SetString(BrixGmPlayerProgress::NonFinalizedPlayerProgressKey, running);
    Settings::SetString("gmPlayerProgressCorrupt", "from an earlier launch");
    LaunchOffline(true);

    EXPECT_EQ(Settings::GetString("gmPlayerProgressCorrupt"), "from an earlier launch");
    EXPECT_EQ(Settings::GetString("gmPlayerProgressCorrupt2"), finished);
    EXPECT_EQ(Settings::GetString("gmNonFinalizedPlayerProgressCorrupt"), running);
    EXPECT_FALSE(HasStored());
    EXPECT_FALSE(Settings::HasKey(BrixGmPlayerProgress::NonFinalizedPlayerProgressKey));
    EXPECT_TRUE(logs.Contains(LogChannel::Error,
                              "can NOT be parsed and is set aside under "
                              "gmPlayerProgressCorrupt2: " +
                                  finished));
    EXPECT_TRUE(Progress().GetPlayerProgressList().empty());
}

}  // namespace
