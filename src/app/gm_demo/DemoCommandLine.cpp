/*
 * Reads the demo's command line and writes its usage and help, all from one table of flags. Each
 * table entry pairs the texts shown to the user with a function that checks a value and stores it
 * in DemoOptions. Parse runs the arguments through the table and then checks the flags against
 * each other, while Usage and Help format the same entries. A flag added to the table therefore
 * shows up in all three; a rule between flags belongs in CheckCombination.
 */
#include "app/gm_demo/DemoCommandLine.h"

#include <limits>
#include <optional>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "app/common/CommandLine.h"
#include "app/common/SecretKeySource.h"
#include "backend/client/BrixGm.h"
#include "engine/settings/DataDirectory.h"

namespace GmDemo {

namespace {

using Flag = BrixelApp::Flag<DemoOptions>;
using Apply = Flag::Apply;

// The whole text as a finite decimal number, at least `minimum` (or above
// it when `minimumExcluded`).
std::optional<double> ParseDecimal(std::string_view text, double minimum, bool minimumExcluded) {
    // With a minimum of 0, the text "0" passes when the minimum is allowed and gives nothing when
    // it is excluded.
    std::optional<double> value = BrixelApp::ParseDecimal(text);
    if (!value || *value < minimum || (minimumExcluded && *value == minimum)) {
        return std::nullopt;
    }
    return value;
}

// Builds the handler for one time field, given as a member pointer. The field's type is a template
// parameter, so the same code serves each member a double can be assigned to.
template <class Field>
Apply Seconds(Field DemoOptions::*field, bool zeroAllowed) {
    // Captures by copy, since the handler is called after this function has returned. An empty
    // string means the value was stored; any other is the message for the user.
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

// Built at each use: the defaults it names are read when it is shown.
std::vector<Flag> Flags() {
    constexpr int kMaxInt = std::numeric_limits<int>::max();
    constexpr double kMaxTimeScale = DemoCommandLine::MaxTimeScale;
    // The order here is the order in which the usage line lists the flags.
    return {
        {"--game-id", "N", "required: the game's id on the backend, 1 to 2147483647",
         BrixelApp::WholeValue(&DemoOptions::gameId, 1, kMaxInt)},
        {"--tracker-url", "URL",
         fmt::format("the backend's base URL (default {}); plain http:// only for this machine",
                     BrixelGM::BrixGm::BrixGmTrackerUrl),
         BrixelApp::TrackerUrlValue(&DemoOptions::trackerUrl)},
        {"--data-dir", "DIR",
         fmt::format("the device's stored settings and unsent progress (default {}); created "
                     "when missing, refused when it cannot be written",
                     Engine::DataDirectory::Path().string()),
         BrixelApp::PathValue(&DemoOptions::dataDir, "folder")},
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
         BrixelApp::WholeValue(&DemoOptions::levels, 0, kMaxInt)},
        {"--win-every", "K", "every K-th step is a win, the others losses (default 1: all wins)",
         BrixelApp::WholeValue(&DemoOptions::winEvery, 1, kMaxInt)},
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
             // The shared check excludes 0, and the upper limit is tested here: MaxTimeScale
             // itself is accepted, anything above it is not.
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
         BrixelApp::PathValue(&DemoOptions::secretKeyFile, "file path")},
        {"--debug-log", "",
         "also log the client's debug and info lines (warnings and errors are always logged)",
         BrixelApp::SwitchOn(&DemoOptions::debugLog)},
    };
}

std::string Paragraph(std::string_view text) {
    return BrixelApp::Wrapped(BrixelApp::Words(text), "", "") + "\n";
}

// "usage: gm-demo" and one part per flag, such as "[--levels N]".
std::vector<std::string> UsageParts() {
    // Brackets mark what may be left out: "--game-id N" stands bare, "[--levels N]" is optional,
    // and a switch without a value name loses the space too, as in "[--debug-log]".
    std::vector<std::string> parts = {"usage:", "gm-demo"};
    for (const Flag& flag : Flags()) {
        // Found by name, so it has to stay in step with the table and with the check in
        // CheckCombination.
        const bool required = flag.name == "--game-id";
        parts.push_back(fmt::format("{}{}{}{}{}", required ? "" : "[", flag.name,
                                    flag.valueName.empty() ? "" : " ", flag.valueName,
                                    required ? "" : "]"));
    }
    // Added by hand because the table has no entry for it; the request comes back from ReadFlags
    // as `helpRequested`.
    parts.emplace_back("[--help]");
    return parts;
}

// Checks that concern more than one flag.
std::string CheckCombination(const DemoOptions& options) {
    // The flag accepts nothing below 1, which leaves 0 free to mean that no id was given.
    if (options.gameId == 0) {
        return "--game-id is required";
    }
    if (options.resumeAt && !options.pauseAt) {
        return "--resume-at needs --pause-at";
    }
    // Reads `pauseAt` without a test of its own, relying on the check before it. Equal times are
    // refused: a pause at 5 needs a resume above 5, such as 5.5.
    if (options.resumeAt && *options.resumeAt <= *options.pauseAt) {
        return "--resume-at must be later than --pause-at";
    }
    return {};
}

}  // namespace

DemoCommandLine::Outcome DemoCommandLine::Parse(const std::vector<std::string_view>& arguments) {
    Outcome outcome;
    BrixelApp::FlagsRead read = BrixelApp::ReadFlags(arguments, Flags(), outcome.options);
    outcome.helpRequested = read.helpRequested;
    // The combination is checked only after a clean read without a help request, so asking for
    // help alone does not complain of a missing --game-id. An error from reading is passed on as
    // it is, and the options may then be filled only in part.
    outcome.error =
        read.error.empty() && !read.helpRequested ? CheckCombination(outcome.options) : read.error;
    return outcome;
}

std::string DemoCommandLine::Usage() {
    // The parts go on one line here, however long it gets; Help wraps the same parts instead.
    return fmt::format("{}", fmt::join(UsageParts(), " "));
}

std::string DemoCommandLine::Help() {
    // Continuation lines of the usage are given the indent argument, which the plain paragraphs
    // leave empty.
    std::string help = BrixelApp::Wrapped(UsageParts(), "    ", "") + "\n";
    help += Paragraph(
        "Runs the game's backend controller in a headless engine loop against a tracker. "
        "Prints one JSON object per line on stdout for each event; logs go to stderr.");
    help += BrixelApp::FlagsHelp(Flags());
    // The variable's name comes from the constant, as in the flag's own help text, so both follow
    // a change to it.
    help += Paragraph(fmt::format(
        "The secret key never goes on the command line. First choice: a file only you can "
        "read, named by --secret-key-file. Else {} (gm-demo blanks it in its environment "
        "once read).",
        BrixelApp::SecretKeySource::EnvironmentVariable));
    help += Paragraph("A flag takes its value as the next argument or after \"=\" (--levels=3).");
    // Calls Wrapped directly, without the "\n" that Paragraph adds; a paragraph put after this one
    // would need that break. The codes named here have to match what the program returns.
    help += BrixelApp::Wrapped(
        BrixelApp::Words(
            "Exit codes: 0 after a run, also when the backend could not be reached or refused "
            "(the client retries, and each failed attempt's event line carries the reason); 1 "
            "when the data directory or the key file cannot be used; 2 for a wrong command "
            "line."),
        "", "");
    return help;
}

}  // namespace GmDemo
