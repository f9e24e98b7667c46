#include "ServerOptions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>

namespace GmServer {
namespace {

[[noreturn]] void FailOption(const std::string& message) {
    throw std::invalid_argument(message);
}

std::uint64_t Number(std::string_view text, std::uint64_t min, std::uint64_t max,
                     std::string_view what) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < min ||
        value > max) {
        FailOption(fmt::format("{} must be a number from {} to {}", what, min, max));
    }
    return value;
}

// HOST:PORT, with an IPv6 host in brackets ([::1]:8080).
void ParseListen(std::string_view text, ServerOptions& options) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        FailOption("--listen expects HOST:PORT");
    }
    std::string_view host = text.substr(0, colon);
    if (host.starts_with('[') && host.ends_with(']')) {
        host = host.substr(1, host.size() - 2);
    }
    if (host.empty()) {
        FailOption("--listen expects HOST:PORT");
    }
    options.host = std::string(host);
    options.port = static_cast<int>(Number(text.substr(colon + 1), 0, 65535, "the port"));
}

}  // namespace

ServerOptions ServerOptions::Parse(std::span<const std::string_view> arguments) {
    ServerOptions options;
    bool haveGames = false;
    constexpr std::uint64_t MaxMs = 3'600'000;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view flag = arguments[i];
        if (flag == "--help" || flag == "-h") {
            options.help = true;
            return options;
        }
        if (flag == "--share-port") {
            options.limits.sharePort = true;
            continue;
        }
        std::optional<std::string_view> value;
        if (const std::size_t equals = flag.find('='); equals != std::string_view::npos) {
            value = flag.substr(equals + 1);
            flag = flag.substr(0, equals);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        }
        constexpr std::array<std::string_view, 12> Flags = {"--listen",
                                                            "--games",
                                                            "--db",
                                                            "--max-body",
                                                            "--request-timeout",
                                                            "--idle-timeout",
                                                            "--max-connections",
                                                            "--max-connections-per-address",
                                                            "--threads",
                                                            "--shutdown-timeout",
                                                            "--db-connections",
                                                            "--web-root"};
        if (std::find(Flags.begin(), Flags.end(), flag) == Flags.end()) {
            FailOption(fmt::format("unknown argument {}", flag));
        }
        if (!value) {
            FailOption(fmt::format("{} needs a value", flag));
        }
        HttpLimits& limits = options.limits;
        if (flag == "--listen") {
            ParseListen(*value, options);
        } else if (flag == "--games") {
            options.gamesFile = *value;
            haveGames = !value->empty();
        } else if (flag == "--db") {
            if (value->empty()) {
                FailOption("--db needs a value");
            }
            options.database = std::string(*value);
        } else if (flag == "--max-body") {
            limits.maxBodyBytes = Number(*value, 1, std::uint64_t{1} << 30, flag);
        } else if (flag == "--request-timeout") {
            limits.requestTimeout = std::chrono::milliseconds(Number(*value, 1, MaxMs, flag));
        } else if (flag == "--idle-timeout") {
            limits.idleTimeout = std::chrono::milliseconds(Number(*value, 1, MaxMs, flag));
        } else if (flag == "--max-connections") {
            limits.maxConnections = Number(*value, 1, 1'000'000, flag);
        } else if (flag == "--max-connections-per-address") {
            limits.maxConnectionsPerAddress = Number(*value, 1, 1'000'000, flag);
        } else if (flag == "--web-root") {
            if (value->empty()) {
                FailOption("--web-root needs a value");
            }
            options.webRoot = *value;
        } else if (flag == "--db-connections") {
            options.databaseConnections = Number(*value, 1, 10'000, flag);
        } else if (flag == "--threads") {
            limits.threads = Number(*value, 1, 1024, flag);
        } else {
            limits.shutdownTimeout = std::chrono::milliseconds(Number(*value, 1, MaxMs, flag));
        }
    }
    if (!haveGames) {
        FailOption("--games is required");
    }
    return options;
}

std::filesystem::path ServerOptions::DefaultDatabaseFile() {
    // An XDG_DATA_HOME that is not absolute is to be ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::filesystem::path home;
    if (dataHome && dataHome[0] == '/') {
        home = dataHome;
    } else if (const char* user = std::getenv("HOME"); user && user[0] == '/') {
        home = std::filesystem::path(user) / ".local" / "share";
    } else {
        FailOption("neither XDG_DATA_HOME nor HOME names a folder: give --db");
    }
    return home / "gm-server" / "gm-server.db";
}

}  // namespace GmServer
