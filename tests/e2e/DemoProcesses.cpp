/*
 * Starts the real binaries as child processes and turns what they print into values the end-to-end
 * tests can check. A test takes a URL from a GmServer or a RefusingPort, passes it to StartDemo,
 * and gives the child to Finish, whose parsed events Launch::Named then filters. Both helpers let
 * the kernel pick the port, so no port number is fixed here.
 */
#include "DemoProcesses.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

namespace E2e {

// Keeps the printed order. An event without an "event" key makes at() throw.
std::vector<nlohmann::json> Launch::Named(const std::string& name) const {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& event : events) {
        if (event.at("event") == name) {
            found.push_back(event);
        }
    }
    return found;
}

Launch Finish(TestSupport::ChildProcess& demo, double maxSeconds) {
    Launch launch;
    // The wait comes first, so that the text of a run that ended is complete when it is read.
    launch.exitCode = demo.WaitFor(maxSeconds);
    launch.stdoutText = demo.Stdout();
    launch.stderrText = demo.Stderr();
    std::istringstream lines(launch.stdoutText);
    for (std::string line; std::getline(lines, line);) {
        // Throws on a line that is not JSON, even an empty one, so Finish suits only runs whose
        // stdout is pure event lines.
        launch.events.push_back(nlohmann::json::parse(line));
    }
    return launch;
}

std::unique_ptr<TestSupport::ChildProcess> StartDemo(const std::vector<std::string>& arguments,
                                                     const std::filesystem::path& outputStem,
                                                     const std::vector<std::string>& environment) {
    return std::make_unique<TestSupport::ChildProcess>(GM_DEMO_BINARY, arguments, outputStem,
                                                       environment);
}

GmServer::GmServer(const std::filesystem::path& folder, const std::string& gamesJson)
    : _database(TestSupport::TestDatabase::FromEnvironment(), folder) {
    const std::filesystem::path games = folder / "games.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // server starts.
    std::ofstream(games) << gamesJson;
    _process = std::make_unique<TestSupport::ChildProcess>(
        GM_SERVER_BINARY,
        std::vector<std::string>{"--games", games.string(), "--db", _database.Location(),
                                 "--listen", "127.0.0.1:0"},
        folder / "server");
    const std::string prefix = "listening on ";
    if (auto line = _process->WaitForLine(prefix, 10.0)) {
        // Without the line in time the URL stays empty and nothing is thrown; tests check Url()
        // before they go on.
        _url = line->substr(prefix.size());
    }
}

RefusingPort::RefusingPort() {
    _socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the address is 0, so bind picks a free one and getsockname reads it back.
    if (bind(_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // A constructor that throws gets no destructor call, so the socket is closed here.
        close(_socket);
        throw std::runtime_error("cannot reserve a port");
    }
    _port = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() {
    close(_socket);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // Reads to end of file without asking for the size, which /proc files report as 0. A file that
    // cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string TrackingGame(int gameId, const std::string& secretKey) {
    // Doubled braces are literal ones to fmt. The key goes in unescaped, so it must not contain
    // quotes or backslashes.
    return fmt::format(R"({{"games": [{{"gameId": {}, "secretKey": "{}", "minClientVersion": 1.0,
        "gameSettings": {{"trackProgress": true}}}}]}})",
                       gameId, secretKey);
}

}  // namespace E2e
