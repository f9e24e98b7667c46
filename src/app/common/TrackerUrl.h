#pragma once

#include <string>
#include <string_view>

namespace BrixelApp {

// Checks a tracker base URL before the client gets it: the client appends endpoint
// names ("/initialize") to it and sends the secret key to it, so a URL that cannot
// take that is refused with the reason.
class TrackerUrl {
public:
    struct Outcome {
        // The URL without trailing slashes ("/initialize" is appended to it).
        std::string url;
        // Empty when the URL is usable; never repeats a user name or password.
        std::string problem;
    };

    static Outcome Check(std::string_view text);
    // localhost, [::1] or an IPv4 address in 127.0.0.0/8.
    static bool IsLoopbackHost(std::string_view host);
};

}  // namespace BrixelApp
