#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/gm_demo/DemoCommandLine.h"

namespace {

using GmDemo::DemoCommandLine;

DemoCommandLine::Outcome ParseDemo(std::vector<std::string_view> arguments) {
    return DemoCommandLine::Parse(arguments);
}

TEST(DemoCommandLine, ReadsEveryFlagInBothSpellings) {
    auto outcome =
        ParseDemo({"--tracker-url", "http://127.0.0.1:9000", "--game-id=1001", "--data-dir",
                   "/tmp/demo", "--app-version", "1.4", "--seconds=12.5", "--levels", "10",
                   "--win-every=3", "--pause-at", "4", "--resume-at", "6.25", "--time-scale=20",
                   "--secret-key-file", "/run/key", "--debug-log"});
    ASSERT_EQ(outcome.error, "");
    const GmDemo::DemoOptions& options = outcome.options;
    EXPECT_EQ(options.trackerUrl, "http://127.0.0.1:9000");
    EXPECT_EQ(options.gameId, 1001);
    EXPECT_EQ(options.dataDir, "/tmp/demo");
    EXPECT_EQ(options.appVersion, "1.4");
    EXPECT_EQ(options.seconds, 12.5);
    EXPECT_EQ(options.levels, 10);
    EXPECT_EQ(options.winEvery, 3);
    EXPECT_EQ(options.pauseAt, 4.0);
    EXPECT_EQ(options.resumeAt, 6.25);
    EXPECT_EQ(options.timeScale, 20.0);
    EXPECT_EQ(options.secretKeyFile, "/run/key");
    EXPECT_TRUE(options.debugLog);
}

TEST(DemoCommandLine, TakesPlainHttpOnlyForThisMachineAndDropsTrailingSlashes) {
    const std::vector<std::pair<std::string_view, std::string_view>> urls = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://localhost:8080/tracker", "http://localhost:8080/tracker"},
        {"http://[::1]:8080", "http://[::1]:8080"},
        {"https://gm.example.com/tracker", "https://gm.example.com/tracker"},
        {"https://[2001:db8::1]/tracker", "https://[2001:db8::1]/tracker"},
        // "/initialize" is appended: "http://127.0.0.1:8080//initialize" would miss.
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
        {"https://gm.example.com:8443/tracker//", "https://gm.example.com:8443/tracker"},
    };
    for (const auto& [given, used] : urls) {
        auto outcome = ParseDemo({"--game-id", "1", "--tracker-url", given});
        EXPECT_EQ(outcome.error, "") << given;
        EXPECT_EQ(outcome.options.trackerUrl, used);
    }
}

TEST(DemoCommandLine, DefaultsLeaveTheClientAndEngineDefaultsAlone) {
    auto outcome = ParseDemo({"--game-id", "7"});
    ASSERT_EQ(outcome.error, "");
    EXPECT_FALSE(outcome.options.trackerUrl);
    EXPECT_FALSE(outcome.options.dataDir);
    EXPECT_FALSE(outcome.options.seconds);
    EXPECT_FALSE(outcome.options.pauseAt);
    EXPECT_EQ(outcome.options.levels, 0);
    EXPECT_EQ(outcome.options.winEvery, 1);
    EXPECT_FALSE(outcome.options.debugLog);
    EXPECT_TRUE(ParseDemo({"--game-id", "7", "--help"}).helpRequested);
}

