/*
 * Gives a test its own store, SQLite file or PostgreSQL database, and a second way into it beside
 * the server under test. The constructor settles the location, creating a database on the cluster
 * if that kind is asked for, and the destructor drops what was created. Rows and Execute open a
 * connection of their own on each call, so they share nothing but the location.
 */
#include "support/TestDatabase.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <sqlite3.h>
#include <unistd.h>
#include <pqxx/connection>
#include <pqxx/nontransaction>
#include <pqxx/result>

#include "support/SqliteReader.h"

namespace TestSupport {
namespace {

// GM_TEST_STORE_URL_FILE also puts the servers of the HTTP tests on PostgreSQL.
std::string ClusterUrl() {
    // GM_TEST_POSTGRES_URL_FILE wins when both are set. The URL is read up to the first
    // whitespace, and stays empty when neither variable is set or the file can't be read.
    const char* file = std::getenv("GM_TEST_POSTGRES_URL_FILE");
    file = file ? file : std::getenv("GM_TEST_STORE_URL_FILE");
    std::string url;
    if (file) {
        std::ifstream(file) >> url;
    }
    return url;
}

// The cluster's URL with another database name in it.
std::string WithDatabase(const std::string& url, const std::string& name) {
    const std::size_t slash = url.find('/', url.find("://") + 3);
    const std::size_t query = url.find('?', slash);
    return url.substr(0, slash + 1) + name + (query == std::string::npos ? "" : url.substr(query));
}

}  // namespace

bool TestDatabase::PostgresAvailable() {
    return !ClusterUrl().empty();
}

TestDatabase::Kind TestDatabase::FromEnvironment() {
    return std::getenv("GM_TEST_STORE_URL_FILE") ? Kind::Postgres : Kind::Sqlite;
}

TestDatabase::TestDatabase(Kind kind, const std::filesystem::path& folder) : _kind(kind) {
    if (kind == Kind::Sqlite) {
        _location = (folder / "gm.db").string();
        return;
    }
    const std::string cluster = ClusterUrl();
    if (cluster.empty()) {
        throw std::runtime_error("no PostgreSQL cluster: GM_TEST_POSTGRES_URL_FILE is not set");
    }
    // The process id keeps test processes running at once apart, the counter the objects within
    // one process.
    static std::atomic<int> made = 0;
    _database = "gm_test_" + std::to_string(getpid()) + "_" + std::to_string(++made);
    pqxx::connection admin(cluster);
    // PostgreSQL refuses CREATE DATABASE inside a transaction block, hence the nontransaction.
    pqxx::nontransaction(admin).exec("CREATE DATABASE " + _database);
    _location = WithDatabase(cluster, _database);
}

TestDatabase::~TestDatabase() {
    // Only the PostgreSQL branch sets the name; an SQLite file is left to the owner of its folder.
    if (_database.empty()) {
        return;
    }
    try {
        pqxx::connection admin(ClusterUrl());
        // FORCE ends connections that are still open, which would otherwise make the drop fail.
        pqxx::nontransaction(admin).exec("DROP DATABASE IF EXISTS " + _database + " WITH (FORCE)");
    } catch (const std::exception&) {
        // The cluster goes away with the test run anyway.
    }
}

std::vector<std::vector<std::string>> TestDatabase::Rows(const std::string& sql) const {
    if (_kind == Kind::Sqlite) {
        return SqliteReader(_location).Rows(sql);
    }
    pqxx::connection connection(_location);
    const pqxx::result result = pqxx::nontransaction(connection).exec(sql);
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : result) {
        auto& texts = rows.emplace_back();
        for (const auto& field : row) {
            texts.push_back(field.is_null() ? "NULL" : field.c_str());
        }
    }
    return rows;
}

void TestDatabase::Execute(const std::string& sql) const {
    if (_kind == Kind::Sqlite) {
        sqlite3* db = nullptr;
        // A failed open skips the statements. The message has to be copied before sqlite3_close
        // frees the handle it comes from, and the handle is closed on failure too, because
        // sqlite3_open usually hands one out even then.
        const bool done = sqlite3_open(_location.c_str(), &db) == SQLITE_OK &&
                          sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        if (!done) {
            throw std::runtime_error(why);
        }
        return;
    }
    pqxx::connection connection(_location);
    pqxx::nontransaction(connection).exec(sql);
}

}  // namespace TestSupport
