#include "app/gm_demo/DemoCommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "app/common/SecretKeySource.h"
#include "app/common/TrackerUrl.h"
#include "backend/client/BrixGm.h"
#include "engine/settings/DataDirectory.h"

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

// The whole text as a finite decimal number, at least `minimum` (or above
// it when `minimumExcluded`). from_chars reads the same text in every locale.
std::optional<double> ParseDecimal(std::string_view text, double minimum, bool minimumExcluded) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (text.empty() || error != std::errc() || next != end || !std::isfinite(value) ||
        value < minimum || (minimumExcluded && value == minimum)) {
        return std::nullopt;
    }
    return value;
}

using Apply = std::function<std::string(DemoOptions&, std::string_view)>;

struct Flag {
    std::string_view name;
    // What the value is called in the usage ("N", "URL"); empty for a switch.
    std::string_view valueName;
    std::string description;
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
        std::optional<double> value = ParseDecimal(text, 0.0, !zeroAllowed);
        if (!value) {
            return fmt::format("takes a number of seconds {} 0, such as 2.5, not '{}'",
                               zeroAllowed ? "from" : "above", text);
        }
        options.*field = *value;
        return {};
    };
}

Apply Path(std::optional<std::filesystem::path> DemoOptions::*field, std::string_view what) {
    return [=](DemoOptions& options, std::string_view text) -> std::string {
        if (text.empty()) {
            return fmt::format("takes a {}", what);
        }
        options.*field = std::filesystem::path(text);
        return {};
    };
}

