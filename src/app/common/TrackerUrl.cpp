/*
 * Checks a base URL in stages and rebuilds it without trailing slashes. The scheme is settled
 * first, then the text is cut into authority and path, and the authority into host and port. The
 * first failed stage returns with only the problem set, so a later stage can rely on the earlier
 * ones. Plain http passes only for a loopback host.
 */
#include "app/common/TrackerUrl.h"

#include <algorithm>
#include <charconv>

#include <arpa/inet.h>

#include <fmt/format.h>

namespace BrixelApp {

namespace {

bool IsHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

bool IsNameOrIpv4(std::string_view host) {
    return !host.empty() && host.front() != '.' && host.front() != '-' &&
           std::all_of(host.begin(), host.end(), IsHostCharacter);
}

// Demands the brackets, then lets inet_pton judge what is between them: "[::1]" passes, "::1" does
// not.
bool IsIpv6Literal(std::string_view host) {
    if (host.size() < 3 || !host.starts_with('[') || !host.ends_with(']')) {
        return false;
    }
    in6_addr address{};
    const std::string inner(host.substr(1, host.size() - 2));
    return inet_pton(AF_INET6, inner.c_str(), &address) == 1;
}

bool IsPort(std::string_view text) {
    int port = 0;
    const char* end = text.data() + text.size();
    // Reading must reach the end of the text, so "80a" fails; a value too large for int fails
    // through the error code.
    auto [next, error] = std::from_chars(text.data(), end, port);
    return !text.empty() && text.front() != '+' && error == std::errc() && next == end &&
           port >= 1 && port <= 65535;
}

}  // namespace

bool TrackerUrl::IsLoopbackHost(std::string_view host) {
    in_addr address{};
    const std::string text(host);
    return host == "localhost" || host == "[::1]" ||
           (inet_pton(AF_INET, text.c_str(), &address) == 1 &&
            (ntohl(address.s_addr) >> 24) == 127);
}

TrackerUrl::Outcome TrackerUrl::Check(std::string_view text) {
    Outcome outcome;
    const bool plain = text.starts_with("http://");
    if (!plain && !text.starts_with("https://")) {
        outcome.problem = fmt::format("takes an http:// or https:// URL, not '{}'", text);
        return outcome;
    }
    if (std::any_of(text.begin(), text.end(),
                    [](unsigned char c) { return c <= ' ' || c == 0x7f; })) {
        outcome.problem = "has a space or a control character in it";
        return outcome;
    }
    const std::string_view afterScheme = text.substr(text.find("://") + 3);
    // The authority ends at the first of "/", "?" or "#", so an "@" later in the path is not taken
    // for a user name.
    const std::string_view authority = afterScheme.substr(0, afterScheme.find_first_of("/?#"));
    std::string_view path = afterScheme.substr(authority.size());
    if (authority.find('@') != std::string_view::npos) {
        // Not repeated: the part before "@" is a user name and perhaps a password.
        outcome.problem = "takes no user name or password";
        return outcome;
    }
    if (path.find_first_of("?#") != std::string_view::npos) {
        outcome.problem = fmt::format(
            "takes no query or fragment, since endpoint names are appended to it: '{}'", text);
        return outcome;
    }

    std::string_view host = authority;
    std::string_view port;
    // An IPv6 address has colons of its own, so the search starts at its closing bracket:
    // "[::1]:8080" splits into "[::1]" and "8080". With the bracket unclosed nothing is found, and
    // the host check below rejects the whole authority.
    const size_t portColon =
        authority.find(':', authority.starts_with('[') ? authority.find(']') : 0);
    if (portColon != std::string_view::npos) {
        host = authority.substr(0, portColon);
        port = authority.substr(portColon + 1);
        if (!IsPort(port)) {
            outcome.problem = fmt::format(
                "has a malformed port '{}': it takes a whole number from 1 to 65535", port);
            return outcome;
        }
    }
    if (host.empty()) {
        outcome.problem = fmt::format("has no host name or address: '{}'", text);
        return outcome;
    }
    if (!IsNameOrIpv4(host) && !IsIpv6Literal(host)) {
        outcome.problem = fmt::format("has a malformed host '{}'", host);
        return outcome;
    }
    if (plain && !IsLoopbackHost(host)) {
        outcome.problem =
            "needs https:// for a host other than this machine: every request carries the secret "
            "key";
        return outcome;
    }
    while (path.ends_with('/')) {
        path.remove_suffix(1);
    }
    outcome.url =
        fmt::format("{}{}{}", text.substr(0, text.size() - afterScheme.size()), authority, path);
    return outcome;
}

}  // namespace BrixelApp
