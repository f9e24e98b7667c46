/*
 * Turns the command line into FightOptions, and the same flag table into the usage and help texts.
 * Flags() pairs a flag's name, value name and description with a setter that stores the value or
 * returns the reason for refusing it. Parse gives the table to ReadFlags and then has
 * CheckCombination judge the flags together, for rules that a single setter cannot see. Usage and
 * Help build the table afresh, so a flag added to Flags() reaches the parsing and both texts
 * without further edits.
 */
#include "app/game/FightCommandLine.h"

#include <limits>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "app/common/CommandLine.h"
#include "app/common/SecretKeySource.h"
#include "backend/client/BrixGm.h"
#include "engine/settings/DataDirectory.h"

namespace BrixelFight {

namespace {

using Flag = BrixelApp::Flag<FightOptions>;
using BrixelApp::ParseWhole;

// Built at each use: the defaults it names are read when it is shown.
std::vector<Flag> Flags() {
    return {
        {"--headless", "", "run without a window: nothing is drawn on screen",
         BrixelApp::SwitchOn(&FightOptions::headless)},
        {"--window", "WxH",
         fmt::format("the window's size in points, each side {} to {} (default 540x960, a "
                     "phone held upright)",
                     FightCommandLine::MinWindowSide, FightCommandLine::MaxWindowSide),
         [](FightOptions& options, std::string_view text) -> std::string {
             // Splits at the first 'x': 540x960 gives 540 and 960. Without an 'x' both sides stay
             // empty, so the check below refuses the text along with sides that are not numbers or
             // are out of range.
             const size_t x = text.find('x');
             std::optional<int> width, height;
             if (x != std::string_view::npos) {
                 width = ParseWhole(text.substr(0, x), FightCommandLine::MinWindowSide,
                                    FightCommandLine::MaxWindowSide);
                 height = ParseWhole(text.substr(x + 1), FightCommandLine::MinWindowSide,
                                     FightCommandLine::MaxWindowSide);
             }
             if (!width || !height) {
                 return fmt::format(
                     "takes a width and height from {} to {}, such as 540x960, "
                     "not '{}'",
                     FightCommandLine::MinWindowSide, FightCommandLine::MaxWindowSide, text);
             }
             // Stored only once both sides have passed, so a refused size never leaves a new width
             // beside an old height.
             options.windowWidth = *width;
             options.windowHeight = *height;
             return {};
         }},
        {"--fullscreen", "", "fill the display instead of a window",
         BrixelApp::SwitchOn(&FightOptions::fullscreen)},
        {"--autoplay", "N",
         fmt::format("a scripted player plays N levels (1 to {}) on a fixed 1/60 s step, one "
                     "JSON line per level end; with --headless as fast as the machine allows",
                     FightCommandLine::MaxAutoplayLevels),
         BrixelApp::WholeValue(&FightOptions::autoplay, 1, FightCommandLine::MaxAutoplayLevels)},
        {"--seed", "S",
         "with --autoplay: seeds the player's and the game's draws, 0 to 4294967295, for a "
         "repeatable run",
         BrixelApp::WholeValue(&FightOptions::seed, uint32_t{0},
                               std::numeric_limits<uint32_t>::max())},
        {"--screenshot", "PATH",
         "with --autoplay and --at: draw the frame of that moment into PATH as a PNG and exit; "
         "in a hidden window, or an offscreen one where there is no display",
         BrixelApp::PathValue(&FightOptions::screenshot, "file path")},
        {"--at", "SECONDS",
         fmt::format("with --screenshot: the moment, in simulated seconds from the start (above "
                     "0, up to {})",
                     FightCommandLine::MaxScreenshotSeconds),
         [](FightOptions& options, std::string_view text) -> std::string {
             std::optional<double> value = BrixelApp::ParseDecimal(text);
             // Written as "not above 0" rather than "0 or less" so that a NaN, which compares
             // false with everything, would be refused too. The upper limit itself is accepted.
             if (!value || !(*value > 0.0) || *value > FightCommandLine::MaxScreenshotSeconds) {
                 return fmt::format("takes seconds above 0 up to {}, such as 12.5, not '{}'",
                                    FightCommandLine::MaxScreenshotSeconds, text);
             }
             options.screenshotAt = value;
             return {};
         }},
        {"--win-rate", "P",
         "with --autoplay: the share of levels the player tries to win, 0 to 1 (default 1); "
         "such a level is aimed at the gauge's centre, the others at its edge",
         [](FightOptions& options, std::string_view text) -> std::string {
             std::optional<double> value = BrixelApp::ParseDecimal(text);
             if (!value || *value < 0.0 || *value > 1.0) {
                 return fmt::format("takes a share from 0 to 1, such as 0.5, not '{}'", text);
             }
             options.winRate = *value;
             return {};
         }},
        {"--game-id", "N", "required: the game's id on the backend",
         BrixelApp::WholeValue(&FightOptions::gameId, 1, std::numeric_limits<int>::max())},
        {"--tracker-url", "URL",
         fmt::format("the backend's base URL (default {}); plain http:// only for this machine",
                     BrixelGM::BrixGm::BrixGmTrackerUrl),
         BrixelApp::TrackerUrlValue(&FightOptions::trackerUrl)},
        {"--data-dir", "DIR",
         fmt::format("the player's stored level, coins and settings (default {}); created when "
                     "missing, refused when it cannot be written",
                     Engine::DataDirectory::Path().string()),
         BrixelApp::PathValue(&FightOptions::dataDir, "folder")},
        {"--secret-key-file", "PATH",
         fmt::format("read the game's secret key from PATH, the safe way (else from {})",
                     BrixelApp::SecretKeySource::EnvironmentVariable),
         BrixelApp::PathValue(&FightOptions::secretKeyFile, "file path")},
        {"--mute", "", "no sound (the sound device is still opened, silent)",
         BrixelApp::SwitchOn(&FightOptions::mute)},
        {"--volume", "PERCENT", "the master volume, 0 to 100 (default 100)",
         BrixelApp::WholeValue(&FightOptions::volume, 0, 100)},
        {"--sound", "",
         "with --headless: play through SDL's audio all the same (SDL_AUDIODRIVER=disk with "
         "SDL_DISKAUDIOFILE writes it to a file, every simulated sample)",
         BrixelApp::SwitchOn(&FightOptions::sound)},
        {"--debug-log", "", "also log the game's debug and info lines",
         BrixelApp::SwitchOn(&FightOptions::debugLog)},
    };
}

// Checks that concern more than one flag.
std::string CheckCombination(const FightOptions& options, const std::set<std::string_view>& seen) {
    // Goes by the flags seen, not by the option values: the window's size has a default, so its
    // value cannot tell whether --window was given. The first conflict found is the one reported.
    if (options.headless) {
        for (std::string_view flag : {"--window", "--fullscreen", "--screenshot"}) {
            if (seen.contains(flag)) {
                return fmt::format("{} needs the window: leave out --headless", flag);
            }
        }
    }
    // A screenshot is taken during autoplay, and the host reads the level count without checking
    // it again, so this has to be settled here.
    if (options.screenshot && !options.autoplay) {
        return "--screenshot needs --autoplay";
    }
    // True when just one of the pair was given, and the message then names the missing one. Past
    // this point a screenshot path guarantees a moment to go with it, which the host relies on
    // when it works out the frame count.
    if (options.screenshot.has_value() != options.screenshotAt.has_value()) {
        return options.screenshot ? "--screenshot needs --at" : "--at needs --screenshot";
    }
    // The seen set is needed here as well: --win-rate 1 leaves the option equal to its default,
    // yet without --autoplay it is still an error.
    for (std::string_view flag : {"--seed", "--win-rate"}) {
        if (seen.contains(flag) && !options.autoplay) {
            return fmt::format("{} needs --autoplay", flag);
        }
    }
    // 0 stands for "not given": the flag itself accepts ids from 1 up, so no typed id can be
    // mistaken for it. Being last, this is reported only when the flags that were given fit
    // together.
    if (options.gameId == 0) {
        return "--game-id is required";
    }
    return {};
}

std::string FlagUsage(const Flag& flag) {
    // A flag with a value reads "[--autoplay N]"; a switch has an empty value name and drops the
    // space too, giving "[--mute]".
    return fmt::format("[{}{}{}]", flag.name, flag.valueName.empty() ? "" : " ", flag.valueName);
}

}  // namespace

FightCommandLine::Outcome FightCommandLine::Parse(const std::vector<std::string_view>& arguments) {
    Outcome outcome;
    BrixelApp::FlagsRead read = BrixelApp::ReadFlags(arguments, Flags(), outcome.options);
    outcome.helpRequested = read.helpRequested;
    // The combination check runs only after a clean read without a help request. That lets --help
    // work alone, without the required --game-id, and keeps a reading error from being replaced by
    // a complaint about flags that were never reached.
    outcome.error = read.error.empty() && !read.helpRequested
                        ? CheckCombination(outcome.options, read.seen)
                        : read.error;
    return outcome;
}

std::string FightCommandLine::Usage() {
    std::string usage = "usage: brixel-fight";
    for (const Flag& flag : Flags()) {
        usage += " " + FlagUsage(flag);
    }
    // --help has no entry in the table, because ReadFlags reports it separately as helpRequested,
    // so it is added by hand.
    return usage + " [--help]";
}

std::string FightCommandLine::Help() {
    using BrixelApp::Words;
    using BrixelApp::Wrapped;
    // The usage is split into words and wrapped again, since with every flag named it is one very
    // long line.
    std::string help = Wrapped(Words(Usage()), "", "") + "\n";
    help += Wrapped(Words("Plays the fight game in a window; --headless runs it without one, and "
                          "--autoplay N has a scripted player play N levels. Logs go to stderr."),
                    "", "") +
            "\n";
    help += BrixelApp::FlagsHelp(Flags());
    help +=
        Wrapped(
            Words(fmt::format("The secret key never goes on the command line: a file only you "
                              "can read, named by --secret-key-file, or else {} (blanked in the "
                              "environment once read).",
                              BrixelApp::SecretKeySource::EnvironmentVariable)),
            "", "") +
        "\n";
    // These codes are plain text: the 2 has to be changed together with UsageExitCode, and the 1
    // with what the host's run returns.
    help += Wrapped(
        Words("Exit codes: 0 after a run; 1 when there is no window to run in, the data "
              "directory, the key file or the screenshot cannot be used, or a level did not end; "
              "2 for a wrong command line."),
        "", "");
    return help;
}

}  // namespace BrixelFight
