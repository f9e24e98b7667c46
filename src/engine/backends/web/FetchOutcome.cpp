/*
 * Turns the end code of a fetch into the failure kind and error text of a request, and a timeout
 * in seconds into scaled milliseconds. Both are plain calculations without state, so they need no
 * browser to run.
 */
#include "engine/backends/web/FetchOutcome.h"

#include <algorithm>

#include <fmt/format.h>

namespace Engine {

namespace {

std::string_view Bounded(std::string_view detail) {
    return detail.substr(0, std::min(detail.size(), FetchOutcome::MaxDetailBytes));
}

}  // namespace

FetchFailure FetchOutcome::Describe(int code, size_t maxResponseBytes, std::string_view detail) {
    const std::string_view words = Bounded(detail);
    // The enum's underlying type is int, so any number can be cast; one without a case leaves the
    // switch and reaches the last return.
    switch (static_cast<FetchEnd>(code)) {
        case FetchEnd::Answered:
            return {};
        case FetchEnd::NetworkError:
            return {WebFailure::Other,
                    fmt::format("Network error ({}): the browser does not say whether the "
                                "connection was refused, the host not found, the certificate "
                                "rejected or the call blocked as cross-origin",
                                words)};
        case FetchEnd::TimedOut:
            return {WebFailure::TimedOut, fmt::format("Timed out ({})", words)};
        case FetchEnd::CutOff:
            return {WebFailure::CutOff, fmt::format("Transfer cut off ({})", words)};
        case FetchEnd::TooLarge:
            return {WebFailure::TooLarge,
                    fmt::format("Answer too large: more than {} bytes", maxResponseBytes)};
        case FetchEnd::Redirected:
            return {WebFailure::Other,
                    "Redirected: redirects are not followed, and the browser hides their status "
                    "and where they lead"};
    }
    return {WebFailure::Other, fmt::format("The page reported an unknown fetch end {}", code)};
}

double FetchOutcome::TimeoutMilliseconds(int timeoutSeconds, double timeoutScale) {
    // The start script sets a timer only for a value above 0, so 0 here means the fetch may run
    // without limit.
    if (timeoutSeconds <= 0) {
        return 0.0;
    }
    // The floor keeps a small scale from nearing 0, which would mean no timeout: 1 second at a
    // scale of 0.0001 gives 0.1 and is raised to 1.
    return std::max(timeoutSeconds * 1000.0 * timeoutScale, 1.0);
}

}  // namespace Engine
