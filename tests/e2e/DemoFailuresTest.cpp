// gm-demo when things go wrong: each failed handshake says why on its event line, and
// what cannot work at all (a malformed tracker URL, a data directory that cannot be
// written, a wrong command line) is refused at start in one line.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "DemoProcesses.h"
#include "support/TempDir.h"
#include "support/web/LoopbackServer.h"
#include "support/web/TestCertificates.h"

namespace {

using E2e::Launch;
using nlohmann::json;

constexpr const char* kFailureSecretKey = "e2e-failure-key-5d1c";
constexpr const char* kGames =
    R"({"games": [{"gameId": 1001, "secretKey": "e2e-failure-key-5d1c"}]})";

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

size_t LineCount(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

enum class Tracker { Refusing, GmServer, UntrustedHttps };

struct FailureCase {
    std::string name;
    Tracker tracker;
    int gameId;
    std::string secretKey;
    // Part of every failed attempt's reason, in any letter case.
    std::string reason;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class FailedAttempts : public testing::TestWithParam<FailureCase> {
protected:
    std::string TrackerUrl(Tracker tracker) {
        switch (tracker) {
            case Tracker::Refusing:
                return refusing.Url();
            case Tracker::GmServer:
                server = std::make_unique<E2e::GmServer>(temp.Path(), kGames);
                return server->Url();
            case Tracker::UntrustedHttps: {
                // Issued by an authority of this test's own, which no system store trusts.
                const auto authority = WebTestSupport::MakeCertificateAuthority("Stranger CA");
                const auto leaf = WebTestSupport::MakeServerCertificate(authority, "localhost");
                https = std::make_unique<WebTestSupport::LoopbackServer>(
                    std::make_unique<httplib::SSLServer>(leaf.certificate.get(), leaf.key.get()));
                https->Start();
                return https->Url("", "https", "localhost");
            }
        }
        return {};
    }

    TestSupport::TempDir temp;
    E2e::RefusingPort refusing;
    std::unique_ptr<E2e::GmServer> server;
    std::unique_ptr<WebTestSupport::LoopbackServer> https;
};

TEST_P(FailedAttempts, EachFailedAttemptSaysWhyAndTheClientLogsItWithoutTheDebugSwitch) {
    const FailureCase& c = GetParam();
    const std::string url = TrackerUrl(c.tracker);
    ASSERT_FALSE(url.empty());
    // Two attempts: at the start and after the client's 10 s retry; the third would
    // come at 20 s.
    auto demo =
        E2e::StartDemo({"--tracker-url", url, "--game-id", std::to_string(c.gameId), "--data-dir",
                        (temp.Path() / "client").string(), "--seconds", "15", "--time-scale", "50"},
                       temp.Path() / "demo", {"BRIXGM_SECRET_KEY=" + c.secretKey});
    const Launch launch = E2e::Finish(*demo, 30.0);
    ASSERT_EQ(launch.exitCode, 0) << launch.stderrText;
    EXPECT_TRUE(launch.Named("Initialized").empty());

    std::vector<json> failed;
    for (const json& event : launch.Named("StatusChanged")) {
        if (event.at("status") == "Failed") {
            failed.push_back(event);
        }
    }
    ASSERT_EQ(failed.size(), 2u) << launch.stdoutText;
    for (const json& event : failed) {
        ASSERT_TRUE(event.contains("reason")) << event;
        EXPECT_NE(Lowered(event.at("reason").get<std::string>()).find(c.reason), std::string::npos)
            << event;
    }
    // Errors reach stderr with the debug switch off; debug lines do not.
    EXPECT_NE(launch.stderrText.find("Initialization FAILED!"), std::string::npos);
    EXPECT_EQ(launch.stderrText.find("[DEBUG]"), std::string::npos);
    EXPECT_EQ((launch.stdoutText + launch.stderrText).find(c.secretKey), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Demo, FailedAttempts,
    testing::Values(
        FailureCase{"ServerDown", Tracker::Refusing, 1001, kFailureSecretKey, "connect"},
        FailureCase{"UnknownGame", Tracker::GmServer, 4242, kFailureSecretKey, "unknown game"},
        FailureCase{"WrongSecretKey", Tracker::GmServer, 1001, "not-the-key-of-game-1001",
                    "wrong secret key"},
        FailureCase{"UntrustedCertificate", Tracker::UntrustedHttps, 1001, kFailureSecretKey,
                    "certificate"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// A folder that exists and that this process cannot write in, whoever runs the test:
// root ignores permission bits, but not sysfs's refusal.
std::filesystem::path UnwritableFolder(const std::filesystem::path& scratch) {
    if (geteuid() == 0) {
        return "/sys/kernel";
    }
    std::filesystem::create_directories(scratch);
    std::filesystem::permissions(
        scratch, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    return scratch;
}

TEST(DemoRefusals, WhatCannotWorkIsRefusedAtStartInALineThatSaysWhy) {
    TestSupport::TempDir temp;
    const std::string dataDir = (temp.Path() / "client").string();
    const std::string aFile = (temp.Path() / "a-file").string();
    std::ofstream(aFile) << "not a folder";
    const std::string keyEnvironment = std::string("BRIXGM_SECRET_KEY=") + kFailureSecretKey;
    // A data directory whose settings file cannot be opened: the store says why, then
    // gm-demo says that it stops.
    const std::filesystem::path blocked = temp.Path() / "blocked";
    std::filesystem::create_directories(blocked / "settings.db");
    struct Case {
        std::vector<std::string> arguments;
        std::string environment;
        int exitCode;
        // The last line written to stderr, or its start.
        std::string line;
        size_t lines = 1;
    };
    const std::vector<Case> cases = {
        {{"--tracker-url", "http://127.0.0.1:80a", "--data-dir", dataDir},
         keyEnvironment,
         2,
         "gm-demo: --tracker-url has a malformed port '80a'"},
        {{"--tracker-url", "http://127.0.0.1:70000", "--data-dir", dataDir},
         keyEnvironment,
         2,
         "gm-demo: --tracker-url has a malformed port '70000'"},
        {{"--tracker-url", "https://:8443/tracker", "--data-dir", dataDir},
         keyEnvironment,
         2,
         "gm-demo: --tracker-url has no host name or address"},
        {{"--tracker-url", "https://gm.example.com/tracker?game=1", "--data-dir", dataDir},
         keyEnvironment,
         2,
         "gm-demo: --tracker-url takes no query or fragment"},
        {{"--secret-key", kFailureSecretKey},
         keyEnvironment,
         2,
         "gm-demo: the secret key is never given"},
        {{"--verbose"}, keyEnvironment, 2, "gm-demo: unknown flag --verbose"},
        {{"--data-dir", dataDir}, "BRIXGM_SECRET_KEY=", 2, "gm-demo: no secret key"},
        {{"--data-dir", UnwritableFolder(temp.Path() / "read-only").string()},
         keyEnvironment,
         1,
         "error: gm-demo: cannot write in the data directory"},
        {{"--data-dir", aFile},
         keyEnvironment,
         1,
         "error: gm-demo: cannot create the data directory"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--game-id", "1001", "--seconds", "5"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        auto demo = E2e::StartDemo(arguments, temp.Path() / "refused", {c.environment});
        const Launch launch = E2e::Finish(*demo, 10.0);
        EXPECT_EQ(launch.exitCode, c.exitCode) << c.line;
        const std::string lastLine = launch.stderrText.substr(
            launch.stderrText.rfind('\n', launch.stderrText.size() - 2) + 1);
        EXPECT_TRUE(lastLine.starts_with(c.line)) << launch.stderrText;
        EXPECT_EQ(LineCount(launch.stderrText), c.lines) << launch.stderrText;
        EXPECT_EQ(launch.stdoutText, "") << c.line;
        EXPECT_EQ(launch.stderrText.find(kFailureSecretKey), std::string::npos);
    }
}

TEST(DemoRefusals, HelpGoesToStdoutAndExitsZero) {
    TestSupport::TempDir temp;
    auto demo = E2e::StartDemo({"--help"}, temp.Path() / "help");
    EXPECT_EQ(demo->WaitFor(10.0), 0);
    EXPECT_TRUE(demo->Stdout().starts_with("usage: gm-demo --game-id N")) << demo->Stdout();
    EXPECT_NE(demo->Stdout().find("--secret-key-file PATH\n"), std::string::npos);
    EXPECT_EQ(demo->Stderr(), "");
}

// unsetenv takes the variable out of the process's list, but the bytes the kernel put
// on the stack at exec stay, and /proc/<pid>/environ shows them to the user's programs.
TEST(DemoSecretKey, IsGoneFromTheEnvironmentTheKernelShowsOfTheRunningProcess) {
    TestSupport::TempDir temp;
    E2e::RefusingPort nowhere;
    auto demo = E2e::StartDemo(
        {"--tracker-url", nowhere.Url(), "--game-id", "1001", "--data-dir",
         (temp.Path() / "client").string()},
        temp.Path() / "demo",
        {std::string("BRIXGM_SECRET_KEY=") + kFailureSecretKey, "E2E_NEIGHBOUR=still-here"});
    // The first event line comes after the key was read.
    ASSERT_TRUE(demo->WaitForLine(R"({"t":)", 10.0)) << demo->Stderr();
    const std::string environment =
        E2e::ReadFile("/proc/" + std::to_string(demo->Pid()) + "/environ");
    // The neighbour shows that this is the child's environment as the kernel keeps it.
    EXPECT_NE(environment.find(std::string("E2E_NEIGHBOUR=still-here") + '\0'), std::string::npos);
    EXPECT_EQ(environment.find(kFailureSecretKey), std::string::npos);
    demo->Signal(SIGTERM);
    EXPECT_EQ(demo->WaitFor(10.0), 0) << demo->Stderr();
}

}  // namespace
