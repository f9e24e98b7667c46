// A game killed at any durable settings write and started again from the same data
// directory delivers every finished step exactly once. The game runs as a child
// process: this test binary started again, where ProgressKillHost plays.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/client/BrixGm.h"
#include "backend/controller/BrixGmController.h"
#include "backend/progress/BrixGmPlayerProgress.h"
#include "backend/support/BackendFixture.h"
#include "engine/json/Json.h"
#include "engine/loop/Clock.h"
#include "engine/runtime/Runtime.h"
#include "engine/platform/FakePlatform.h"
#include "engine/settings/DataDirectory.h"
#include "engine/settings/Settings.h"
#include "engine/web/WebClient.h"
#include "foundation/coroutine/CoroutineController.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

using BrixelGM::BrixGm;
using BrixelGM::BrixGmPlayerProgress;

// Two tests share this binary: the host plays when the environment variables below name a data
// directory, and the fixture test starts it twice per round on one fresh directory. The first
// launch is offline and carries a commit number at which it ends itself; the second is online and
// has no such number. A process-wide counter, hooked into the SQLite connections the host opens,
// turns that number into a sudden exit. The exit code then tells the parent whether the kill
// happened, and the steps recorded by the scripted tracker are compared with one fixed map.
constexpr int kKilledExitCode = 86;
constexpr int kLevels = 3;
constexpr const char* kDataDirVariable = "BRIXEL_PROGRESS_HOST_DATA_DIR";
constexpr const char* kTrackerVariable = "BRIXEL_PROGRESS_HOST_TRACKER";
constexpr const char* kKillAtVariable = "BRIXEL_PROGRESS_HOST_KILL_AT";

// Ends the process before the Nth commit of any SQLite connection becomes durable.
int commitsLeft = 0;

// SQLite calls this just before a commit takes effect, and returning 0 lets the commit proceed.
// With a start value of 3, two commits go through and the third ends the process. _exit runs no
// destructors or exit handlers, so nothing gets a chance to flush or close on the way out.
int CountCommit(void*) {
    if (--commitsLeft == 0) {
        _exit(kKilledExitCode);
    }
    return 0;
}

// Has the signature of an SQLite extension entry point, which runs for each connection as it
// opens. All connections share the one counter, so N counts commits across databases rather than
// within one.
int InstallCommitCounter(sqlite3* db, const char**, const void*) {
    sqlite3_commit_hook(db, &CountCommit, nullptr);
    return SQLITE_OK;
}

// The game: wins levels 1 to 3 (the level counter decides which one comes next),
// then, when the tracker answers, waits until every finished step has been taken.
TEST(ProgressKillHost, PlaysUntilTheThirdLevelIsWon) {
    const char* dataDir = std::getenv(kDataDirVariable);
    if (dataDir == nullptr) {
        GTEST_SKIP() << "started by ProgressKill as a child process";
    }
    if (const char* killAt = std::getenv(kKillAtVariable)) {
        commitsLeft = std::atoi(killAt);
        // Auto extensions reach only connections opened afterwards, so this has to come before the
        // settings are first used. The cast is needed because the API takes a plain void function
        // pointer.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&InstallCommitCounter));
    }
    Engine::DataDirectory::Set(dataDir);
    Engine::Platform::SetCurrent(std::make_unique<Engine::FakePlatform>());
    auto clock = std::make_unique<Engine::FakeClock>();
    // Taken before the move below; the clock object keeps its address when the runtime takes
    // ownership, so the reference holds until the runtime is destroyed.
    Engine::FakeClock& fakeClock = *clock;
    auto runtime = std::make_unique<Engine::Runtime>(std::move(clock));
    BrixGm::BrixGmTrackerUrl = std::getenv(kTrackerVariable);

    auto& object = runtime->GetScene().CreateGameObject("BrixGmController");
    // Kept inactive so that the id and key are in place before the controller wakes.
    object.SetActive(false);
    auto& controller = object.AddComponent<BrixelGames::BrixGmController>();
    controller._gameId = 42;
    controller._secretKey = "kill-test-secret";
    object.SetActive(true);

    // Frames wait for the network without moving the clock.
    auto runUntil = [&](const std::function<bool()>& done, double maxSeconds) {
        const int64_t limit = fakeClock.Nanoseconds() + static_cast<int64_t>(maxSeconds * 1e9);
        // Fake time stands still while a request is in flight, so only this wall-clock limit can
        // end a wait on a request that never finishes.
        const auto realLimit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && fakeClock.Nanoseconds() < limit &&
               std::chrono::steady_clock::now() < realLimit) {
            if (Engine::WebClient::Instance().InFlight() > 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(500));
                runtime->Step();
            } else {
                runtime->RunFor(1.0 / 60, 60);
            }
        }
        return done();
    };
    auto never = [] { return false; };
    // The level comes from the stored settings, so a relaunch continues where the killed one got
    // to. If level 3 was already won, the loop is skipped and only delivery remains.
    while (Engine::Settings::GetInt(BrixGmPlayerProgress::ProgressLevel, 1) <= kLevels) {
        runUntil(never, 0.5);
        BrixGm::PlayerProgress->StartProgress();
        runUntil(never, 1.0);
        BrixGm::PlayerProgress->StopProgress(1);
    }
    // Finished steps count as taken once the client is initialized, no stored progress is left and
    // the send coroutine has ended.
    const bool delivered = runUntil(
        [] {
            return BrixGm::IsInitialized() &&
                   !Engine::Settings::HasKey(BrixGmPlayerProgress::PlayerProgressKey) &&
                   !BrixelCoroutine::CoroutineController::IsCoroutineRunning(
                       BrixGmPlayerProgress::SendCoroutineKey);
        },
        60.0);
    // The offline launch must run out of time undelivered and the online one must deliver; either
    // way a host that behaves as expected exits with 0.
    EXPECT_EQ(delivered, std::string(BrixGm::BrixGmTrackerUrl) != "http://127.0.0.1:1");
    runtime.reset();
}

