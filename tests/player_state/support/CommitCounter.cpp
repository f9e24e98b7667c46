/*
 * Counts SQLite commits with a hook that an auto-extension installs on each connection opened
 * while a counter lives; the count is shared by the whole file.
 */
#include "player_state/support/CommitCounter.h"

#include <sqlite3.h>

#include "engine/settings/Settings.h"

namespace PlayerStateTestSupport {

namespace {

int commits = 0;

// Returning 0 lets the commit go ahead; any other value would turn it into a rollback.
int CountCommit(void*) {
    ++commits;
    return 0;
}

int InstallHook(sqlite3* db, const char**, const void*) {
    sqlite3_commit_hook(db, &CountCommit, nullptr);
    return SQLITE_OK;
}

}  // namespace

CommitCounter::CommitCounter() {
    Engine::Settings::Close();
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&InstallHook));
    Engine::Settings::HasKey("");  // opening a new file commits its set-up: not counted
    commits = 0;
}

CommitCounter::~CommitCounter() {
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&InstallHook));
}

int CommitCounter::Count() const {
    return commits;
}

}  // namespace PlayerStateTestSupport
