#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport {

// Where a test's gm-server keeps its data: an SQLite file in a folder of the
// test's, or a fresh database in the throwaway PostgreSQL cluster that ctest
// starts (scripts/throwaway-postgres.sh), dropped again afterwards. The
// cluster's URL is in the file that GM_TEST_POSTGRES_URL_FILE names; with
// GM_TEST_STORE_URL_FILE instead, the tests that take the store from the
// environment use PostgreSQL too.
class TestDatabase {
public:
    enum class Kind { Sqlite, Postgres };

    TestDatabase(Kind kind, const std::filesystem::path& folder);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Whether the cluster is there; a PostgreSQL test skips itself without it.
    static bool PostgresAvailable();
    // PostgreSQL when GM_TEST_STORE_URL_FILE is set, SQLite otherwise.
    static Kind FromEnvironment();

    Kind StoreKind() const { return _kind; }
    // What gm-server's --db takes.
    const std::string& Location() const { return _location; }
    // Reads as another client of the database would: rows of column texts,
    // NULL as "NULL".
    std::vector<std::vector<std::string>> Rows(const std::string& sql) const;
    // Runs statements as another client of the database would.
    void Execute(const std::string& sql) const;

private:
    Kind _kind;
    std::string _location;
    std::string _database;
};

}  // namespace TestSupport