class ProgressKill : public BackendTestSupport::BackendFixture {
protected:
    // Runs the host to its end and returns its exit code. A killAt of 0 leaves the variable out,
    // so no hook is installed.
    std::optional<int> RunHost(const std::filesystem::path& dataDir, const std::string& name,
                               const std::string& tracker, int killAt) {
        std::vector<std::string> environment = {
            std::string(kDataDirVariable) + "=" + dataDir.string(),
            std::string(kTrackerVariable) + "=" + tracker};
        if (killAt > 0) {
            environment.push_back(std::string(kKillAtVariable) + "=" + std::to_string(killAt));
        }
        TestSupport::ChildProcess host(std::filesystem::read_symlink("/proc/self/exe").string(),
                                       {"--gtest_filter=ProgressKillHost.*"}, tempDir.Path() / name,
                                       environment);
        std::optional<int> exitCode = host.WaitFor(60.0);
        // An empty optional also differs from both codes, so a host without an exit code is
        // reported here with its output.
        if (exitCode != 0 && exitCode != kKilledExitCode) {
            ADD_FAILURE() << name << ":\n" << host.Stdout() << host.Stderr();
        }
        return exitCode;
    }

    // Step name + status -> the attempts the tracker received since request `from`.
    std::map<std::string, int> Received(size_t from) const {
        std::map<std::string, int> received;
        const auto requests = server.Requests("/updatePlayerProgress");
        for (size_t i = from; i < requests.size(); ++i) {
            for (const auto& record : Engine::Json::parse(requests[i].Field("progress"))) {
                // Counts are summed over all requests, so a step sent twice shows up as 2. Step
                // L001 with status 1 becomes the key L0011.
                received[record.at("stepName").get<std::string>() +
                         std::to_string(record.at("status").get<int>())] +=
                    record.at("stepCount").get<int>();
            }
        }
        return received;
    }
};

TEST_F(ProgressKill, AKillAtAnySettingsWriteNeitherLosesNorRepeatsAStep) {
    server.SetDefault("/initialize", {200, HandshakeAnswer()});
    const std::map<std::string, int> expected = {
        {"GameStart1", 1}, {"L0011", 1}, {"L0021", 1}, {"L0031", 1}};
    // The first launch plays offline (port 1 refuses) and is killed at its Nth write;
    // the second launch finishes the game online. N grows until the first launch
    // outlives every write it makes.
    for (int killAt = 1;; ++killAt) {
        SCOPED_TRACE("killed at write " + std::to_string(killAt));
        // A new directory each round, shared by its two launches only, so no progress leaks from
        // one kill point to the next.
        TestSupport::TempDir dataDir;
        const std::optional<int> first =
            RunHost(dataDir.Path(), "first" + std::to_string(killAt), "http://127.0.0.1:1", killAt);
        ASSERT_TRUE(first == kKilledExitCode || first == 0);
        // The tracker keeps its requests across rounds; this index leaves out those of earlier
        // ones.
        const size_t before = server.Count("/updatePlayerProgress");
        ASSERT_EQ(RunHost(dataDir.Path(), "second" + std::to_string(killAt), server.BaseUrl(), 0),
                  0);
        EXPECT_EQ(Received(before), expected);
        // A first launch that exits with 0 made fewer than killAt commits, so every kill point has
        // been tried. Requiring more than 4 keeps the test from passing when the hook never fires,
        // which would end the loop at 1.
        if (first == 0) {
            EXPECT_GT(killAt, 4);
            break;
        }
        // The loop has no condition of its own, so this bounds it if the first launch keeps
        // getting killed.
        ASSERT_LT(killAt, 100);
    }
}

}  // namespace
