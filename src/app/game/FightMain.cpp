/*
 * Takes one run of the game from command line to exit code. It parses the arguments, prepares the
 * data directory, reads the secret key, opens a window unless the run is headless, and hands all
 * of it to FightHost, whose result becomes the exit code. A step that fails writes its message to
 * `err` and returns, so no later step starts.
 */
#include "app/game/FightMain.h"

#include <fmt/format.h>

#include "app/common/DataFolder.h"
#include "app/common/SecretKeySource.h"
#include "app/game/FightCommandLine.h"
#include "app/game/FightHost.h"
#include "app/game/GameWindow.h"
#include "engine/settings/DataDirectory.h"

namespace BrixelFight {

int FightMain(const std::vector<std::string_view>& arguments, std::ostream& out,
              std::ostream& err) {
    FightCommandLine::Outcome command = FightCommandLine::Parse(arguments);
    if (command.helpRequested) {
        out << FightCommandLine::Help();
        return 0;
    }
    if (!command.error.empty()) {
        err << "brixel-fight: " << command.error << '\n' << FightCommandLine::Usage() << '\n';
        return FightCommandLine::UsageExitCode;
    }
    // Refused now, in one line, rather than by every settings write of the run.
    const std::filesystem::path dataDir =
        command.options.dataDir ? *command.options.dataDir : Engine::DataDirectory::Path();
    if (std::string problem = BrixelApp::DataFolder::Prepare(dataDir); !problem.empty()) {
        err << "brixel-fight: " << problem << '\n';
        return 1;
    }
    // A key that is missing ends with the usage exit code, like a wrong command line; other key
    // errors end with 1.
    BrixelApp::SecretKeySource::Outcome secret =
        BrixelApp::SecretKeySource::ReadAndForget(command.options.secretKeyFile);
    if (!secret.error.empty()) {
        err << "brixel-fight: " << secret.error << '\n';
        return secret.missing ? FightCommandLine::UsageExitCode : 1;
    }
    // Written back so that the host works in the folder just prepared, also when no flag named
    // one.
    command.options.dataDir = dataDir;
    // Stays null in a headless run. The host gets only a raw pointer, so the window is owned here
    // and outlives it.
    std::unique_ptr<GameWindow> window;
    if (!command.options.headless) {
        const FightOptions& options = command.options;
        std::string problem;
        window = GameWindow::Open({.width = options.windowWidth,
                                   .height = options.windowHeight,
                                   .fullscreen = options.fullscreen,
                                   .hidden = options.screenshot.has_value()},
                                  problem);
        if (!window) {
            err << "brixel-fight: cannot open the game window: " << problem
                << (options.screenshot ? "\n"
                                       : "; without a display run it headless: brixel-fight "
                                         "--headless --game-id N [--autoplay LEVELS]\n");
            return 1;
        }
    }
    return FightHost(std::move(command.options), std::move(secret.key), out, window.get()).Run();
}

}  // namespace BrixelFight
