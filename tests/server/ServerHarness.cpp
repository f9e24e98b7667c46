/*
 * Talks to the harness's server as a real client would, over HTTP on loopback, and reads the
 * database beside it.
 */
#include "ServerHarness.h"

#include <httplib.h>

namespace ServerTests {

std::string ServerHarness::Encode(const Form& form) {
    std::string body;
    for (const auto& [name, value] : form) {
        if (!body.empty()) {
            body += '&';
        }
        body += httplib::detail::encode_query_param(name) + '=' +
                httplib::detail::encode_query_param(value);
    }
    return body;
}

Reply ServerHarness::PostRaw(const std::string& path, const std::string& body,
                             const std::string& contentType) {
    httplib::Client client("127.0.0.1", _port);
    const auto result = client.Post(path, body, contentType);
    // A request that got no HTTP answer gives status 0 and an empty body.
    if (!result) {
        return {};
    }
    // With exceptions off, a body that is not JSON gives a discarded value instead of a throw.
    return {result->status, result->body, nlohmann::json::parse(result->body, nullptr, false)};
}

std::vector<std::vector<std::string>> ServerHarness::Query(const std::string& sql) const {
    return store.Rows(sql);
}

std::int64_t ServerHarness::Count(const std::string& table) const {
    // COUNT(*) gives one row even for an empty table, so both lookups succeed.
    return std::stoll(Query("SELECT COUNT(*) FROM " + table).at(0).at(0));
}

}  // namespace ServerTests
