#include "ServerHarness.h"

#include "support/SqliteReader.h"

namespace ServerTests {

std::vector<std::vector<std::string>> ServerHarness::Query(const std::string& sql) const {
    return TestSupport::SqliteReader(databaseFile).Rows(sql);
}

std::int64_t ServerHarness::Count(const std::string& table) const {
    return std::stoll(Query("SELECT COUNT(*) FROM " + table).at(0).at(0));
}

}  // namespace ServerTests
