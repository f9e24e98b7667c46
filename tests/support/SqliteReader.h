#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;

namespace TestSupport {

// A SQLite file opened read-only, answering queries as rows of column texts (NULL
// reads as "NULL").
class SqliteReader {
public:
    explicit SqliteReader(const std::filesystem::path& path);
    ~SqliteReader();
    SqliteReader(const SqliteReader&) = delete;
    SqliteReader& operator=(const SqliteReader&) = delete;

    std::vector<std::vector<std::string>> Rows(const std::string& sql,
                                               const std::vector<std::string>& parameters = {});

private:
    sqlite3* _db = nullptr;
};

}  // namespace TestSupport