// Built at each use: the defaults it names are read when it is shown.
std::vector<Flag> Flags() {
    constexpr int kMaxInt = std::numeric_limits<int>::max();
    constexpr double kMaxTimeScale = DemoCommandLine::MaxTimeScale;
    return {
        {"--game-id", "N", "required: the game's id on the backend, 1 to 2147483647",
         Whole(&DemoOptions::gameId, 1, kMaxInt)},
        {"--tracker-url", "URL",
         fmt::format("the backend's base URL (default {}); plain http:// only for this machine",
                     BrixelGM::BrixGm::BrixGmTrackerUrl),
         [](DemoOptions& options, std::string_view text) -> std::string {
             BrixelApp::TrackerUrl::Outcome url = BrixelApp::TrackerUrl::Check(text);
             if (!url.problem.empty()) {
                 return url.problem;
             }
             options.trackerUrl = std::move(url.url);
             return {};
         }},
        {"--data-dir", "DIR",
         fmt::format("the device's stored settings and unsent progress (default {}); created "
                     "when missing, refused when it cannot be written",
                     Engine::DataDirectory::Path().string()),
         Path(&DemoOptions::dataDir, "folder")},
        {"--app-version", "TEXT",
         "the client version sent to the backend, a decimal such as 1.4 (default 1.0)",
         [](DemoOptions& options, std::string_view text) -> std::string {
             if (text.empty()) {
                 return "takes a version text such as 1.4";
             }
             options.appVersion = std::string(text);
             return {};
         }},
        {"--seconds", "S", "quit after S seconds (default: run until SIGINT or SIGTERM)",
         Seconds(&DemoOptions::seconds, false)},
        {"--levels", "N",
         "level steps to play once the controller is ready: 2 s each, a 1 s break between "
         "(default 0)",
         Whole(&DemoOptions::levels, 0, kMaxInt)},
        {"--win-every", "K", "every K-th step is a win, the others losses (default 1: all wins)",
         Whole(&DemoOptions::winEvery, 1, kMaxInt)},
        {"--pause-at", "S", "send the application pause at S seconds",
         Seconds(&DemoOptions::pauseAt, true)},
        {"--resume-at", "S", "send the resume at S seconds (needs --pause-at, and later)",
         Seconds(&DemoOptions::resumeAt, true)},
        {"--time-scale", "F",
         fmt::format("run the demo's clock F times as fast as the wall clock, above 0 and at most "
                     "{} (default 1); every time above follows it, and so do the client's own "
                     "timers (the 10 s handshake retry), while request timeouts stay wall time",
                     kMaxTimeScale),
         [](DemoOptions& options, std::string_view text) -> std::string {
             std::optional<double> value = ParseDecimal(text, 0.0, true);
             if (!value || *value > DemoCommandLine::MaxTimeScale) {
                 return fmt::format("takes a factor above 0 and at most {}, such as 20, not '{}'",
                                    DemoCommandLine::MaxTimeScale, text);
             }
             options.timeScale = *value;
             return {};
         }},
        {"--secret-key-file", "PATH",
         fmt::format("read the game's secret key from PATH, the safe way (else from {})",
                     BrixelApp::SecretKeySource::EnvironmentVariable),
         Path(&DemoOptions::secretKeyFile, "file path")},
        {"--debug-log", "",
         "also log the client's debug and info lines (warnings and errors are always logged)",
         [](DemoOptions& options, std::string_view) -> std::string {
             options.debugLog = true;
             return {};
         }},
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

// The words in lines of at most 79 characters: the first starts with `firstIndent`,
// the others with `indent`.
std::string Wrapped(const std::vector<std::string>& words, std::string_view indent,
                    std::string_view firstIndent) {
    constexpr size_t kWidth = 79;
    std::string result;
    std::string line(firstIndent);
    bool lineHasWords = false;
    for (const std::string& word : words) {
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

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    for (size_t at = 0; at < text.size();) {
        const size_t space = std::min(text.find(' ', at), text.size());
        words.emplace_back(text.substr(at, space - at));
        at = space + 1;
    }
    return words;
}

std::string Described(std::string_view text) {
    return Wrapped(Words(text), "      ", "      ");
}

std::string Paragraph(std::string_view text) {
    return Wrapped(Words(text), "", "") + "\n";
}

// "usage: gm-demo" and one part per flag, such as "[--levels N]".
std::vector<std::string> UsageParts() {
    std::vector<std::string> parts = {"usage:", "gm-demo"};
    for (const Flag& flag : Flags()) {
        const bool required = flag.name == "--game-id";
        parts.push_back(fmt::format("{}{}{}{}{}", required ? "" : "[", flag.name,
                                    flag.valueName.empty() ? "" : " ", flag.valueName,
                                    required ? "" : "]"));
    }
    parts.emplace_back("[--help]");
    return parts;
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
    const std::vector<Flag> flags = Flags();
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
    return fmt::format("{}", fmt::join(UsageParts(), " "));
}

std::string DemoCommandLine::Help() {
    std::string help = Wrapped(UsageParts(), "    ", "") + "\n";
    help += Paragraph(
        "Runs the game's backend controller in a headless engine loop against a tracker. "
        "Prints one JSON object per line on stdout for each event; logs go to stderr.");
    for (const Flag& flag : Flags()) {
        help +=
            fmt::format("  {}{}{}\n", flag.name, flag.valueName.empty() ? "" : " ", flag.valueName);
        help += Described(flag.description);
    }
    help += "  --help, -h\n" + Described("print this help and exit") + "\n";
    help += Paragraph(fmt::format(
        "The secret key never goes on the command line. First choice: a file only you can "
        "read, named by --secret-key-file. Else {} (gm-demo blanks it in its environment "
        "once read).",
        BrixelApp::SecretKeySource::EnvironmentVariable));
    help += Paragraph("A flag takes its value as the next argument or after \"=\" (--levels=3).");
    help += Wrapped(
        Words("Exit codes: 0 after a run, also when the backend could not be reached or refused "
              "(the client retries, and each failed attempt's event line carries the reason); 1 "
              "when the data directory or the key file cannot be used; 2 for a wrong command "
              "line."),
        "", "");
    return help;
}

}  // namespace GmDemo
