#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include "Storage.h"

namespace ServerTests {

enum class StoreKind { Sqlite, Postgres };

// Where a test's store lives: an SQLite file in a temporary folder, or a fresh
// database in the throwaway PostgreSQL cluster that ctest starts for the
// tests (its URL in the file GM_TEST_POSTGRES_URL_FILE names), dropped after.
// With GM_TEST_STORE_URL_FILE instead, the servers of the HTTP tests use it too.
class TestStore {
public:
    TestStore(StoreKind kind, const std::filesystem::path& folder);
    ~TestStore();
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    // Whether the cluster is there; a PostgreSQL test skips itself without it.
    static bool PostgresAvailable();
    // PostgreSQL when GM_TEST_STORE_URL_FILE is set, SQLite otherwise.
    static StoreKind FromEnvironment();

    StoreKind Kind() const { return _kind; }
    // What --db takes.
    const std::string& Location() const { return _location; }
    std::unique_ptr<GmServer::Storage> Open() const {
        return GmServer::Storage::Open(_location, 4);
    }
    // Reads as another client of the database would: rows of column texts,
    // NULL as "NULL".
    std::vector<std::vector<std::string>> Rows(const std::string& sql) const;
    // Runs one statement as another client of the database would.
    void Execute(const std::string& sql) const;

private:
    StoreKind _kind;
    std::string _location;
    std::string _database;
};

// Runs a store's coroutine to its end on a loop of its own.
template <typename T>
T Await(boost::asio::awaitable<T> work) {
    boost::asio::io_context io;
    auto result = boost::asio::co_spawn(io, std::move(work), boost::asio::use_future);
    io.run();
    return result.get();
}

}  // namespace ServerTests
