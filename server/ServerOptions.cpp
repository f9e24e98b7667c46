/*
 * Turns the command line into a ServerOptions value, or throws std::invalid_argument with a
 * message that says what was expected. Parse splits each argument into flag and value, checks the
 * flag against a list and then converts the value for the matching option. Options not given keep
 * their defaults, and a repeated one takes its last value.
 */
#include "ServerOptions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>

namespace GmServer {
namespace {

[[noreturn]] void Fail(const std::string& message) {
    throw std::invalid_argument(message);
}

std::uint64_t Number(std::string_view text, std::uint64_t min, std::uint64_t max,
                     std::string_view what) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts no leading space or plus sign and reports overflow as an error. The end
    // test refuses trailing text, so "80x" fails instead of giving 80.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < min ||
        value > max) {
        Fail(fmt::format("{} must be a number from {} to {}", what, min, max));
    }
    return value;
}

// HOST:PORT, with an IPv6 host in brackets ([::1]:8080).
void ParseListen(std::string_view text, ServerOptions& options) {
    // The last colon separates the port, since an IPv6 host has colons of its own: "[::1]:8080"
    // gives "::1" and 8080.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        Fail("--listen expects HOST:PORT");
    }
    std::string_view host = text.substr(0, colon);
    if (host.starts_with('[') && host.ends_with(']')) {
        host = host.substr(1, host.size() - 2);
    }
    if (host.empty()) {
        Fail("--listen expects HOST:PORT");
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
        // Returns before the check for --games, so help works without it.
        if (flag == "--help" || flag == "-h") {
            options.help = true;
            return options;
        }
        std::optional<std::string_view> value;
        // Only the first equals sign splits, so "--db=a=b" gives the value "a=b". Without one, the
        // next argument is consumed as the value.
        if (const std::size_t equals = flag.find('='); equals != std::string_view::npos) {
            value = flag.substr(equals + 1);
            flag = flag.substr(0, equals);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        }
        constexpr std::array<std::string_view, 7> Flags = {
            "--listen",       "--games",          "--db", "--max-body", "--request-timeout",
            "--idle-timeout", "--max-connections"};
        if (std::find(Flags.begin(), Flags.end(), flag) == Flags.end()) {
            Fail(fmt::format("unknown argument {}", flag));
        }
        if (!value) {
            Fail(fmt::format("{} needs a value", flag));
        }
        HttpLimits& limits = options.limits;
        if (flag == "--listen") {
            ParseListen(*value, options);
        } else if (flag == "--games") {
            options.gamesFile = *value;
            // An empty value counts as not given and is refused after the loop, unless a later
            // --games supplies a name.
            haveGames = !value->empty();
        } else if (flag == "--db") {
            if (value->empty()) {
                Fail("--db needs a value");
            }
            options.databaseFile = *value;
        } else if (flag == "--max-body") {
            limits.maxBodyBytes = Number(*value, 1, std::uint64_t{1} << 30, flag);
        } else if (flag == "--request-timeout") {
            limits.requestTimeout = std::chrono::milliseconds(Number(*value, 1, MaxMs, flag));
        } else if (flag == "--idle-timeout") {
            limits.idleTimeout = std::chrono::milliseconds(Number(*value, 1, MaxMs, flag));
        } else {
            // Only --max-connections can get here, because the list above has let no other flag
            // through. A flag added to that list needs its own branch, or its value would land in
            // this limit.
            limits.maxConnections = Number(*value, 1, 100'000, flag);
        }
    }
    if (!haveGames) {
        Fail("--games is required");
    }
    return options;
}

}  // namespace GmServer
