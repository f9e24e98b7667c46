#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ServerHarness.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

// The gm-server binary in a child process, with its stdout and stderr piped.
class ServerProcess {
public:
    explicit ServerProcess(const std::vector<std::string>& arguments) {
        int out[2];
        int err[2];
        if (pipe(out) != 0 || pipe(err) != 0) {
            throw std::runtime_error("pipe failed");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        std::vector<std::string> argv = {GM_SERVER_BINARY};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> pointers;
        for (std::string& argument : argv) {
            pointers.push_back(argument.data());
        }
        pointers.push_back(nullptr);
        if (posix_spawn(&_pid, GM_SERVER_BINARY, &actions, nullptr, pointers.data(), environ) !=
            0) {
            throw std::runtime_error("cannot start gm-server");
        }
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(err[1]);
        _stdout = out[0];
        _stderr = err[0];
    }

    ~ServerProcess() {
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            Wait();
        }
        close(_stdout);
        close(_stderr);
    }

    // The first line on stdout, or empty after the timeout.
    std::string ReadLine(int timeoutMs = 10000) {
        std::string line;
        char c = 0;
        pollfd fd{_stdout, POLLIN, 0};
        while (poll(&fd, 1, timeoutMs) > 0 && read(_stdout, &c, 1) == 1 && c != '\n') {
            line += c;
        }
        return line;
    }

    std::string ReadAllStderr() {
        std::string text;
        char buffer[512];
        ssize_t n = 0;
        while ((n = read(_stderr, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

    void Signal(int signal) { kill(_pid, signal); }

    // The exit code, or 128 + signal when it was killed.
    int Wait() {
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t _pid = -1;
    int _stdout = -1;
    int _stderr = -1;
};

class GmServerProcess : public testing::Test {
protected:
    GmServerProcess() { std::ofstream(gamesFile) << ServerTests::TestGames; }

    TestSupport::TempDir temp;
    std::string gamesFile = (temp.Path() / "games.json").string();
    std::string databaseFile = (temp.Path() / "gm.db").string();
};

TEST_F(GmServerProcess, AnnouncesItsPortServesAndStopsOnSignal) {
    for (const int signal : {SIGTERM, SIGINT}) {
        ServerProcess server(
            {"--games", gamesFile, "--db", databaseFile, "--listen", "127.0.0.1:0"});
        const std::string line = server.ReadLine();
        std::smatch match;
        ASSERT_TRUE(
            std::regex_match(line, match, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))")))
            << line;
        const int port = std::stoi(match[1]);
        ASSERT_GT(port, 0);

        httplib::Client client("127.0.0.1", port);
        const auto reply = client.Post(
            "/initialize",
            ServerTests::ServerHarness::Encode(ServerTests::ServerHarness::HandshakeForm("d")),
            "application/x-www-form-urlencoded");
        ASSERT_TRUE(reply);
        EXPECT_EQ(nlohmann::json::parse(reply->body).at("ServerReturnCode"), 0);

        server.Signal(signal);
        EXPECT_EQ(server.Wait(), 0) << "signal " << signal;
    }
}

TEST_F(GmServerProcess, WrongStartsExplainThemselves) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--games", gamesFile, "--verbose"}, 2, "usage: gm-server"},
        {{"--db", databaseFile}, 2, "--games is required"},
        {{"--games", gamesFile + ".missing", "--db", databaseFile}, 1, "cannot be read"},
        {{"--games", gamesFile, "--db", (temp.Path() / "no" / "such" / "gm.db").string()},
         1,
         "cannot open database"},
    };
    for (const Case& c : cases) {
        ServerProcess server(c.arguments);
        const int exitCode = server.Wait();
        const std::string errors = server.ReadAllStderr();
        EXPECT_EQ(exitCode, c.exitCode) << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

}  // namespace
