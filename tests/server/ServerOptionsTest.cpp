/*
 * Pins down the server's command line: the values and defaults it yields, the lines it refuses
 * with std::invalid_argument, and the place of the database when none is named. The last test
 * changes HOME and XDG_DATA_HOME for the whole process and sets them again at its end, so no other
 * thread should read the environment meanwhile.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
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
    // Empty means that no --db was given. The flag itself refuses an empty value, so the two cases
    // cannot be confused.
    EXPECT_EQ(defaults.database, "");
    EXPECT_EQ(defaults.limits.maxBodyBytes, 64u * 1024u);

    // A value may follow its flag after an equals sign or as the next argument; both spellings are
    // mixed here. Port 0 is accepted when listening.
    const ServerOptions all =
        Parse({"--listen=0.0.0.0:0", "--games", "g.json", "--db", "x.db", "--max-body=100"});
    EXPECT_EQ(all.host, "0.0.0.0");
    EXPECT_EQ(all.port, 0);
    EXPECT_EQ(all.gamesFile, "g.json");
    EXPECT_EQ(all.database, "x.db");
    EXPECT_EQ(all.limits.maxBodyBytes, 100u);

    const ServerOptions limits = Parse({"--games", "g.json", "--request-timeout", "250",
                                        "--idle-timeout=1500", "--max-connections", "8"});
    EXPECT_EQ(limits.limits.requestTimeout, std::chrono::milliseconds(250));
    EXPECT_EQ(limits.limits.idleTimeout, std::chrono::milliseconds(1500));
    EXPECT_EQ(limits.limits.maxConnections, 8u);
    EXPECT_FALSE(limits.help);

    const ServerOptions loop =
        Parse({"--games", "g.json", "--threads", "2", "--max-connections-per-address=5",
               "--shutdown-timeout", "700", "--share-port", "--db-connections", "9"});
    EXPECT_EQ(loop.limits.threads, 2u);
    EXPECT_EQ(loop.limits.maxConnectionsPerAddress, 5u);
    EXPECT_EQ(loop.limits.shutdownTimeout, std::chrono::milliseconds(700));
    EXPECT_TRUE(loop.limits.sharePort);
    EXPECT_EQ(loop.DatabaseConnections(), 9u);
    // Without --db-connections the count follows the number of threads, so it is compared with
    // Threads() and not with a fixed number.
    EXPECT_EQ(defaults.DatabaseConnections(), defaults.limits.Threads());
    EXPECT_FALSE(defaults.limits.sharePort);

    EXPECT_EQ(defaults.webRoot, "");
    EXPECT_EQ(Parse({"--games", "g.json", "--web-root=build-web/"}).webRoot, "build-web/");

    // Help needs no other flag.
    EXPECT_TRUE(Parse({"--help"}).help);
    // --games is otherwise required, as the refused lines below show; --help lifts that even
    // beside other flags.
    EXPECT_TRUE(Parse({"--db", "x.db", "--help"}).help);

    // The brackets keep the colons of an IPv6 address apart from the one before the port:
    // "[::1]:9000" gives host "::1" and port 9000.
    const ServerOptions v6 = Parse({"--games=g.json", "--listen", "[::1]:9000"});
    EXPECT_EQ(v6.host, "::1");
    EXPECT_EQ(v6.port, 9000);
}

TEST(ServerOptions, RefusesWrongCommandLines) {
    // Most rows carry a valid --games, so that only the flag after it can be the reason for the
    // refusal. 65536 is one past the highest port, and zero is refused for sizes, timeouts and
    // counts. The last row shows that --help does not excuse an unknown flag.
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
        {"--games", "g.json", "--web-root="},
        {"--games", "g.json", "--web-root"},
        {"--games", "g.json", "--request-timeout", "0"},
        {"--games", "g.json", "--idle-timeout", "soon"},
        {"--games", "g.json", "--max-connections", "0"},
        {"--games", "g.json", "--threads", "0"},
        {"--games", "g.json", "--db-connections", "0"},
        {"--games", "g.json", "--max-connections-per-address", "0"},
        {"--games", "g.json", "--shutdown-timeout", "later"},
        {"--bogus", "--help"},
    };
    for (const auto& arguments : cases) {
        // The last argument names the failing row; an empty row has none, and back() on it would
        // be undefined.
        EXPECT_THROW(Parse(arguments), std::invalid_argument)
            << (arguments.empty() ? "(none)" : arguments.back());
    }
}

// The database goes under the user's data home, never into the current folder.
TEST(ServerOptions, DefaultDatabaseIsUnderTheDataHome) {
    // For both variables nullptr means unset, which differs from set but empty.
    struct Case {
        const char* dataHome;
        const char* home;
        std::string expected;  // empty: refused
    };
    // Only an absolute XDG_DATA_HOME counts: "relative/data" is passed over and the path is built
    // from /home/u instead. When HOME is no absolute path either, nothing is left to build on and
    // the call is refused.
    const std::vector<Case> cases = {
        {"/data", "/home/u", "/data/gm-server/gm-server.db"},
        {"relative/data", "/home/u", "/home/u/.local/share/gm-server/gm-server.db"},
        {nullptr, "/home/u", "/home/u/.local/share/gm-server/gm-server.db"},
        {nullptr, nullptr, ""},
        {"", "not/absolute", ""},
    };
    // setenv needs a real string, so a null value has to go through unsetenv. The 1 overwrites
    // what is already set.
    const auto set = [](const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    };
    // The values are copied because setenv may invalidate the pointers getenv returned. After the
    // loop savedDataHome is only compared with null, to tell whether the variable was set.
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* savedDataHome = std::getenv("XDG_DATA_HOME");
    const std::string savedData = savedDataHome ? savedDataHome : "";
    for (const Case& c : cases) {
        set("XDG_DATA_HOME", c.dataHome);
        set("HOME", c.home);
        if (c.expected.empty()) {
            EXPECT_THROW(ServerOptions::DefaultDatabaseFile(), std::invalid_argument)
                << (c.home ? c.home : "(no HOME)");
        } else {
            EXPECT_EQ(ServerOptions::DefaultDatabaseFile(), c.expected);
        }
    }
    setenv("HOME", savedHome.c_str(), 1);
    set("XDG_DATA_HOME", savedDataHome ? savedData.c_str() : nullptr);
}

}  // namespace