TEST(DemoCommandLine, RefusesWhatItCannotUseAndSaysWhy) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"--game-id", "1", "--verbose"}, "unknown flag --verbose"},
        {{"--game-id"}, "--game-id needs a value"},
        {{"--levels", "3"}, "--game-id is required"},
        {{"--game-id", "0"}, "--game-id takes a whole number from 1 to 2147483647, not '0'"},
        {{"--game-id", "12ab"}, "--game-id takes a whole number from 1 to 2147483647, not '12ab'"},
        {{"--game-id", "2147483648"},
         "--game-id takes a whole number from 1 to 2147483647, not '2147483648'"},
        {{"--game-id", "1", "--levels", "-1"},
         "--levels takes a whole number from 0 to 2147483647, not '-1'"},
        {{"--game-id", "1", "--win-every", "0"},
         "--win-every takes a whole number from 1 to 2147483647, not '0'"},
        {{"--game-id", "1", "--seconds", "0"},
         "--seconds takes a number of seconds above 0, such as 2.5, not '0'"},
        {{"--game-id", "1", "--seconds", "1,5"},
         "--seconds takes a number of seconds above 0, such as 2.5, not '1,5'"},
        {{"--game-id", "1", "--seconds", "inf"},
         "--seconds takes a number of seconds above 0, such as 2.5, not 'inf'"},
        {{"--game-id", "1", "--pause-at", "-2"},
         "--pause-at takes a number of seconds from 0, such as 2.5, not '-2'"},
        {{"--game-id", "1", "--resume-at", "3"}, "--resume-at needs --pause-at"},
        {{"--game-id", "1", "--pause-at", "3", "--resume-at", "3"},
         "--resume-at must be later than --pause-at"},
        {{"--game-id", "1", "--tracker-url", "ftp://host"},
         "--tracker-url takes an http:// or https:// URL, not 'ftp://host'"},
        {{"--game-id", "1", "--tracker-url", "http://gm.example.com/tracker"},
         "--tracker-url needs https:// for a host other than this machine: every request "
         "carries the secret key"},
        {{"--game-id", "1", "--tracker-url", "http://127.0.0.1.example.com:80"},
         "--tracker-url needs https:// for a host other than this machine: every request "
         "carries the secret key"},
        {{"--game-id", "1", "--tracker-url", "http://127.0.0.1:80a"},
         "--tracker-url has a malformed port '80a': it takes a whole number from 1 to 65535"},
        {{"--game-id", "1", "--tracker-url", "http://127.0.0.1:0"},
         "--tracker-url has a malformed port '0': it takes a whole number from 1 to 65535"},
        {{"--game-id", "1", "--tracker-url", "http://127.0.0.1:65536"},
         "--tracker-url has a malformed port '65536': it takes a whole number from 1 to 65535"},
        {{"--game-id", "1", "--tracker-url", "http://127.0.0.1:+80"},
         "--tracker-url has a malformed port '+80': it takes a whole number from 1 to 65535"},
        {{"--game-id", "1", "--tracker-url", "http://127.0.0.1:/tracker"},
         "--tracker-url has a malformed port '': it takes a whole number from 1 to 65535"},
        {{"--game-id", "1", "--tracker-url", "https://[::1/tracker"},
         "--tracker-url has a malformed host '[::1'"},
        {{"--game-id", "1", "--tracker-url", "https://[gm]:8443"},
         "--tracker-url has a malformed host '[gm]'"},
        {{"--game-id", "1", "--tracker-url", "https://gm_example.com"},
         "--tracker-url has a malformed host 'gm_example.com'"},
        {{"--game-id", "1", "--tracker-url", "http://"},
         "--tracker-url has no host name or address: 'http://'"},
        {{"--game-id", "1", "--tracker-url", "https://:8443/tracker"},
         "--tracker-url has no host name or address: 'https://:8443/tracker'"},
        {{"--game-id", "1", "--tracker-url", "http://127.0.0.1:8080/tracker #1"},
         "--tracker-url has a space or a control character in it"},
        {{"--game-id", "1", "--tracker-url", "https://gm.example.com/tracker?game=1"},
         "--tracker-url takes no query or fragment, since endpoint names are appended to it: "
         "'https://gm.example.com/tracker?game=1'"},
        {{"--game-id", "1", "--tracker-url", "HTTP://127.0.0.1"},
         "--tracker-url takes an http:// or https:// URL, not 'HTTP://127.0.0.1'"},
        {{"--game-id", "1", "--time-scale", "0"},
         "--time-scale takes a factor above 0 and at most 100, such as 20, not '0'"},
        {{"--game-id", "1", "--time-scale", "100.5"},
         "--time-scale takes a factor above 0 and at most 100, such as 20, not '100.5'"},
        {{"--game-id", "1", "--time-scale", "fast"},
         "--time-scale takes a factor above 0 and at most 100, such as 20, not 'fast'"},
        {{"--game-id", "1", "--debug-log=yes"}, "--debug-log takes no value"},
        {{"--game-id", "1", "--levels", "2", "--levels", "3"}, "--levels is given twice"},
        {{"--game-id", "1", "--data-dir="}, "--data-dir takes a folder"},
    };
    for (const Case& c : cases) {
        auto outcome = DemoCommandLine::Parse(c.arguments);
        EXPECT_EQ(outcome.error, c.error) << c.arguments.back();
    }
}

// Whatever was typed where a key does not belong, the message does not repeat it.
TEST(DemoCommandLine, NeverTakesOrRepeatsASecretKey) {
    const std::vector<std::vector<std::string_view>> attempts = {
        {"--game-id", "1", "--secret-key", "hunter2-key"},
        {"--game-id", "1", "--secret-key=hunter2-key"},
        {"--game-id", "1", "hunter2-key"},
        {"--game-id", "1", "--secretkey=hunter2-key"},
        {"--game-id", "1", "--tracker-url", "https://gm:hunter2-key@gm.example.com/tracker"},
    };
    for (const auto& arguments : attempts) {
        auto outcome = DemoCommandLine::Parse(arguments);
        EXPECT_NE(outcome.error, "") << arguments.back();
        EXPECT_EQ(outcome.error.find("hunter2"), std::string::npos) << outcome.error;
    }
    EXPECT_NE(DemoCommandLine::Parse(attempts[0]).error.find("BRIXGM_SECRET_KEY"),
              std::string::npos);
    EXPECT_EQ(DemoCommandLine::Usage().find("--secret-key "), std::string::npos);
}

TEST(DemoCommandLine, HelpDescribesEveryFlagOfTheUsageInLinesThatFitATerminal) {
    const std::string usage = DemoCommandLine::Usage();
    const std::string help = DemoCommandLine::Help();
    std::vector<std::string> names;
    for (size_t at = usage.find("--"); at != std::string::npos; at = usage.find("--", at + 2)) {
        names.push_back(usage.substr(at, usage.find_first_of(" ]", at) - at));
    }
    EXPECT_EQ(names.size(), 13u) << usage;
    for (const std::string& name : names) {
        // The flag on a line of its own, then its description, indented.
        const size_t line = help.find("\n  " + name);
        ASSERT_NE(line, std::string::npos) << name;
        const size_t description = help.find('\n', line + 1);
        EXPECT_EQ(help.compare(description, 7, "\n      "), 0) << name;
        EXPECT_GT(help.find('\n', description + 1) - description, 20u) << name;
    }
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 79u) << line;
    }
    EXPECT_NE(help.find("--secret-key-file"), std::string::npos);
    EXPECT_NE(help.find("BRIXGM_SECRET_KEY"), std::string::npos);
}

}  // namespace
