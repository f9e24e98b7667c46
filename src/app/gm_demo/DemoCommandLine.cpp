#include "app/gm_demo/DemoCommandLine.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>

#include <arpa/inet.h>

#include <fmt/format.h>

namespace GmDemo {

namespace {

// The whole text as a decimal integer in [minimum, maximum].
std::optional<int> ParseWhole(std::string_view text, int minimum, int maximum) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || next != end || value < minimum || value > maximum) {
        return std::nullopt;
    }
    return value;
}

// The whole text as a finite decimal number of seconds, at least `minimum` (or above
// it when `minimumExcluded`). from_chars reads the same text in every locale.
std::optional<double> ParseSeconds(std::string_view text, double minimum, bool minimumExcluded) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (text.empty() || error != std::errc() || next != end || !std::isfinite(value) ||
        value < minimum || (minimumExcluded && value == minimum)) {
        return std::nullopt;
    }
    return value;
}

// The host part of an http(s) URL: after the scheme, up to the port, path or query.
std::string_view HostOf(std::string_view url) {
    std::string_view rest = url.substr(url.find("://") + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (size_t at = rest.rfind('@'); at != std::string_view::npos) {
        rest = rest.substr(at + 1);
    }
    if (rest.starts_with('[')) {
        return rest.substr(0, rest.find(']') + 1);
    }
    return rest.substr(0, rest.find(':'));
}

bool IsLoopbackHost(std::string_view host) {
    in_addr address{};
    const std::string text(host);
    return host == "localhost" || host == "[::1]" ||
           (inet_pton(AF_INET, text.c_str(), &address) == 1 &&
            (ntohl(address.s_addr) >> 24) == 127);
}

using Apply = std::function<std::string(DemoOptions&, std::string_view)>;

struct Flag {
    std::string_view name;
    bool takesValue;
    Apply apply;
};

Apply Whole(int DemoOptions::*field, int minimum, int maximum) {
    return [=](DemoOptions& options, std::string_view text) -> std::string {
        std::optional<int> value = ParseWhole(text, minimum, maximum);
        if (!value) {
            return fmt::format("takes a whole number from {} to {}, not '{}'", minimum, maximum,
                               text);
        }
        options.*field = *value;
        return {};
    };
}

template <class Field>
Apply Seconds(Field DemoOptions::*field, bool zeroAllowed) {
    return [=](DemoOptions& options, std::string_view text) -> std::string {
        std::optional<double> value = ParseSeconds(text, 0.0, !zeroAllowed);
        if (!value) {
            return fmt::format("takes a number of seconds {} 0, such as 2.5, not '{}'",
                               zeroAllowed ? "from" : "above", text);
        }
        options.*field = *value;
        return {};
    };
}

const std::vector<Flag>& Flags() {
    constexpr int kMaxInt = std::numeric_limits<int>::max();
    static const std::vector<Flag> flags = {
        {"--tracker-url", true,
         [](DemoOptions& options, std::string_view text) -> std::string {
             if (!text.starts_with("http://") && !text.starts_with("https://")) {
                 return fmt::format("takes an http:// or https:// URL, not '{}'", text);
             }
             if (text.starts_with("http://") && !IsLoopbackHost(HostOf(text))) {
                 return "needs https:// for a host other than this machine: every request "
                        "carries the secret key";
             }
             options.trackerUrl = std::string(text);
             return {};
         }},
        {"--game-id", true, Whole(&DemoOptions::gameId, 1, kMaxInt)},
        {"--data-dir", true,
         [](DemoOptions& options, std::string_view text) -> std::string {
             if (text.empty()) {
                 return "takes a folder";
             }
             options.dataDir = std::filesystem::path(text);
             return {};
         }},
        {"--app-version", true,
         [](DemoOptions& options, std::string_view text) -> std::string {
             if (text.empty()) {
                 return "takes a version text such as 1.4";
             }
             options.appVersion = std::string(text);
             return {};
         }},
        {"--seconds", true, Seconds(&DemoOptions::seconds, false)},
        {"--levels", true, Whole(&DemoOptions::levels, 0, kMaxInt)},
        {"--win-every", true, Whole(&DemoOptions::winEvery, 1, kMaxInt)},
        {"--pause-at", true, Seconds(&DemoOptions::pauseAt, true)},
        {"--resume-at", true, Seconds(&DemoOptions::resumeAt, true)},
        {"--secret-key-file", true,
         [](DemoOptions& options, std::string_view text) -> std::string {
             if (text.empty()) {
                 return "takes a file path";
             }
             options.secretKeyFile = std::filesystem::path(text);
             return {};
         }},
        {"--debug-log", false,
         [](DemoOptions& options, std::string_view) -> std::string {
             options.debugLog = true;
             return {};
         }},
    };
    return flags;
}

const Flag* FindFlag(std::string_view name) {
    for (const Flag& flag : Flags()) {
        if (flag.name == name) {
            return &flag;
        }
    }
    return nullptr;
}

// Checks that concern more than one flag.
std::string CheckCombination(const DemoOptions& options) {
    if (options.gameId == 0) {
        return "--game-id is required";
    }
    if (options.resumeAt && !options.pauseAt) {
        return "--resume-at needs --pause-at";
    }
    if (options.resumeAt && *options.resumeAt <= *options.pauseAt) {
        return "--resume-at must be later than --pause-at";
    }
    return {};
}

}  // namespace

DemoCommandLine::Outcome DemoCommandLine::Parse(const std::vector<std::string_view>& arguments) {
    Outcome outcome;
    std::set<std::string_view> seen;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            outcome.helpRequested = true;
            return outcome;
        }
        if (!argument.starts_with("--")) {
            // Not repeated: a stray argument may be a key pasted in the wrong place.
            outcome.error = fmt::format("unexpected argument at position {}", i + 1);
            return outcome;
        }
        size_t equals = argument.find('=');
        std::string_view name = argument.substr(0, equals);
        std::optional<std::string_view> inlineValue;
        if (equals != std::string_view::npos) {
            inlineValue = argument.substr(equals + 1);
        }
        if (name == "--secret-key") {
            outcome.error =
                "the secret key is never given on the command line: set BRIXGM_SECRET_KEY or "
                "pass --secret-key-file";
            return outcome;
        }
        const Flag* flag = FindFlag(name);
        if (flag == nullptr) {
            outcome.error = fmt::format("unknown flag {}", name);
            return outcome;
        }
        if (!seen.insert(flag->name).second) {
            outcome.error = fmt::format("{} is given twice", name);
            return outcome;
        }
        std::string_view value;
        if (!flag->takesValue) {
            if (inlineValue) {
                outcome.error = fmt::format("{} takes no value", name);
                return outcome;
            }
        } else if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            outcome.error = fmt::format("{} needs a value", name);
            return outcome;
        }
        if (std::string problem = flag->apply(outcome.options, value); !problem.empty()) {
            outcome.error = fmt::format("{} {}", name, problem);
            return outcome;
        }
    }
    outcome.error = CheckCombination(outcome.options);
    return outcome;
}

std::string DemoCommandLine::Usage() {
    return "usage: gm-demo --game-id N [--tracker-url URL] [--data-dir DIR] [--app-version TEXT] "
           "[--seconds S] [--levels N] [--win-every K] [--pause-at S] [--resume-at S] "
           "[--secret-key-file PATH] [--debug-log]  (the secret key comes from "
           "BRIXGM_SECRET_KEY or --secret-key-file)";
}

}  // namespace GmDemo
