#pragma once

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/common/SecretKeySource.h"
#include "app/common/TrackerUrl.h"

namespace BrixelApp {

// What the programs' command lines are made of: a table of flags, one parse
// loop over it, and the help's line wrapping. Each flag takes its value as the
// next argument or after "=" (--levels=3). A stray argument is described by its
// position only: it could be a secret typed in the wrong place.
template <class Options>
struct Flag {
    using Apply = std::function<std::string(Options&, std::string_view)>;

    std::string_view name;
    // What the value is called in the usage ("N", "URL"); empty for a switch.
    std::string_view valueName;
    std::string description;
    // Stores the value in the options; what is wrong with it otherwise.
    Apply apply;
};

struct FlagsRead {
    // Empty when every flag was read.
    std::string error;
    bool helpRequested = false;
    // The flags given, for checks that concern more than one.
    std::set<std::string_view> seen;
};

template <class Options>
FlagsRead ReadFlags(const std::vector<std::string_view>& arguments,
                    const std::vector<Flag<Options>>& flags, Options& options) {
    FlagsRead read;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            read.helpRequested = true;
            return read;
        }
        if (!argument.starts_with("--")) {
            read.error = fmt::format("unexpected argument at position {}", i + 1);
            return read;
        }
        const size_t equals = argument.find('=');
        std::string_view name = argument.substr(0, equals);
        if (name == "--secret-key") {
            read.error = fmt::format(
                "the secret key is never given on the command line: set {} or pass "
                "--secret-key-file",
                SecretKeySource::EnvironmentVariable);
            return read;
        }
        auto flag = std::find_if(flags.begin(), flags.end(),
                                 [name](const Flag<Options>& f) { return f.name == name; });
        if (flag == flags.end()) {
            read.error = fmt::format("unknown flag {}", name);
            return read;
        }
        if (!read.seen.insert(flag->name).second) {
            read.error = fmt::format("{} is given twice", name);
            return read;
        }
        std::string_view value;
        if (flag->valueName.empty()) {
            if (equals != std::string_view::npos) {
                read.error = fmt::format("{} takes no value", name);
                return read;
            }
        } else if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            read.error = fmt::format("{} needs a value", name);
            return read;
        }
        if (std::string problem = flag->apply(options, value); !problem.empty()) {
            read.error = fmt::format("{} {}", name, problem);
            return read;
        }
    }
    return read;
}

// The whole text as a decimal integer in [minimum, maximum].
template <class Integer>
std::optional<Integer> ParseWhole(std::string_view text, Integer minimum, Integer maximum) {
    Integer value = 0;
    const char* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || next != end || value < minimum || value > maximum) {
        return std::nullopt;
    }
    return value;
}

// The whole text as a finite decimal number in the same form in every locale,
// or empty.
std::optional<double> ParseDecimal(std::string_view text);

// A flag whose value is a path, kept as given.
template <class Options>
typename Flag<Options>::Apply PathValue(std::optional<std::filesystem::path> Options::*field,
                                        std::string_view what) {
    return [=](Options& options, std::string_view text) -> std::string {
        if (text.empty()) {
            return fmt::format("takes a {}", what);
        }
        options.*field = std::filesystem::path(text);
        return {};
    };
}

// A flag whose value is a whole number in [minimum, maximum]; the field may be
// the number or an optional one.
template <class Options, class Field, class Integer>
typename Flag<Options>::Apply WholeValue(Field Options::*field, Integer minimum, Integer maximum) {
    return [=](Options& options, std::string_view text) -> std::string {
        std::optional<Integer> value = ParseWhole(text, minimum, maximum);
        if (!value) {
            return fmt::format("takes a whole number from {} to {}, not '{}'", minimum, maximum,
                               text);
        }
        options.*field = *value;
        return {};
    };
}

// A flag whose value is the backend's base URL, checked before the client gets it.
template <class Options>
typename Flag<Options>::Apply TrackerUrlValue(std::optional<std::string> Options::*field) {
    return [=](Options& options, std::string_view text) -> std::string {
        TrackerUrl::Outcome url = TrackerUrl::Check(text);
        if (!url.problem.empty()) {
            return url.problem;
        }
        options.*field = std::move(url.url);
        return {};
    };
}

// A flag without a value that switches something on.
template <class Options>
typename Flag<Options>::Apply SwitchOn(bool Options::*field) {
    return [=](Options& options, std::string_view) -> std::string {
        options.*field = true;
        return {};
    };
}

// The text split at blanks.
std::vector<std::string> Words(std::string_view text);
// The words in lines of at most 79 characters: the first starts with
// `firstIndent`, the others with `indent`.
std::string Wrapped(const std::vector<std::string>& words, std::string_view indent,
                    std::string_view firstIndent);

// Each flag's heading ("  --levels N") and its description wrapped below it.
template <class Options>
std::string FlagsHelp(const std::vector<Flag<Options>>& flags) {
    std::string help;
    for (const Flag<Options>& flag : flags) {
        help +=
            fmt::format("  {}{}{}\n", flag.name, flag.valueName.empty() ? "" : " ", flag.valueName);
        help += Wrapped(Words(flag.description), "      ", "      ");
    }
    return help + "  --help, -h\n      print this help and exit\n\n";
}

}  // namespace BrixelApp
