/*
 * Checks how player progress is timed, merged, stored on the device and sent to a scripted
 * backend. A step runs from StartProgress to StopProgress, becomes a finalized record in the
 * settings, and goes out in a batch under one coroutine; the record leaves the settings once the
 * backend has taken it or refused it for good. The tests launch, kill and relaunch the game on the
 * same settings, so what is stored before a launch decides what that launch loads. Records are
 * compared as JSON text after their random-looking ids have been checked and removed. Time is
 * simulated, so long waits cost few real seconds.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "backend/client/BrixGm.h"
#include "backend/progress/BrixGmPlayerProgress.h"
#include "backend/support/BackendFixture.h"
#include "engine/core/StaticState.h"
#include "engine/json/JsonParse.h"
#include "engine/settings/DataDirectory.h"
#include "engine/settings/Settings.h"
#include "engine/web/WebForm.h"
#include "foundation/coroutine/CoroutineController.h"

namespace {

using BackendTestSupport::BackendFixture;
using BrixelCoroutine::CoroutineController;
using BrixelGM::BrixGm;
using BrixelGM::BrixGmPlayerProgress;
using Engine::LogChannel;
using Engine::Settings;

constexpr const char* kPath = "/updatePlayerProgress";

// The result is compared character by character with dumped JSON, so the member order and the
// absence of spaces matter. The name is inserted unescaped and must not contain quotes or
// backslashes.
std::string Record(const std::string& stepName, int count, int duration, int status) {
    return fmt::format(R"({{"stepName":"{}","stepCount":{},"stepDuration":{},"status":{}}})",
                       stepName, count, duration, status);
}

// Each record of a sent batch, or of a stored dictionary (whose keys must be the
// records' ids), checked for its record id and written without it.
std::string WithoutIds(const std::string& text) {
    Engine::Json json = Engine::Json::parse(text);
    // A sent batch is a plain array; the stored form keeps its records under m_values, parallel to
    // m_keys. This is a copy, so erasing ids below leaves the parsed text intact.
    Engine::Json records = json.is_array() ? json : json.at("m_values");
    for (size_t i = 0; i < records.size(); ++i) {
        Engine::Json& record = records[i];
        const std::string id = record.value("recordId", "");
        // An id is 32 lowercase hex digits. A missing one reads as an empty string and fails here.
        EXPECT_EQ(id.size(), 32u) << text;
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << text;
        if (!json.is_array()) {
            EXPECT_EQ(json.at("m_keys").at(i), id) << text;
        }
        record.erase("recordId");
    }
    return records.dump();
}

// A loopback socket bound for the test's lifetime. Until ListenAndTruncate() every
// connection is refused; after it, each connection gets its request read and then an
// answer that promises more body than it sends (what it does send would parse).
class RawPort {
public:
    // The zeroed address leaves the port at 0, which lets the system pick a free one; getsockname
    // then reads which. Bound but not listening, the port stays reserved and refuses connections.
    RawPort() {
        _socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(_socket, reinterpret_cast<sockaddr*>(&address), length);
        getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
    }
    // The shutdown comes first because on Linux it wakes a thread blocked in accept, which then
    // fails and ends the loop. Without it the join could wait forever.
    ~RawPort() {
        shutdown(_socket, SHUT_RDWR);
        close(_socket);
        if (_thread.joinable()) {
            _thread.join();
        }
    }
    RawPort(const RawPort&) = delete;
    RawPort& operator=(const RawPort&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }

    // To be called at most once per object: assigning over a thread that is still joinable
    // terminates the process.
    void ListenAndTruncate() {
        listen(_socket, 4);
        _thread = std::thread([this] {
            for (int client; (client = accept(_socket, nullptr, nullptr)) >= 0;) {
                ReadRequest(client);
                // The header announces 100 bytes and the body has 22, so the connection closes
                // with 78 missing.
                const std::string answer =
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                    "Content-Length: 100\r\nConnection: close\r\n\r\n{\"ServerReturnCode\":0}";
                (void)!write(client, answer.data(), answer.size());
                close(client);
            }
        });
    }

private:
    // Reads until the whole request has arrived. Closing a socket with unread input can send a
    // reset, and the client might then lose the answer and see a different failure from the
    // truncated body wanted here.
    static void ReadRequest(int client) {
        std::string request;
        char buffer[4096];
        for (ssize_t n; (n = read(client, buffer, sizeof buffer)) > 0;) {
            request.append(buffer, static_cast<size_t>(n));
            const size_t headersEnd = request.find("\r\n\r\n");
            const size_t lengthAt = request.find("Content-Length: ");
            // The body starts 4 bytes after headersEnd, past the blank line, and its length
            // follows the 16 characters of "Content-Length: ". With headers ending at 200 and a
            // length of 50, the request is complete at 254 bytes. Without that header the loop
            // reads on until the peer closes.
            if (headersEnd != std::string::npos && lengthAt != std::string::npos &&
                request.size() >= headersEnd + 4 + std::stoul(request.substr(lengthAt + 16))) {
                return;
            }
        }
    }

    int _socket = -1;
    int _port = 0;
    std::thread _thread;
};

// Each test sets up the stored settings first, then calls Launch or LaunchOffline, because the
// progress object loads its records at launch. Server requests keep adding up over relaunches
// within a test, so tests that relaunch compare against an earlier count or index.
class PlayerProgressTest : public BackendFixture {
protected:
    // Starts the game with a backend that accepts the handshake.
    void Launch(bool persistent = false,
                const std::string& gameSettings = R"({"trackProgress":true})") {
        // Set before the controller is created, so that its first handshake already finds the
        // answer.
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
    // Marks the GameStart step as already reported, the same value a real first launch leaves
    // behind. Call it before launching, or a GameStart record appears among the ones a test
    // expects.
    static void SkipGameStart() { Settings::SetInt(BrixGmPlayerProgress::GameStartKey, 1); }

    BrixGmPlayerProgress& Progress() { return *BrixGm::PlayerProgress; }

    // Runs until `count` sends have been answered and handled.
    bool RunUntilSent(size_t count) {
        // The server counts a request before the client has dealt with the answer. Waiting for the
        // coroutine to end as well means the records have been dropped or kept by the time a test
        // looks at the settings.
        return RunUntil([&] {
            return server.Count(kPath) >= count &&
                   !CoroutineController::IsCoroutineRunning(BrixGmPlayerProgress::SendCoroutineKey);
        });
    }
    // The batches sent, their record ids checked and left out.
    std::vector<std::string> SentProgress() const {
        std::vector<std::string> sent;
        for (const auto& request : server.Requests(kPath)) {
            sent.push_back(WithoutIds(request.Field("progress")));
        }
        return sent;
    }
    // The record ids of send `index`.
    std::vector<std::string> SentIds(size_t index) const {
        // Both lookups use at, so a send that never happened or a record without an id throws and
        // fails the test instead of giving an empty list.
        std::vector<std::string> ids;
        for (const auto& record :
             Engine::Json::parse(server.Requests(kPath).at(index).Field("progress"))) {
            ids.push_back(record.at("recordId").get<std::string>());
        }
        return ids;
    }
    // The stored finalized records, their ids checked and left out.
    static std::string StoredRecords() {
        return WithoutIds(Settings::GetString(BrixGmPlayerProgress::PlayerProgressKey));
    }
    static bool HasStored() { return Settings::HasKey(BrixGmPlayerProgress::PlayerProgressKey); }
};

TEST_F(PlayerProgressTest, FirstLaunchReportsGameStartAndTheWonLevel) {
    Launch();
    // The GameStart step covers the time from launch to the first StartProgress. Durations go out
    // in whole seconds, with 12.4 rounding to 12 and the later 30.6 to 31.
    RunFor(12.4);
    Progress().StartProgress();
    ASSERT_TRUE(RunUntilSent(1));
    RunFor(30.6);
    Progress().StopProgress(1);

    // Finished but not yet answered: the record is already on the device.
    EXPECT_EQ(StoredRecords(), "[" + Record("L001", 1, 31, 1) + "]");
    ASSERT_TRUE(RunUntilSent(2));

    EXPECT_EQ(SentProgress(), (std::vector<std::string>{"[" + Record("GameStart", 1, 12, 1) + "]",
                                                        "[" + Record("L001", 1, 31, 1) + "]"}));
    auto request = server.Requests(kPath).back();
    std::vector<std::string> names;
    for (const auto& field : request.fields) {
        names.push_back(field.first);
    }
    // The names are compared as a list, so the order of the form fields counts too.
    EXPECT_EQ(names, (std::vector<std::string>{"clientApiVersion", "secretKey", "gameId",
                                               "playerId", "progress"}));
    EXPECT_EQ(request.Field("playerId"), "1001");
    EXPECT_EQ(Settings::GetInt(BrixGmPlayerProgress::GameStartKey), 1);
    // Winning level 1 moves the counter on, so the next StartProgress without arguments would
    // track L002.
    EXPECT_EQ(Settings::GetInt(BrixGmPlayerProgress::ProgressLevel), 2);
    EXPECT_FALSE(HasStored());
}

TEST_F(PlayerProgressTest, LossesBeforeTheHandshakeMergeIntoOneRecord) {
    SkipGameStart();
    // StartProgress and StopProgress without a level or name work on this stored level, hence the
    // step name L002.
    Settings::SetInt(BrixGmPlayerProgress::ProgressLevel, 2);
    LaunchOffline();
    // Two losses of 5 and 7 seconds share one step and status and neither has gone out yet, so
    // they add up to a count of 2 and 12 seconds.
    for (double seconds : {5.0, 7.0}) {
        Progress().StartProgress();
        RunFor(seconds);
        Progress().StopProgress(0);
    }
    EXPECT_EQ(server.Count(kPath), 0u);
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "BrixGm is NOT Initialized yet!"));
    // A loss leaves the level counter where it was.
    EXPECT_EQ(Settings::GetInt(BrixGmPlayerProgress::ProgressLevel), 2);

    server.SetDefault("/initialize", {200, HandshakeAnswer()});
    ASSERT_TRUE(RunUntilSent(1));
    // An extra second after the first send shows that no second one follows.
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

    // The first record stays stored while its send is unanswered, and the second is stored beside
    // it, so a kill at this point loses neither.
    EXPECT_EQ(StoredRecords(),
              "[" + Record("Tutorial", 1, 2, 1) + "," + Record("Shop", 1, 2, 0) + "]");
    ASSERT_TRUE(RunUntilSent(2));
    // Two batches of one record each: the send under way is not extended by Shop, which waits for
    // the next one.
    EXPECT_EQ(SentProgress(), (std::vector<std::string>{"[" + Record("Tutorial", 1, 2, 1) + "]",
                                                        "[" + Record("Shop", 1, 2, 0) + "]"}));
    EXPECT_TRUE(logs.Contains(LogChannel::Warning,
                              "Adding Waiting Progress: Shop0 to Finalized Dictionary"));
    EXPECT_FALSE(HasStored());
}

// The backend takes each record id once, so a record keeps its id through
// retries and kills, and a record finished after a send never changes what
// went out under that send's ids.
TEST_F(PlayerProgressTest, ARecordKeepsItsIdAndASentOneTakesNoMoreCounts) {
    SkipGameStart();
    Launch();
    // Return code -1 makes the client keep its records and try again.
    const BackendTestSupport::ScriptedServer::Answer retryLater{200, R"({"ServerReturnCode":-1})"};
    server.Queue(kPath, retryLater);
    Progress().StartProgress("Step");
    Progress().StopProgress("Step", 0);
    ASSERT_TRUE(RunUntilSent(1));
    // A loss of the same step after the first attempt: its own record, not merged.
    server.Queue(kPath, retryLater);
    Progress().StartProgress("Step");
    RunFor(2.0);
    Progress().StopProgress("Step", 0);
    ASSERT_TRUE(RunUntilSent(2));
    // Same step and same status, yet two records: the first had already gone out under its id, so
    // adding the new loss to it would change what that id stands for.
    EXPECT_EQ(StoredRecords(), "[" + Record("Step", 1, 0, 0) + "," + Record("Step", 1, 2, 0) + "]");
    const std::vector<std::string> ids = SentIds(1);
    ASSERT_EQ(ids.size(), 2u);
    // The second send carries both records, the repeated one under its first id.
    EXPECT_EQ(ids[0], SentIds(0).at(0));
    EXPECT_NE(ids[0], ids[1]);

    Kill();
    Launch();
    // The queued answers are used up, so this third send is accepted and the store empties.
    ASSERT_TRUE(RunUntil([&] { return server.Count(kPath) == 3 && !HasStored(); }));
    EXPECT_EQ(SentIds(2), ids);
}

TEST_F(PlayerProgressTest, RecordsStoredWithoutIdsGetThemOnceWhenLoaded) {
    SkipGameStart();
    // The older stored form: keys made of step name and status, L0011 being L001 with status 1,
    // and records without a recordId.
    const std::string old = R"({"m_keys":["L0011","L0020"],"m_values":[)" +
                            Record("L001", 1, 31, 1) + "," + Record("L002", 2, 9, 0) + "]}";
    Settings::SetString(BrixGmPlayerProgress::PlayerProgressKey, old);
    LaunchOffline();
    // Stored with their ids before anything could send them.
    EXPECT_EQ(StoredRecords(),
              "[" + Record("L001", 1, 31, 1) + "," + Record("L002", 2, 9, 0) + "]");
    const std::string withIds = Settings::GetString(BrixGmPlayerProgress::PlayerProgressKey);
    Kill();
    LaunchOffline();
    // The whole text is compared, so a relaunch that handed out new ids would fail here. That
    // matters because the backend tells repeats apart by id.
    EXPECT_EQ(Settings::GetString(BrixGmPlayerProgress::PlayerProgressKey), withIds);
}

// A data folder on a small tmpfs, filled to the last byte on request. Mounting needs
// root; without it the test is skipped.
class SmallDisk {
public:
    // A failed mount is not an error here; it only leaves Mounted false, and the folder is then an
    // ordinary directory that must not be filled.
    explicit SmallDisk(std::filesystem::path folder) : _folder(std::move(folder)) {
        std::filesystem::create_directories(_folder);
        _mounted =
            std::system(("mount -t tmpfs -o size=2m tmpfs '" + _folder.string() + "' 2>/dev/null")
                            .c_str()) == 0;
    }
    // The settings are closed first because they may hold files open on this mount. The lazy
    // unmount then detaches the folder even if something still uses it.
    ~SmallDisk() {
        Settings::Close();
        if (_mounted) {
            (void)!std::system(("umount -l '" + _folder.string() + "'").c_str());
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return _mounted; }
    const std::filesystem::path& Folder() const { return _folder; }
    // Each block is flushed at once: stdio would otherwise buffer it and report success for bytes
    // that never reached the disk.
    void Fill() {
        std::FILE* filler = std::fopen((_folder / "filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
               std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }
    void Free() { std::filesystem::remove(_folder / "filler"); }

private:
    std::filesystem::path _folder;
    bool _mounted = false;
};

TEST_F(PlayerProgressTest, AFullDiskKeepsStepsUnsentInMemoryUntilTheyCanBeStored) {
    // A local of the test body, so it is unmounted before the fixture cleans up the temporary
    // folder around it.
    SmallDisk disk(tempDir.Path() / "small");
    if (!disk.Mounted()) {
        GTEST_SKIP() << "mounting a small tmpfs needs root; the full-disk case is not run";
    }
    // Closed before the directory changes, so that settings opened from here on live on the small
    // disk.
    Settings::Close();
    Engine::DataDirectory::Set(disk.Folder());
    SkipGameStart();
    // Launched while there is still room, so that the GameStart mark and the settings themselves
    // are stored before the disk fills.
    Launch();
    disk.Fill();
    logs.Clear();
    // The second pass yields L002, so the level counter moves on in memory even though it cannot
    // be stored.
    for (int level = 1; level <= 2; ++level) {
        Progress().StartProgress();
        RunFor(3.0);
        Progress().StopProgress(1);
    }
    RunFor(25.0);  // retries find the disk still full
    EXPECT_EQ(server.Count(kPath), 0u) << "a record whose level counter is not stored went out";
    // Several stores fail during this time, but the problem is reported once, not on every
    // attempt.
    EXPECT_EQ(logs.Count(LogChannel::Error, "Progress is NOT being saved"), 1u);
    EXPECT_EQ(WithoutIds(Engine::Json(Progress().GetPlayerProgressList()).dump()),
              "[" + Record("L001", 1, 3, 1) + "," + Record("L002", 1, 3, 1) + "]");

    disk.Free();
    ASSERT_TRUE(RunUntilSent(1));
    // Both wins leave in one batch as soon as they can be stored, and only then does the counter
    // of 3 reach the settings.
    EXPECT_EQ(SentProgress(), std::vector<std::string>{"[" + Record("L001", 1, 3, 1) + "," +
                                                       Record("L002", 1, 3, 1) + "]"});
    EXPECT_TRUE(logs.Contains(LogChannel::Warning, "Progress is saved again"));
    EXPECT_EQ(Settings::GetInt(BrixGmPlayerProgress::ProgressLevel), 3);
    EXPECT_FALSE(HasStored());
}

// A record the backend reads and refuses (a hand-edited negative count, say) must not
// hold back the ones behind it: the batch goes out record by record, and the one
// refused a few times alone is set aside with one line naming it.
TEST_F(PlayerProgressTest, ARecordRefusedForGoodIsSetAsideAndTheOthersGoOut) {
    SkipGameStart();
    const std::string bad = Record("L002", -1, 9, 0);
    // L002 sits in the middle, so the test covers a record sent before the refused one and another
    // that must still get through after it.
    Settings::SetString(BrixGmPlayerProgress::PlayerProgressKey,
                        R"({"m_keys":["a","b","c"],"m_values":[)" + Record("L001", 1, 5, 1) + "," +
                            bad + "," + Record("L003", 1, 7, 1) + "]}");
    const BackendTestSupport::ScriptedServer::Answer refused{400, R"({"ServerReturnCode":1})"};
    server.Queue(kPath, refused);  // the whole batch
    // A default answer, which counts as accepted: L001 leaves the store and is not sent again.
    server.Queue(kPath, {});       // L001 alone
    for (int i = 0; i < BrixGmPlayerProgress::RefusalsBeforeSetAside; ++i) {
        server.Queue(kPath, refused);  // L002 alone
    }
    Launch();
    // Repeated refusals are spread over simulated time, so this wait gets a limit of its own.
    ASSERT_TRUE(RunUntil([&] { return !HasStored(); }, 60.0));
    // The count is already reached, so this only waits for the send coroutine to finish.
    ASSERT_TRUE(RunUntilSent(server.Count(kPath)));

    const std::vector<std::string> sent = SentProgress();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), "[" + Record("L003", 1, 7, 1) + "]");
    EXPECT_EQ(logs.Count(LogChannel::Error, "is refused by the backend for good"), 1u);
    // The closing brace is cut off so that the match still holds when the logged record continues
    // with further members such as its id.
    EXPECT_TRUE(
        logs.Contains(LogChannel::Error, "Progress record " + bad.substr(0, bad.size() - 1)));
    EXPECT_EQ(WithoutIds(Settings::GetString(BrixGmPlayerProgress::RefusedPlayerProgressKey)),
              "[" + bad + "]");
    std::map<std::string, int> sends;
    for (const std::string& batch : sent) {
        ++sends[batch];
    }
    // Exactly one send of L001 alone: the refusals of its neighbour do not make it go out again.
    // The refused record gets its full number of tries and no more.
    EXPECT_EQ(sends["[" + Record("L001", 1, 5, 1) + "]"], 1);
    EXPECT_EQ(sends["[" + bad + "]"], BrixGmPlayerProgress::RefusalsBeforeSetAside);
}

// A tally at the largest int stays there when the step is finished again, instead of
// wrapping to a negative count the backend refuses.
TEST_F(PlayerProgressTest, TalliesStopAtTheLargestInt) {
    SkipGameStart();
    // Offline on purpose: a record that has not been sent can still take more counts, so the win
    // below is added to this one instead of starting its own.
    LaunchOffline();
    BrixelGM::Models::PlayerProgress top;
    top.stepName = "L001";
    top.status = 1;
    top.stepCount = 2147483647;
    top.stepDuration = 2147483647;
    Progress().SendProgress(top);
    // Adds one win and 2 seconds to tallies already at 2147483647, where plain addition would
    // overflow.
    Progress().StartProgress(1);
    RunFor(2.0);
    Progress().StopProgress(1, 1);
    EXPECT_EQ(WithoutIds(Engine::Json(Progress().GetPlayerProgressList()).dump()),
              "[" + Record("L001", 2147483647, 2147483647, 1) + "]");
}

// A stored progress level below 1 would refuse every level step for good: it is set
// aside and tracking starts again from level 1.
TEST_F(PlayerProgressTest, AStoredProgressLevelBelowOneIsSetAside) {
    SkipGameStart();
    Settings::SetInt(BrixGmPlayerProgress::ProgressLevel, -3);
    Launch();
    // The old value is kept as text under a separate key, so nothing is lost when tracking
    // restarts.
    EXPECT_EQ(Settings::GetString("gmProgressLevelCorrupt"), "-3");
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "gmProgressLevel is below 1 and is set aside"));
    Progress().StartProgress();
    Progress().StopProgress(1);
    ASSERT_TRUE(RunUntilSent(1));
    // Started and stopped with no frame in between, so the duration is 0.
    EXPECT_EQ(SentProgress(), std::vector<std::string>{"[" + Record("L001", 1, 0, 1) + "]"});
    EXPECT_EQ(Settings::GetInt(BrixGmPlayerProgress::ProgressLevel), 2);
}

TEST_F(PlayerProgressTest, LevelStepNames) {
    SkipGameStart();
    LaunchOffline();
    struct Case {
        int level;
        const char* stepName;  // empty: refused
    };
    // Numbers are padded to at least three digits: 12 gives L012, while 1000 keeps all four.
    for (const Case& c :
         {Case{1, "L001"}, Case{12, "L012"}, Case{1000, "L1000"}, Case{0, ""}, Case{-3, ""}}) {
        SCOPED_TRACE(c.level);
        logs.Clear();
        Progress().StartProgress(c.level);
        if (*c.stepName != '\0') {
            EXPECT_NE(Progress().GetNonFinalizedProgress(c.stepName), nullptr);
        } else {
            // The log is cleared on every pass, so starting the step accounts for the first line
            // and stopping it for the second.
            EXPECT_EQ(logs.Count(LogChannel::Error, "Level can NOT be lower than 1!"), 1u);
            Progress().StopProgress(c.level, 1);
            EXPECT_EQ(logs.Count(LogChannel::Error, "Level can NOT be lower than 1!"), 2u);
        }
    }
    EXPECT_FALSE(Settings::HasKey(BrixGmPlayerProgress::ProgressLevel));  // nothing was won
}

TEST_F(PlayerProgressTest, AnswersThatKeepOrDropTheRecords) {
    // Records count as taken only when the backend read the request and said so; an
    // answer to a request it could not read keeps them for the retry 10 s later.
    enum class Peer { Scripted, Refusing, Truncating };
    struct Case {
        const char* name;
        Peer peer;
        int status;
        std::string body;
        // The start of the rejection line; empty when none is logged.
        std::string rejected;
        // When true, the record stays stored and goes out again after the wait; when false, it is
        // dropped after this one answer.
        bool retried;
    };
    // The return code 0 would count as accepted, but the 100 nested arrays make the answer
    // unreadable to the client, so the record is kept.
    const std::string deep =
        R"({"ServerReturnCode":0,"x":)" + std::string(100, '[') + std::string(100, ']') + "}";
    const std::string rejectedLine = "UpdatePlayerProgress REJECTED! responseCode: ";
    // HTTP status and return code decide together: code 3 with status 200 is a verdict on the
    // records and drops them without a rejection line, while the same code with status 500 keeps
    // them. A 200 without a readable code keeps them too.
    const Case cases[] = {
        {"not JSON", Peer::Scripted, 200, "<html>busy</html>",
         rejectedLine + "200 errorCode: <html>busy</html>", true},
        {"code -1", Peer::Scripted, 200, R"({"ServerReturnCode":-1})",
         rejectedLine + R"(200 errorCode: {"ServerReturnCode":-1})", true},
        {"body too large", Peer::Scripted, 413, R"({"ServerReturnCode":5})",
         rejectedLine + R"(413 errorCode: {"ServerReturnCode":5})", true},
        {"unreadable body", Peer::Scripted, 400, R"({"ServerReturnCode":1})",
         rejectedLine + R"(400 errorCode: {"ServerReturnCode":1})", true},
        {"server error with a code", Peer::Scripted, 500, R"({"ServerReturnCode":3})",
         rejectedLine + R"(500 errorCode: {"ServerReturnCode":3})", true},
        {"nested too deep", Peer::Scripted, 200, deep, rejectedLine + "200 errorCode: " + deep,
         true},
        {"connection refused", Peer::Refusing, 0, "", rejectedLine + "0 errorCode: ", true},
        {"truncated body", Peer::Truncating, 200, "", rejectedLine + "200 errorCode: ", true},
        {"read and refused for good", Peer::Scripted, 200, R"({"ServerReturnCode":3})", "", false},
        {"accepted", Peer::Scripted, 200, R"({"ServerReturnCode":0})", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh launch, with the earlier case's records already gone from
        // the store.
        Kill();
        SkipGameStart();
        Launch();
        logs.Clear();
        // Bound but not listening, this refuses connections as it stands, which is all the
        // Refusing case needs.
        RawPort elsewhere;
        if (c.peer == Peer::Scripted) {
            server.Queue(kPath, {c.status, c.body});
        } else {
            if (c.peer == Peer::Truncating) {
                elsewhere.ListenAndTruncate();
            }
            // Redirected only after Launch, because the handshake has to reach the scripted
            // server.
            BrixGm::BrixGmTrackerUrl = elsewhere.Url();
        }
        const size_t before = server.Count(kPath);
        Progress().StartProgress("Step");
        Progress().StopProgress("Step", 1);
        ASSERT_TRUE(RunUntil([] {
            return !CoroutineController::IsCoroutineRunning(BrixGmPlayerProgress::SendCoroutineKey);
        }));
        // Put back before the retry is due, so the second attempt arrives at the scripted server,
        // which accepts it.
        BrixGm::BrixGmTrackerUrl = server.BaseUrl();
        // Only the scripted peer adds to the server's count; requests to the raw port never reach
        // it.
        const size_t answered = before + (c.peer == Peer::Scripted ? 1 : 0);
        EXPECT_EQ(server.Count(kPath), answered);
        if (c.rejected.empty()) {
            EXPECT_FALSE(logs.Contains(LogChannel::Error, rejectedLine));
        } else {
            EXPECT_EQ(logs.Count(LogChannel::Error, c.rejected), 1u);
        }
        EXPECT_EQ(HasStored(), c.retried);

        const int64_t answeredAt = clockPtr->Nanoseconds();
        // Fifteen seconds cover the 10-second retry. For dropped records the same wait shows that
        // nothing is sent again.
        bool resent = RunUntil([&] { return server.Count(kPath) == answered + 1; }, 15.0);
        EXPECT_EQ(resent, c.retried);
        if (c.retried) {
            double waited = static_cast<double>(clockPtr->Nanoseconds() - answeredAt) * 1e-9;
            // Measured on the simulated clock. The tenth of a second on top leaves room for the
            // few frames between the timer running out and the request arriving.
            EXPECT_GE(waited, 10.0);
            EXPECT_LT(waited, 10.1);
            EXPECT_EQ(SentProgress().back(), "[" + Record("Step", 1, 0, 1) + "]");
            EXPECT_TRUE(RunUntilSent(answered + 1));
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
    // The finished record is discarded from the store and the running step from memory, so neither
    // can go out later if tracking is switched on again.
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
    // Five minutes pass while paused. The result has to be 20 + 10 = 30 seconds; counting the
    // pause would give 330.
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
    // The pause is the last chance to store a running step, as a kill gives no further notice.
    runtime->SendApplicationPause(true);
    EXPECT_TRUE(Settings::HasKey(BrixGmPlayerProgress::NonFinalizedPlayerProgressKey));

    Kill();
    Launch(true);
    RunFor(3.0);  // a restored step stands still until the level starts again
    Progress().StartProgress();
    RunFor(10.0);
    Progress().StopProgress(1);
    ASSERT_TRUE(RunUntilSent(1));
    // 20 seconds before the kill and 10 after the restart make 30; the 3 seconds before
    // StartProgress are left out. The count is 1 because the restored step is continued, not begun
    // a second time.
    EXPECT_EQ(SentProgress(), std::vector<std::string>{"[" + Record("L001", 1, 30, 1) + "]"});
}

TEST_F(PlayerProgressTest, UnreadableStoredRecordsAreSetAside) {
    SkipGameStart();
    // Two kinds of damage: this text breaks off in the middle, while the next one is valid JSON
    // whose single key has no matching value.
    const std::string finished = "{\"m_keys\":[\"L0011\"";
    const std::string running = R"({"m_keys":["L002"],"m_values":[]})";
    Settings::SetString(BrixGmPlayerProgress::PlayerProgressKey, finished);
    Settings::SetString(BrixGmPlayerProgress::NonFinalizedPlayerProgressKey, running);
    // The name for the set-aside copy is already taken, which forces the next one, ending in 2,
    // and the earlier copy must survive.
    Settings::SetString("gmPlayerProgressCorrupt", "from an earlier launch");
    // Persistence is on so that the stored running steps are loaded as well; otherwise the second
    // text might never be looked at.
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

TEST_F(PlayerProgressTest, StoredTextThatIsNotRecordsCountsAsEmpty) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string deepInARecord =
        R"({"m_keys":["L0011"],"m_values":[{"stepName":"L001","stepCount":1,"stepDuration":3,)"
        R"("status":1,"x":)" +
        std::string(80, '[') + std::string(80, ']') + "}]}";
    // Each text is wrong in its own way: too deeply nested, not a dictionary, keys and values of
    // different lengths, or a member of the wrong type. Of the numbers, 4294967296 is 2 to the
    // 32nd and would become 0 if cut to 32 bits, and -2147483649 is one below the smallest int.
    const std::string texts[] = {
        deep,
        deepInARecord,
        R"([1,2,3])",
        R"({"m_keys":["a","b"],"m_values":[]})",
        R"({"m_keys":["L0011"],"m_values":[{"stepName":"L001","stepCount":"many"}]})",
        R"({"m_keys":[7],"m_values":[{}]})",
        // Numbers no int holds: never cast.
        R"({"m_keys":["L0011"],"m_values":[{"stepName":"L001","stepCount":1e10}]})",
        R"({"m_keys":["L0011"],"m_values":[{"stepName":"L001","stepDuration":4294967296}]})",
        R"({"m_keys":["L0011"],"m_values":[{"stepName":"L001","status":-2147483649}]})",
        R"({"m_keys":["L0011"],"m_values":[{"stepName":"L001","stepCount":1.5}]})",
        "",
    };
    for (const char* key : {BrixGmPlayerProgress::PlayerProgressKey,
                            BrixGmPlayerProgress::NonFinalizedPlayerProgressKey}) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::string(key) + ": " + text.substr(0, 60));
            Kill();
            // Needed on each pass: a copy left from the text before would occupy the first
            // set-aside name, and the new one would land under a numbered key. The GameStart mark
            // is wiped too, so it is set again afterwards.
            Settings::DeleteAll();
            SkipGameStart();
            Settings::SetString(key, text);
            logs.Clear();
            LaunchOffline(true);
            // Exactly one error line per unreadable text, with no second complaint from a later
            // step.
            EXPECT_EQ(logs.Texts(LogChannel::Error).size(), 1u);
            EXPECT_TRUE(logs.Contains(LogChannel::Error, "can NOT be parsed and is set aside"));
            EXPECT_TRUE(Progress().GetPlayerProgressList().empty());
            EXPECT_FALSE(Settings::HasKey(key));
            EXPECT_EQ(
                Settings::GetString(std::string(key) + BrixGmPlayerProgress::CorruptKeySuffix),
                text);
        }
    }
}

TEST_F(PlayerProgressTest, ABacklogGoesOutInBatchesThatFitAndEachRecordOnce) {
    struct Case {
        const char* name;
        int records;
        int nameLength;
    };
    // 450 short records press on the limit of records per send, while 120 names of 600 characters
    // come to more than 72000 bytes and press on the size limit.
    for (const Case& c : {Case{"many short records", 450, 5}, Case{"long step names", 120, 600}}) {
        SCOPED_TRACE(c.name);
        Kill();
        Settings::DeleteAll();
        SkipGameStart();
        Engine::Json keys = Engine::Json::array();
        Engine::Json values = Engine::Json::array();
        for (int i = 0; i < c.records; ++i) {
            // The inner width is filled from the argument: number 7 with a name length of 5 gives
            // S0007. The fixed length keeps the names unique and sortable.
            const std::string name = fmt::format("S{:0{}}", i, c.nameLength - 1);
            keys.push_back(name + "1");
            values.push_back(Engine::Json::parse(Record(name, 1, i, 1)));
        }
        Settings::SetString(BrixGmPlayerProgress::PlayerProgressKey,
                            Engine::Json{{"m_keys", keys}, {"m_values", values}}.dump());
        const size_t before = server.Count(kPath);
        Launch();
        // Finished while the first batch may be in flight.
        Progress().StartProgress("Late");
        Progress().StopProgress("Late", 0);
        // An empty store alone could be seen before the coroutine has finished, so both conditions
        // are required.
        ASSERT_TRUE(RunUntil([] {
            return !HasStored() &&
                   !CoroutineController::IsCoroutineRunning(BrixGmPlayerProgress::SendCoroutineKey);
        })) << testing::PrintToString(logs.Texts(LogChannel::Error));

        std::map<std::string, int> received;
        const auto requests = server.Requests(kPath);
        size_t sends = 0;
        for (size_t i = before; i < requests.size(); ++i, ++sends) {
            const std::string progress = requests[i].Field("progress");
            // The limit applies to the escaped form, which is what travels in the request: a quote
            // becomes %22, three bytes for one.
            EXPECT_LE(Engine::WebForm::EscapeComponent(progress).size(),
                      BrixGmPlayerProgress::MaxProgressBytesPerSend);
            const Engine::Json batch = Engine::Json::parse(progress);
            EXPECT_LE(batch.size(), BrixGmPlayerProgress::MaxRecordsPerSend);
            for (const auto& record : batch) {
                // Counts are summed by step name and status over all batches, so a record sent
                // twice shows up as 2 and a lost one is missing from the map.
                received[record.at("stepName").get<std::string>() +
                         std::to_string(record.at("status").get<int>())] +=
                    record.at("stepCount").get<int>();
            }
        }
        // At least three sends prove that the backlog was really split and did not go out with
        // only Late following it.
        EXPECT_GT(sends, 2u);
        // One more than the backlog, for the Late record.
        EXPECT_EQ(received.size(), static_cast<size_t>(c.records) + 1);
        EXPECT_EQ(received["Late0"], 1);
        for (const auto& [key, count] : received) {
            EXPECT_EQ(count, 1) << key;
        }
    }
}

}  // namespace
