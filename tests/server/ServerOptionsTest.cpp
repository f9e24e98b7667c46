#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "ServerOptions.h"

namespace {

using GmServer::ServerOptions;

ServerOptions Parse(std::vector<std::string_view> arguments) {
    return ServerOptions::Parse(arguments);
}

TEST(ServerOptions, ReadsFlagsAndDefaults) {
    const ServerOptions defaults = Parse({"--games", "g.json"});
    EXPECT_EQ(defaults.host, "127.0.0.1");
    EXPECT_EQ(defaults.port, 8080);
    EXPECT_EQ(defaults.databaseFile, "gm-server.db");
    EXPECT_EQ(defaults.limits.maxBodyBytes, 64u * 1024u);

    const ServerOptions all =
        Parse({"--listen=0.0.0.0:0", "--games", "g.json", "--db", "x.db", "--max-body=100"});
    EXPECT_EQ(all.host, "0.0.0.0");
    EXPECT_EQ(all.port, 0);
    EXPECT_EQ(all.gamesFile, "g.json");
    EXPECT_EQ(all.databaseFile, "x.db");
    EXPECT_EQ(all.limits.maxBodyBytes, 100u);

    const ServerOptions v6 = Parse({"--games=g.json", "--listen", "[::1]:9000"});
    EXPECT_EQ(v6.host, "::1");
    EXPECT_EQ(v6.port, 9000);
}

TEST(ServerOptions, RefusesWrongCommandLines) {
    const std::vector<std::vector<std::string_view>> cases = {
        {},
        {"--db", "x.db"},
        {"--games"},
        {"--games="},
        {"--games", "g.json", "--port", "1"},
        {"g.json"},
        {"--games", "g.json", "--listen", "8080"},
        {"--games", "g.json", "--listen", ":8080"},
        {"--games", "g.json", "--listen", "localhost:65536"},
        {"--games", "g.json", "--listen", "localhost:http"},
        {"--games", "g.json", "--max-body", "0"},
        {"--games", "g.json", "--max-body", "-5"},
        {"--games", "g.json", "--db="},
    };
    for (const auto& arguments : cases) {
        EXPECT_THROW(Parse(arguments), std::invalid_argument)
            << (arguments.empty() ? "(none)" : arguments.back());
    }
}

}  // namespace
