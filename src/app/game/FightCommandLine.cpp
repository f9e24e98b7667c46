#include "app/game/FightCommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "app/common/SecretKeySource.h"
#include "app/common/TrackerUrl.h"
#include "backend/client/BrixGm.h"
#include "engine/settings/DataDirectory.h"

namespace BrixelFight {

namespace {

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

using Apply = std::function<std::string(FightOptions&, std::string_view)>;

struct Flag {
    std::string_view name;
    // What the value is called in the usage ("N", "URL"); empty for a switch.
    std::string_view valueName;
    std::string description;
    Apply apply;
};

Apply Path(std::optional<std::filesystem::path> FightOptions::*field, std::string_view what) {
    return [=](FightOptions& options, std::string_view text) -> std::string {
        if (text.empty()) {
            return fmt::format("takes a {}", what);
        }
        options.*field = std::filesystem::path(text);
        return {};
    };
}

Apply Switch(bool FightOptions::*field) {
    return [=](FightOptions& options, std::string_view) -> std::string {
        options.*field = true;
        return {};
    };
}

// Built at each use: the defaults it names are read when it is shown.
std::vector<Flag> Flags() {
    return {
        {"--headless", "", "run without a window (the only way for now)",
         Switch(&FightOptions::headless)},
        {"--autoplay", "N",
         fmt::format("with --headless: a scripted player plays N levels (1 to {}) on a fixed "
                     "1/60 s step as fast as the machine allows, one JSON line per level end",
                     FightCommandLine::MaxAutoplayLevels),
         [](FightOptions& options, std::string_view text) -> std::string {
             options.autoplay = ParseWhole(text, 1, FightCommandLine::MaxAutoplayLevels);
             return options.autoplay ? std::string()
                                     : fmt::format("takes a whole number from 1 to {}, not '{}'",
                                                   FightCommandLine::MaxAutoplayLevels, text);
         }},
        {"--seed", "S",
         "with --autoplay: seeds the player's and the game's draws, 0 to 4294967295, for a "
         "repeatable run",
         [](FightOptions& options, std::string_view text) -> std::string {
             options.seed = ParseWhole<uint32_t>(text, 0, std::numeric_limits<uint32_t>::max());
             return options.seed
                        ? std::string()
                        : fmt::format("takes a whole number from 0 to 4294967295, not '{}'", text);
         }},
        {"--win-rate", "P",
         "with --autoplay: the share of levels the player tries to win, 0 to 1 (default 1); "
         "such a level is aimed at the gauge's centre, the others at its edge",
         [](FightOptions& options, std::string_view text) -> std::string {
             double value = 0.0;
             const char* end = text.data() + text.size();
             auto [next, error] =
                 std::from_chars(text.data(), end, value, std::chars_format::fixed);
             if (text.empty() || error != std::errc() || next != end || !(value >= 0.0) ||
                 !(value <= 1.0)) {
                 return fmt::format("takes a share from 0 to 1, such as 0.5, not '{}'", text);
             }
             options.winRate = value;
             return {};
         }},
        {"--game-id", "N", "required with --headless: the game's id on the backend",
         [](FightOptions& options, std::string_view text) -> std::string {
             std::optional<int> value = ParseWhole(text, 1, std::numeric_limits<int>::max());
             if (!value) {
                 return fmt::format("takes a whole number from 1 to 2147483647, not '{}'", text);
             }
             options.gameId = *value;
             return {};
         }},
        {"--tracker-url", "URL",
         fmt::format("the backend's base URL (default {}); plain http:// only for this machine",
                     BrixelGM::BrixGm::BrixGmTrackerUrl),
         [](FightOptions& options, std::string_view text) -> std::string {
             BrixelApp::TrackerUrl::Outcome url = BrixelApp::TrackerUrl::Check(text);
             if (!url.problem.empty()) {
                 return url.problem;
             }
             options.trackerUrl = std::move(url.url);
             return {};
         }},
        {"--data-dir", "DIR",
         fmt::format("the player's stored level, coins and settings (default {}); created when "
                     "missing, refused when it cannot be written",
                     Engine::DataDirectory::Path().string()),
         Path(&FightOptions::dataDir, "folder")},
        {"--secret-key-file", "PATH",
         fmt::format("read the game's secret key from PATH, the safe way (else from {})",
                     BrixelApp::SecretKeySource::EnvironmentVariable),
         Path(&FightOptions::secretKeyFile, "file path")},
        {"--debug-log", "", "also log the game's debug and info lines",
         Switch(&FightOptions::debugLog)},
    };
}

const Flag* FindFlag(const std::vector<Flag>& flags, std::string_view name) {
    for (const Flag& flag : flags) {
        if (flag.name == name) {
            return &flag;
        }
    }
    return nullptr;
}

// Checks that concern more than one flag.
std::string CheckCombination(const FightOptions& options, const std::set<std::string_view>& seen) {
    if (options.autoplay && !options.headless) {
        return "--autoplay needs --headless";
    }
    for (std::string_view flag : {"--seed", "--win-rate"}) {
        if (seen.contains(flag) && !options.autoplay) {
            return fmt::format("{} needs --autoplay", flag);
        }
    }
    if (options.headless && options.gameId == 0) {
        return "--game-id is required";
    }
    return {};
}

// The text in lines of at most 79 characters, each after `indent`.
std::string Wrapped(std::string_view text, std::string_view indent) {
    constexpr size_t kWidth = 79;
    std::string result;
    std::string line(indent);
    bool lineHasWords = false;
    for (size_t at = 0; at < text.size();) {
        const size_t space = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, space - at);
        at = space + 1;
        if (lineHasWords && line.size() + 1 + word.size() > kWidth) {
            result += line + "\n";
            line = std::string(indent);
            lineHasWords = false;
        }
        line += lineHasWords ? " " : "";
        line += word;
        lineHasWords = true;
    }
    return result + line + "\n";
}

std::string FlagUsage(const Flag& flag) {
    return fmt::format("[{}{}{}]", flag.name, flag.valueName.empty() ? "" : " ", flag.valueName);
}

}  // namespace

