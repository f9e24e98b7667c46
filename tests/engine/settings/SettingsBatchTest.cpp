/*
 * Checks that a SettingsBatch is applied as a whole or not at all. Writes are queued on the batch
 * and reach the database in one Apply call on a store. Failure is provoked at both ends of the
 * transaction: a commit hook refuses the commit, and a second connection's lock prevents the
 * begin.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "engine/log/LogCapture.h"
#include "engine/settings/SettingsStore.h"
#include "support/TempDir.h"

using Engine::LogCapture;
using Engine::LogChannel;
using Engine::SettingsBatch;
using Engine::SettingsStore;

namespace {

// Every connection opened while it lives refuses to commit, the way a failing disk would.
class CommitsRefused {
public:
    // SQLite calls Install for connections opened from here on, so this object must exist before
    // the store under test. The cast gives the signature the API asks for.
    CommitsRefused() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Install)); }
    // Affects later connections; one that is already open keeps its hook.
    ~CommitsRefused() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Install)); }
    CommitsRefused(const CommitsRefused&) = delete;
    CommitsRefused& operator=(const CommitsRefused&) = delete;

private:
    // A commit hook that returns non-zero makes SQLite turn the commit into a rollback.
    static int Install(sqlite3* db, const char**, const void*) {
        sqlite3_commit_hook(
            db, [](void*) { return 1; }, nullptr);
        return SQLITE_OK;
    }
};

class SettingsBatchTest : public testing::Test {
protected:
    std::filesystem::path File() const { return _dir.Path() / "settings.db"; }

    TestSupport::TempDir _dir;
    LogCapture _log;
};

TEST_F(SettingsBatchTest, AppliesEveryWriteInOrder) {
    {
        // The inner scope closes this store, so the values below are read back from the file.
        SettingsStore store(File());
        ASSERT_TRUE(store.SetString("gone", "soon"));
        SettingsBatch batch;
        batch.SetInt("int", 7)
            .SetFloat("float", 1.5f)
            .SetString("string", "text")
            .SetInt64("int64", int64_t{1} << 40)
            .SetBool("bool", true)
            .DeleteKey("gone")
            .SetInt("twice", 1)
            .SetString("twice", "last wins");
        ASSERT_TRUE(store.Apply(batch));
        // An empty batch counts as a success.
        EXPECT_TRUE(store.Apply(SettingsBatch()));
    }
    SettingsStore store(File());
    EXPECT_EQ(store.GetInt("int"), 7);
    EXPECT_EQ(store.GetFloat("float"), 1.5f);
    EXPECT_EQ(store.GetString("string"), "text");
    EXPECT_EQ(store.GetInt64("int64"), int64_t{1} << 40);
    EXPECT_TRUE(store.GetBool("bool"));
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.GetString("twice"), "last wins");
    EXPECT_TRUE(_log.Lines().empty());
}

TEST_F(SettingsBatchTest, AFailedBatchStoresNoneOfItsWrites) {
    // This temporary store closes at the end of the statement, so its write is committed without
    // the hook.
    SettingsStore(File()).SetInt("kept", 1);
    {
        CommitsRefused refused;
        SettingsStore store(File());
        SettingsBatch batch;
        // Any partial result would show: "kept" as 2 or missing, or "new" present.
        batch.SetInt("kept", 2).SetString("new", "value").DeleteKey("kept");
        EXPECT_FALSE(store.Apply(batch));
        EXPECT_TRUE(_log.Contains(LogChannel::Error, "could not commit a batch"));
        EXPECT_EQ(store.GetInt("kept"), 1);
    }
    SettingsStore store(File());
    EXPECT_EQ(store.GetInt("kept"), 1);
    EXPECT_FALSE(store.HasKey("new"));
    // The connection is usable again afterwards.
    EXPECT_TRUE(store.Apply(SettingsBatch().SetInt("kept", 3)));
    EXPECT_EQ(store.GetInt("kept"), 3);
}

TEST_F(SettingsBatchTest, ALockedFileFailsTheBatchAndLosesNothing) {
    // A short busy timeout keeps the wait for the lock below brief.
    SettingsStore store(File(), std::chrono::milliseconds(100));
    ASSERT_TRUE(store.SetInt("kept", 1));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(store.Apply(SettingsBatch().SetInt("kept", 2).SetInt("other", 1)));
    EXPECT_TRUE(_log.Contains(LogChannel::Error, "could not begin a batch"));
    // The lock is released before the reads, which then show the values from before the batch.
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(store.GetInt("kept"), 1);
    EXPECT_FALSE(store.HasKey("other"));
}

}  // namespace
