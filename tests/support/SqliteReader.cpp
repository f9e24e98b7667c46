/*
 * Reads a SQLite database through one connection held for the object's lifetime. Rows takes a
 * statement through prepare, bind, step and finalize within a single call and copies the results
 * out, so the returned rows don't depend on the connection.
 */
#include "support/SqliteReader.h"

#include <stdexcept>

#include <sqlite3.h>

namespace TestSupport {

SqliteReader::SqliteReader(const std::filesystem::path& path) {
    if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before the close. A failed open can
        // still leave a handle that needs closing.
        std::string message = sqlite3_errmsg(_db);
        sqlite3_close(_db);
        throw std::runtime_error("cannot open " + path.string() + ": " + message);
    }
}

SqliteReader::~SqliteReader() {
    sqlite3_close(_db);
}

std::vector<std::vector<std::string>> SqliteReader::Rows(
    const std::string& sql, const std::vector<std::string>& parameters) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        throw std::runtime_error("bad query " + sql + ": " + sqlite3_errmsg(_db));
    }
    for (size_t i = 0; i < parameters.size(); ++i) {
        // SQLite numbers parameters from 1, so parameters[0] fills the first placeholder.
        sqlite3_bind_text(statement, static_cast<int>(i + 1), parameters[i].c_str(), -1,
                          SQLITE_TRANSIENT);
    }
    std::vector<std::vector<std::string>> rows;
    int code = SQLITE_OK;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        std::vector<std::string>& row = rows.emplace_back();
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            const unsigned char* text = sqlite3_column_text(statement, column);
            row.emplace_back(text == nullptr ? "NULL" : reinterpret_cast<const char*>(text));
        }
    }
    // Finalizing comes before the check, so a failed query doesn't leave a statement that keeps
    // sqlite3_close from closing the connection.
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE) {
        throw std::runtime_error("query failed: " + sql);
    }
    return rows;
}

}  // namespace TestSupport
