/*
 * Runs SettingsStore on real SQLite files and checks what can be read back after a reopen, a
 * killed writer, a damaged file, altered rows and a lock held elsewhere. The fixture gives each
 * test its own folder and log capture, and the stores of a test share one path, so a second store
 * shows what reached the file. Where a state cannot be made through the setters, a test writes the
 * file itself or opens it with raw sqlite3 calls. Failures are judged both by the returned value
 * and by the logged text.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/clock/UtcClock.h"
#include "engine/log/LogCapture.h"
#include "engine/platform/FakePlatform.h"
#include "engine/settings/SettingsStore.h"
#include "support/TempDir.h"

using Engine::LogCapture;
using Engine::LogChannel;
using Engine::SettingsStore;
namespace fs = std::filesystem;

namespace {

class SettingsStoreTest : public testing::Test {
protected:
    fs::path File() const { return _dir.Path() / "settings.db"; }

    // Fixture members outlive the locals of a test body, so the stores a test opens are closed
    // before this is destroyed.
    TestSupport::TempDir _dir;
    LogCapture _log;
};

TEST_F(SettingsStoreTest, EveryTypeSurvivesCloseAndReopen) {
    // The escaped bytes form one four-byte UTF-8 character, beside the two-byte letters before it.
    const std::string unicode = "Ğüşiöç \xF0\x9F\x91\x8A";
    // A key is data, whatever it contains: pasted into the SQL text, its quote would end the
    // literal early.
    const std::string hostileKey = "k'); DROP TABLE settings; --";
    {
        SettingsStore store(File());
        ASSERT_TRUE(store.SetInt("int", -7));
        ASSERT_TRUE(store.SetInt("intMax", std::numeric_limits<int32_t>::max()));
        ASSERT_TRUE(store.SetFloat("float", 1.4f));
        ASSERT_TRUE(store.SetString("string", unicode));
        ASSERT_TRUE(store.SetString("empty", ""));
        ASSERT_TRUE(store.SetString(hostileKey, "kept"));
        ASSERT_TRUE(store.SetInt64("int64", std::numeric_limits<int64_t>::min()));
        ASSERT_TRUE(store.SetBool("bool", true));
        ASSERT_TRUE(store.SetInt("overwritten", 1));
        // A write replaces the type along with the value, so the int stored just before must not
        // linger.
        ASSERT_TRUE(store.SetString("overwritten", "now text"));
    }
    SettingsStore store(File());
    EXPECT_EQ(store.GetInt("int"), -7);
    EXPECT_EQ(store.GetInt("intMax"), std::numeric_limits<int32_t>::max());
    // Compared exactly on purpose: 1.4 has no exact binary form, so any rounding through text or a
    // narrower step would show.
    EXPECT_EQ(store.GetFloat("float"), 1.4f);
    EXPECT_EQ(store.GetString("string"), unicode);
    // An empty string is a stored value and not a missing one, so the default passed below must
    // not come back.
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.GetString("empty", "default"), "");
    EXPECT_EQ(store.GetString(hostileKey), "kept");
    EXPECT_EQ(store.GetInt64("int64"), std::numeric_limits<int64_t>::min());
    EXPECT_TRUE(store.GetBool("bool"));
    EXPECT_EQ(store.GetString("overwritten"), "now text");
    EXPECT_TRUE(_log.Lines().empty());
}

TEST_F(SettingsStoreTest, MissingKeysAndOtherTypesGiveTheDefault) {
    SettingsStore store(File());
    EXPECT_EQ(store.GetInt("missing", 5), 5);
    EXPECT_EQ(store.GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("missing", "none"), "none");
    EXPECT_EQ(store.GetInt64("missing", -1), -1);
    EXPECT_TRUE(store.GetBool("missing", true));
    // A missing key is an ordinary case and logs nothing, unlike the type mismatches that follow.
    EXPECT_TRUE(_log.Lines().empty());

    ASSERT_TRUE(store.SetFloat("ratio", 0.5f));
    ASSERT_TRUE(store.SetInt("count", 3));
    EXPECT_EQ(store.GetInt("ratio", 9), 9);
    // Even a widening read is refused: an int row does not answer as an int64, so 3 is not
    // returned.
    EXPECT_EQ(store.GetInt64("count", 9), 9);
    EXPECT_FALSE(store.GetBool("count", false));
    EXPECT_EQ(store.GetString("count", "x"), "x");
    EXPECT_TRUE(_log.Contains(LogChannel::Warning, "'ratio' holds a float value, not a int one"));
    // The refused read changed nothing; the row still answers to its own type.
    EXPECT_EQ(store.GetFloat("ratio"), 0.5f);
}

TEST_F(SettingsStoreTest, DeleteKeyAndDeleteAll) {
    SettingsStore store(File());
    ASSERT_TRUE(store.SetInt("a", 1));
    ASSERT_TRUE(store.SetInt("b", 2));
    EXPECT_TRUE(store.DeleteKey("a"));
    // Deleting a key that does not exist counts as success.
    EXPECT_TRUE(store.DeleteKey("never-there"));
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(store.HasKey("b"));
    EXPECT_TRUE(store.DeleteAll());
    EXPECT_FALSE(store.HasKey("b"));
    // Opened while the first store is still open, so the deletion is seen through the file and not
    // through that store's own state.
    SettingsStore reopened(File());
    EXPECT_FALSE(reopened.HasKey("b"));
}

TEST_F(SettingsStoreTest, WriteSurvivesTheWritersDeath) {
    // The child reports through this pipe: ready[0] is the read end, ready[1] the write end.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Opened after the fork, because an SQLite connection must not be carried from one process
        // into another.
        SettingsStore store(File());
        const char done = store.SetInt("written", 1234) && store.SetString("text", "durable");
        (void)!write(ready[1], &done, 1);
        // Keeps the store open until the kill, so its destructor gets no chance to finish the
        // writes.
        pause();
        // Reached only if a handled signal ends the pause; _exit then leaves without running the
        // parent's test teardown in the child.
        _exit(0);
    }
    char done = 0;
    // Blocks until both writes in the child have returned, so the kill cannot come before them.
    ASSERT_EQ(read(ready[0], &done, 1), 1);
    // SIGKILL cannot be caught, so no cleanup code runs in the child.
    kill(child, SIGKILL);
    int status = 0;
    // Waits for the child to be gone, and its file locks with it, before the file is opened again.
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);
    // Proves the child died by the signal and did not leave through _exit(0).
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(done, 1);

    SettingsStore store(File());
    EXPECT_EQ(store.GetInt("written"), 1234);
    EXPECT_EQ(store.GetString("text"), "durable");
}

TEST_F(SettingsStoreTest, CorruptFileIsSetAsideAndAFreshStoreStarts) {
    // Pins the time that goes into the name of the file set aside: 14:05:09 on 23 December 2026
    // becomes 20261223-140509.
    Engine::UtcClock::SetFixed(
        Engine::DateTime(2026, 12, 23, 14, 5, 9, 0, Engine::DateTimeKind::Utc));
    // One repeated byte, so the file lacks the header SQLite looks for.
    const std::string garbage(8192, '\x5a');
    const fs::path aside = _dir.Path() / "settings.db.corrupt-20261223-140509";
    std::ofstream(File(), std::ios::binary) << garbage;
    {
        SettingsStore store(File());
        ASSERT_TRUE(store.IsOpen());
        const std::vector<std::string> errors = _log.Texts(LogChannel::Error);
        ASSERT_EQ(errors.size(), 1u);
        // The message has to name both the original path and the new one, so a user can find the
        // old data.
        EXPECT_NE(errors[0].find("'" + File().string() + "'"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("'" + aside.string() + "'"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("not a database"), std::string::npos) << errors[0];
        EXPECT_TRUE(store.SetInt("fresh", 1));
        EXPECT_EQ(store.GetInt("fresh"), 1);
    }
    std::ifstream kept(aside, std::ios::binary);
    // The bad file is kept byte for byte, not repaired or cut.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), garbage);
    // The replacement is a real file too: a value written to it survives a reopen.
    EXPECT_EQ(SettingsStore(File()).GetInt("fresh"), 1);

    // A second corrupt file in the same second does not replace the first one set aside.
    fs::remove(File().string() + "-wal");
    // Both SQLite side files go, so leftovers of the previous database are not paired with the
    // bytes written next.
    fs::remove(File().string() + "-shm");
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << "not sqlite either";
    _log.Clear();
    SettingsStore again(File());
    // The clock still stands at the same second, so the plain name is taken and the new file gets
    // the suffix "-2".
    EXPECT_TRUE(_log.Contains(LogChannel::Error, aside.string() + "-2'"));
    EXPECT_TRUE(fs::exists(aside));
    EXPECT_FALSE(again.HasKey("fresh"));
}

// Rows as a hand edit or another program leaves them: a value whose SQL type is not
// the one its type number says, an int row beyond 32 bits. Each reads as the default
// with a warning; nothing is cast or cut.
TEST_F(SettingsStoreTest, RowsThatDoNotHoldTheirTypeReadAsTheDefault) {
    {
        SettingsStore store(File());
        for (const char* key : {"big", "real", "text", "blob", "name", "ratio"}) {
            // Written through the store, so each row starts out marked as an int; the last two are
            // then rewritten as a string and a float.
            ASSERT_TRUE(store.SetInt(key, 1));
        }
        ASSERT_TRUE(store.SetString("name", "x"));
        ASSERT_TRUE(store.SetFloat("ratio", 0.5f));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    // Only the value column changes, so each row keeps its old type mark. 4294967301 is 2^32 + 5,
    // which would read as a plausible 5 if cut to 32 bits.
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE settings SET value = 4294967301 WHERE key = 'big';"
                           "UPDATE settings SET value = 12.5 WHERE key = 'real';"
                           "UPDATE settings SET value = '7' WHERE key = 'text';"
                           "UPDATE settings SET value = x'07' WHERE key = 'blob';"
                           "UPDATE settings SET value = 3 WHERE key = 'name';"
                           "UPDATE settings SET value = 'half' WHERE key = 'ratio'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    SettingsStore store(File());
    for (const char* key : {"big", "real", "text", "blob"}) {
        SCOPED_TRACE(key);
        // The default -9 differs from the original 1 and from what a cast would give, such as 5,
        // 12 or 7, so a converted value cannot pass for it.
        EXPECT_EQ(store.GetInt(key, -9), -9);
    }
    // This read gives the full 64-bit integer, so the oversized row still has a value here, while
    // 12.5 is no integer and gives none.
    EXPECT_EQ(store.GetIntRow("big"), 4294967301);
    EXPECT_EQ(store.GetIntRow("real"), std::nullopt);
    EXPECT_EQ(store.GetString("name", "none"), "none");
    EXPECT_EQ(store.GetFloat("ratio", 2.0f), 2.0f);
    EXPECT_TRUE(_log.Contains(LogChannel::Warning, "'big' holds 4294967301, beyond an int"));
    EXPECT_TRUE(_log.Contains(LogChannel::Warning, "'real' is marked int but does not hold one"));
}

// A database whose settings table has another shape can never be used: it is set
// aside like a corrupt file, and a fresh store starts, instead of failing every launch.
TEST_F(SettingsStoreTest, ATableOfAnotherShapeIsSetAsideLikeACorruptFile) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    // This table has just a key and a value column, with no place for the type number. The file
    // itself is a valid database, so only the table's shape can give it away.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value);"
                           "INSERT INTO settings VALUES ('PlayerLevel', 12)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    SettingsStore store(File());
    ASSERT_TRUE(store.IsOpen());
    EXPECT_TRUE(_log.Contains(LogChannel::Error, "its settings table can NOT be used"));
    EXPECT_TRUE(_log.Contains(LogChannel::Error, "moved it aside to"));
    // Rows of the old table are not carried over; they stay in the file set aside.
    EXPECT_FALSE(store.HasKey("PlayerLevel"));
    EXPECT_TRUE(store.SetInt("PlayerLevel", 3));
    int asideFiles = 0;
    for (const auto& entry : fs::directory_iterator(_dir.Path())) {
        // No time is fixed in this test, so the file is recognised by the start of its name.
        asideFiles += entry.path().filename().string().starts_with("settings.db.corrupt-") ? 1 : 0;
    }
    EXPECT_GE(asideFiles, 1);
}

TEST_F(SettingsStoreTest, LockedFileFailsClearlyAfterTheBusyTimeoutAndLosesNothing) {
    // A short timeout keeps the test quick, and its 200 ms has to appear in the error text below.
    SettingsStore store(File(), std::chrono::milliseconds(200));
    ASSERT_TRUE(store.SetInt("kept", 1));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    // Takes the write lock at once and not at the first write, so the store's next write has to
    // wait and then fail.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_FALSE(store.SetInt("kept", 2));
    EXPECT_FALSE(store.DeleteAll());
    EXPECT_TRUE(_log.Contains(LogChannel::Error, "could not write 'kept'"));
    EXPECT_TRUE(
        _log.Contains(LogChannel::Error, "locked by another connection after waiting 200 ms"));
    EXPECT_TRUE(_log.Contains(LogChannel::Error, File().string()));
    // Read while the other connection still holds its lock: neither the failed write of 2 nor the
    // failed DeleteAll left a trace.
    EXPECT_EQ(store.GetInt("kept"), 1);

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // The same store works again once the lock is gone, with no need to reopen it.
    EXPECT_TRUE(store.SetInt("kept", 3));
    EXPECT_EQ(SettingsStore(File()).GetInt("kept"), 3);
}

// A browser keeps the data folder in memory and copies it to its storage when asked:
// every committed write must ask, and a write that failed or a read has nothing to keep.
TEST_F(SettingsStoreTest, EveryCommittedWriteAsksThePlatformToPersistTheDataFolder) {
    auto installed = std::make_unique<Engine::FakePlatform>();
    // Taken before ownership moves away; the move hands over the pointer and leaves the object
    // where it is, so the reference still reaches its counter.
    Engine::FakePlatform& platform = *installed;
    Engine::Platform::SetCurrent(std::move(installed));
    // Two writes below wait out the lock, so the timeout is kept small.
    SettingsStore store(File(), std::chrono::milliseconds(50));

    struct Write {
        const char* what;
        std::function<bool()> write;
    };
    // The order counts: DeleteKey removes the "i" that SetInt wrote, and DeleteAll comes last. The
    // lambdas run in the loop below, not while the table is built.
    const Write writes[] = {
        {"SetInt", [&] { return store.SetInt("i", 1); }},
        {"SetFloat", [&] { return store.SetFloat("f", 1.5f); }},
        {"SetString", [&] { return store.SetString("s", "x"); }},
        {"SetInt64", [&] { return store.SetInt64("l", 1); }},
        {"SetBool", [&] { return store.SetBool("b", true); }},
        {"DeleteKey", [&] { return store.DeleteKey("i"); }},
        {"Apply", [&] { return store.Apply(Engine::SettingsBatch().SetInt("coins", 30)); }},
        {"DeleteAll", [&] { return store.DeleteAll(); }},
    };
    for (const Write& write : writes) {
        const int before = platform.PersistRequests();
        ASSERT_TRUE(write.write()) << write.what;
        // Exactly one request for each call, so a write that asks twice fails as well.
        EXPECT_EQ(platform.PersistRequests(), before + 1) << write.what;
    }

    const int afterWrites = platform.PersistRequests();
    // DeleteAll ran last, so these reads meet a missing key.
    store.GetInt("coins");
    store.HasKey("coins");
    store.KindOf("coins");

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(store.SetInt("coins", 40));
    EXPECT_FALSE(store.Apply(Engine::SettingsBatch().SetInt("coins", 50)));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // One comparison covers both the reads and the two writes that failed on the lock.
    EXPECT_EQ(platform.PersistRequests(), afterWrites);
}

}  // namespace