FightCommandLine::Outcome FightCommandLine::Parse(const std::vector<std::string_view>& arguments) {
    Outcome outcome;
    const std::vector<Flag> flags = Flags();
    std::set<std::string_view> seen;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            outcome.helpRequested = true;
            return outcome;
        }
        if (!argument.starts_with("--")) {
            outcome.error = fmt::format("unexpected argument at position {}", i + 1);
            return outcome;
        }
        const size_t equals = argument.find('=');
        std::string_view name = argument.substr(0, equals);
        if (name == "--secret-key") {
            outcome.error = fmt::format(
                "the secret key is never given on the command line: set {} or pass "
                "--secret-key-file",
                BrixelApp::SecretKeySource::EnvironmentVariable);
            return outcome;
        }
        const Flag* flag = FindFlag(flags, name);
        if (flag == nullptr) {
            outcome.error = fmt::format("unknown flag {}", name);
            return outcome;
        }
        if (!seen.insert(flag->name).second) {
            outcome.error = fmt::format("{} is given twice", name);
            return outcome;
        }
        std::string_view value;
        if (flag->valueName.empty()) {
            if (equals != std::string_view::npos) {
                outcome.error = fmt::format("{} takes no value", name);
                return outcome;
            }
        } else if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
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
    outcome.error = CheckCombination(outcome.options, seen);
    return outcome;
}

std::string FightCommandLine::Usage() {
    std::string usage = "usage: brixel-fight";
    for (const Flag& flag : Flags()) {
        usage += " " + FlagUsage(flag);
    }
    return usage + " [--help]";
}

std::string FightCommandLine::Help() {
    std::string help = Wrapped(Usage(), "") + "\n";
    help += Wrapped(
                "Plays the fight game. The window is not built yet: run it with --headless, and "
                "with --autoplay N to have a scripted player play N levels. Logs go to stderr.",
                "") +
            "\n";
    for (const Flag& flag : Flags()) {
        help +=
            fmt::format("  {}{}{}\n", flag.name, flag.valueName.empty() ? "" : " ", flag.valueName);
        help += Wrapped(flag.description, "      ");
    }
    help += "  --help, -h\n      print this help and exit\n\n";
    help += Wrapped(fmt::format("The secret key never goes on the command line: a file only you "
                                "can read, named by --secret-key-file, or else {} (blanked in the "
                                "environment once read).",
                                BrixelApp::SecretKeySource::EnvironmentVariable),
                    "") +
            "\n";
    help += Wrapped(
        "Exit codes: 0 after a run; 1 when there is no window to run in, the data directory or "
        "the key file cannot be used, or a level did not end; 2 for a wrong command line.",
        "");
    return help;
}

}  // namespace BrixelFight
